#pragma once
#include <QStringList>

#include "data/Pupil.h"
#include "data/SheetGrid.h"

// The structure of an evaluation sheet, read from its grid before anything is replaced:
// the class in B1, the three "*" of row 3, the subject and DPA headings and the graduate rows.
struct TSheetStructure {
  int classNumber = 9;       // 9 or 11, from the digits of B1
  int pupilCount = 0;        // graduate rows from row 4 on; 0 when there are none
  QStringList subjectNames;  // row 3 from column 6 to the first "*", empty ones kept
  QStringList dpaNames;      // row 3 after the first "*" to the second
  bool hasDpaSubjects = false;
  int dpaColumn = 0;         // d: the column of the first DPA heading
  QStringList rowHeadings;   // row 3 as read, entry 0 for column A: what the checks name columns by
};

// Throws TAppError with the message the user reads when the grid is not an evaluation sheet.
TSheetStructure ReadSheetStructure(const TSheetGrid& grid);

// The import refuses a sheet without graduates rather than listing nothing as if it had worked.
const QString& NoPupilsMessage();

// Reads row 3 from the column on until a "*" into the list; returns the count of non-empty
// headings and leaves the column on the "*". Running off the grid throws.
int ReadHeadings(const TSheetGrid& grid, QStringList& list, int& column);

// What reading a row found that the user must be told about.
struct TRowNotes {
  bool missingGender = false;    // the gender cell is empty
  bool tooManySubjects = false;  // more marks than the standard rows of the blank hold
};

// One graduate from one row. Cells beyond the grid's right edge are empty.
TPupil ReadPupilRow(const TSheetGrid& grid, int row, const TSheetStructure& sheet, TRowNotes& notes);

// The most marks the standard rows of the blank hold.
constexpr int MaxStandardSubjects = 24;
