#pragma once
#include <QList>
#include <QString>
#include <QStringView>

#include "data/SheetGrid.h"

// What the readers share: gathering the cells of a sheet into the requested grid within the
// limits of Workbook.h, reading cell references, and the messages the user gets.

// Largest sheet any of the formats can hold (XFD1048576).
constexpr int SheetMaxRow = 1048576;
constexpr int SheetMaxCol = 16384;

// Parses a cell reference such as "B7" or "XFD1048576" (absolute marks "$" allowed).
// False for anything else or a reference past the sheet's last row or column.
bool ParseCellRef(QStringView ref, int* row, int* col);

// Collects the cells that hold a value while a reader walks a sheet, and builds the grid
// of ReadSheetRange from them. Only cells that have a value count in the used range.
// Throws TAppError as soon as the grid would grow past WorkbookLimits.
class TSheetCells {
public:
  // Bounds as ReadSheetRange takes them; 0 takes the bound from the used range.
  TSheetCells(int firstCol, int firstRow, int lastCol, int lastRow);

  // A cell with a value (possibly the empty text of a formula). Row and column are 1-based
  // and may be as large as a file claims; later cells replace earlier ones at one place.
  void add(qint64 row, qint64 col, const QString& text);

  // True when a row (column) lies past an explicit last bound: such cells, and all after
  // them, change nothing, so a reader repeating cells can stop there.
  bool beyondLastRow(qint64 row) const { return FLastRow > 0 && row > FLastRow; }
  bool beyondLastCol(qint64 col) const { return FLastCol > 0 && col > FLastCol; }

  TSheetGrid grid() const;

private:
  struct TCell {
    int row;
    int col;
    QString text;
  };
  void checkSpan(qint64 lastRow, qint64 lastCol) const;
  qint64 effectiveFirstRow() const;
  qint64 effectiveFirstCol() const;

  int FFirstCol, FFirstRow, FLastCol, FLastRow;
  qint64 FUsedMinRow = 0, FUsedMinCol = 0, FUsedMaxRow = 0, FUsedMaxCol = 0;
  qint64 FAdds = 0;       // cells offered, kept or not: bounds the time a crafted file can take
  qint64 FTextChars = 0;  // characters kept: bounds the memory texts can take
  QList<TCell> FCells;
};

// Messages for the user, so every reader says the same thing about the same fault. The part
// and the line name the place for the log (lcWorkbook), never for the message.
namespace WorkbookMessages {
QString Damaged(const QString& part, qint64 line = 0);
QString PartTooLarge(const QString& part, qint64 limitBytes);
QString SheetTooLarge(qint64 row, qint64 col);
QString NotAWorksheet();
}  // namespace WorkbookMessages
