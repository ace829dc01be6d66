#pragma once
#include <QString>
#include <memory>

#include "data/SheetGrid.h"

// A workbook opened for reading: the native stand-in for the spreadsheet application.
// One implementation per file format (xlsx, xls, ods), chosen by the file's content.
class TWorkbook {
public:
  virtual ~TWorkbook() = default;

  // The grid of cell texts of the active sheet (the one selected when the file was saved)
  // between two corners, 1-based. A bound given as 0 is taken from the used range:
  // last row = last used row, last column = last used column (first ones likewise).
  // The used range spans the cells that hold a value or a formula; formatting alone does not
  // count, and the extent a file claims for itself is not trusted.
  // Returns an empty grid when the last bounds lie before the first ones (an empty sheet).
  // Cell values are turned into text with the default QLocale: integers "10", fractions
  // with the locale's decimal separator "10,5" (up to 15 significant digits, no group
  // separator), dates in the short date format with a four-digit year, a time of day after
  // the date unless it is midnight ("15.06.2023 08:30:00"), a time alone as "08:30:00",
  // booleans "TRUE"/"FALSE", errors by their code "#N/A", formulas by their cached value.
  // Throws TAppError with a Ukrainian message when the sheet cannot be read (damaged part,
  // sheet too large for the bounds below).
  virtual TSheetGrid ReadSheetRange(int firstCol, int firstRow, int lastCol, int lastRow) = 0;
};

// Opens a workbook for reading, whatever the file is called: the format comes from its
// content. Never returns null: a file that cannot be opened throws TAppError with a
// Ukrainian message that names the file and says why (not there, a folder, not readable,
// empty, not a workbook, damaged, too large, protected by a password). The workbook carries
// the budget of its import (ReadBudget.h); ReadSheetRange throws likewise, also naming the
// file, and no library or system text (std::bad_alloc) reaches the message.
std::unique_ptr<TWorkbook> OpenWorkbook(const QString& fileName);

// Limits that keep a hostile or broken file from eating the machine; the import's budget
// (ReadBudget.h) bounds the work of all parts together. A class of 100,000 graduates with
// the template's columns fits.
namespace WorkbookLimits {
constexpr int MaxRows = 200000;            // rows of the grid (from its first row to the last)
constexpr int MaxCols = 1024;              // columns likewise
constexpr qint64 MaxCells = 6'000'000;     // rows x columns of the grid; also the cells an .xls
                                           // workbook may claim for all its sheets together
constexpr qint64 MaxPartBytes = 256LL << 20;  // size of an .xls file and of its workbook stream
}  // namespace WorkbookLimits
