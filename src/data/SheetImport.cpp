/*
 * Turns a grid read from an evaluation sheet into its structure and graduates. ReadSheetStructure
 * requires exactly three "*" cells in row 3, finds where the names in column B end and reads the
 * class from B1. It calls ReadHeadings twice: for the subjects from column 6, then for the DPA
 * headings after the first "*". ReadPupilRow reads one row at the column positions that structure
 * fixes, so the structure must be read first.
 */
#include "data/SheetImport.h"

#include "data/Wording.h"
#include "platform/AppError.h"

namespace {
const QString kStar = QStringLiteral("*");

QString CellOrEmpty(const TSheetGrid& grid, int row, int col) {
  return grid.contains(row, col) ? grid.at(row, col) : QString();
}
}  // namespace

// Empty headings are listed so list positions match columns, but they are not counted; the "*"
// itself is never added.
int ReadHeadings(const TSheetGrid& grid, QStringList& list, int& column) {
  int count = 0;
  for (;;) {
    if (!grid.contains(3, column))
      throw TAppError(
          QStringLiteral("Файл пошкоджений або має невірний формат: у рядку 3 бракує позначки «*». "
                         "Порівняйте рядок 3 із шаблоном відомості: у ньому мають бути три клітинки "
                         "з «*»."));
    const QString& text = grid.at(3, column);
    if (text == kStar) return count;
    list << text;
    if (!text.isEmpty()) ++count;
    ++column;
  }
}

const QString& NoPupilsMessage() {
  static const QString text = QStringLiteral(
      "У відомості немає жодного випускника: їхні прізвища мають стояти у стовпці B, починаючи з рядка 4. "
      "Заповніть відомість та імпортуйте її ще раз.");
  return text;
}

TSheetStructure ReadSheetStructure(const TSheetGrid& grid) {
  if (grid.isEmpty()) throw TAppError(QStringLiteral("Data is clear"));
  const int lastRow = grid.rowCount();
  const int lastCol = grid.colCount();

  int stars = 0;
  if (lastRow >= 3)
    for (int c = 1; c <= lastCol; ++c)
      if (grid.at(3, c) == kStar) ++stars;
  // Every cell of row 3 counts, including any "*" left of column 6.
  if (stars != 3) throw TAppError(QStringLiteral("Файл пошкоджений або має невірний формат"));

  TSheetStructure sheet;
  sheet.rowHeadings.reserve(lastCol);
  for (int c = 1; c <= lastCol; ++c) sheet.rowHeadings << grid.at(3, c);
  // The list ends at the first empty name; when every row has one, the last used row is a
  // graduate too.
  int firstEmpty = lastRow + 1;
  for (int r = 4; r <= lastRow; ++r)
    if (grid.at(r, 2).isEmpty()) {
      firstEmpty = r;
      break;
    }
  // Example: the first empty name in row 9 gives 5 graduates, rows 4 to 8.
  sheet.pupilCount = qMax(0, firstEmpty - 4);  // a used range ending above row 4 has none

  const QString b1 = CellOrEmpty(grid, 1, 2);
  sheet.classNumber = DigitsToInt(b1, 9);
  if (sheet.classNumber != 9 && sheet.classNumber != 11)
    throw TAppError(QStringLiteral("У клітинці B1 має бути номер класу: 9 або 11 (зараз: «%1»)").arg(b1));

  int column = 6;
  ReadHeadings(grid, sheet.subjectNames, column);
  // Steps past the first "*", so the DPA headings start in the next column, which becomes
  // dpaColumn.
  ++column;
  sheet.dpaColumn = column;
  sheet.hasDpaSubjects = ReadHeadings(grid, sheet.dpaNames, column) != 0;
  return sheet;
}

TPupil ReadPupilRow(const TSheetGrid& grid, int row, const TSheetStructure& sheet, TRowNotes& notes) {
  auto cell = [&](int col) { return CellOrEmpty(grid, row, col); };
  TPupil p;
  p.FIO = cell(2);
  const QString gender = cell(3);
  notes.missingGender = gender.isEmpty();
  p.IsFemale = IsFemaleGender(gender);
  p.Seria = cell(4);
  p.Number = cell(5);
  p.RegNum = cell(1);

  p.Marks.resize(sheet.subjectNames.size());
  for (int j = 0; j < p.Marks.size(); ++j) {
    p.Marks[j] = cell(6 + j);
    if (!p.Marks[j].isEmpty()) ++p.SubjCount;
  }
  notes.tooManySubjects = p.SubjCount > MaxStandardSubjects;

  const int d = sheet.dpaColumn;
  const int dpaCount = int(sheet.dpaNames.size());
  p.DPA.resize(dpaCount);
  p.bDpaWasEmpty = true;
  for (int j = 0; j < dpaCount; ++j) {
    p.DPA[j] = cell(d + j);
    if (!p.DPA[j].isEmpty()) p.bDpaWasEmpty = false;
  }
  // A row whose DPA cells are all empty keeps no DPA list; bDpaWasEmpty records that.
  if (p.bDpaWasEmpty) p.DPA.clear();

  // ReadHeadings left the second "*" at d + dpaCount, so the averages follow it. Example: d = 20
  // with 3 DPA headings puts the "*" at 23, the averages at 24 and 25, and the electives at 27 to
  // 31.
  p.Average12 = cell(d + dpaCount + 1);
  p.Average200 = cell(d + dpaCount + 2);
  const int e = d + dpaCount + 4;
  for (int j = 0; j < 5; ++j) p.Facults[j] = cell(e + j);
  p.Get = cell(sheet.classNumber == 9 ? e + 5 : e + 6);
  p.Medal = cell(e + 7);
  p.Award = cell(e + 8);
  return p;
}
