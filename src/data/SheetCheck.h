#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include "data/Pupil.h"
#include "data/SheetImport.h"

// What would spoil a printed supplement, found in the imported class before a blank is spent.

enum class TProblemKind {
  SeriaEmpty,          // no series: the blank's series line stays empty
  NumberEmpty,         // no number
  UnknownMark,         // a final mark the wording tables do not turn into words
  UnknownDpaMark,      // the same for a DPA mark
  MissingMark,         // an empty mark where most of the class has one
  MarkWithoutSubject,  // a mark under an empty heading, or past the subjects: never printed
  MixedScript,         // a letter of another script inside a word of the full name
  NameSpaces,          // doubled, leading, trailing or non-plain spaces in the full name
  NameOneWord,         // fewer than two words in the full name
  DuplicateName,       // the same full name on another row
  GenderPatronymic,    // the gender contradicts the patronymic
  Average12Range,      // the 12-point average shown, but not a number from 1 to 12
  Average200Range,     // the 200-point average shown, but not a number from 100 to 200
  TooManyRows,         // the subjects need more rows than the blank has
  DpaNotFilled,        // nothing would be printed in the DPA block
};

struct TSheetProblem {
  TProblemKind kind = TProblemKind::SeriaEmpty;
  int pupil = -1;         // index in the list of graduates
  int row = 0;            // the sheet's row of that graduate
  int column = 0;         // the sheet's column (1 is A); 0 when the problem is the row's as a whole
  QString heading;        // what row 3 holds over that column; may be empty
  QString found;          // what was found, as it stands in the sheet
  QString explanation;    // short, in Ukrainian: what would go wrong on the blank
  bool backSide = false;  // the item sits on pages 1 and 4
};

// What the checks read: the graduates as imported, the sheet's headings and the options of the
// page that decide what is printed.
struct TSheetCheckInput {
  QList<TPupil> pupils;      // the graduates listed (rows 4 on, one after another)
  QStringList rowHeadings;   // row 3 as read, entry 0 for column A; may be shorter than a row
  QStringList subjectNames;  // from column 6
  QStringList dpaNames;      // from dpaColumn
  int dpaColumn = 0;
  bool hasDpaSubjects = false;
  QStringList markWords;
  TClassNum currentClass = cn9;
  bool showAvg9 = false;
  bool showAvg12 = false;
  bool showAvg200 = false;
  bool allowDopBottomRow = false;  // the left page takes one more row
  bool allowDopTopRow = false;     // the right page starts one row higher
};

// Every problem of the class, graduate by graduate in row order; within a graduate in the
// order of the sheet's columns. Takes a few milliseconds for a thousand graduates.
QList<TSheetProblem> CheckSheet(const TSheetCheckInput& in);

// The input for the graduates of a sheet (the first `listed` of them) with the page's options
// taken from `options`: class, averages shown, free rows and the wording tables.
TSheetCheckInput SheetCheckInputFor(const TSheetStructure& sheet, const QList<TPupil>& pupils, int listed,
                                    const TSheetCheckInput& options);

// Whether two inputs ask for the same checks of the same sheet's options (not the graduates).
bool SameCheckOptions(const TSheetCheckInput& a, const TSheetCheckInput& b);
