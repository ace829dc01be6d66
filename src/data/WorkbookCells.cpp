/*
 * Gathers the cells a format reader offers into the requested grid, parses A1-style references and
 * builds the messages the readers share. A reader feeds TSheetCells through add() while it walks a
 * sheet; each call widens the used range and checks the grid's size at once, and grid() later
 * places the kept cells relative to the effective first row and column. The messages write the
 * part and line only to the log.
 */
#include "data/WorkbookCells.h"

#include "data/ReadBudget.h"
#include "data/Workbook.h"
#include "data/WorkbookReaders.h"
#include "platform/AppError.h"

namespace {
// Cells a reader may offer in all, and characters of cell text the grid may hold (128 MB).
constexpr qint64 MaxOfferedCells = 4 * WorkbookLimits::MaxCells;
constexpr qint64 MaxTextChars = 64LL << 20;
}  // namespace

// Letters read as base 26 with digits 1 to 26: "AB" gives 1*26+2 = 28, and "XFD" gives
// (24*26+6)*26+4 = 16384, the last column.
bool ParseCellRef(QStringView ref, int* row, int* col) {
  qsizetype i = 0;
  const qsizetype n = ref.size();
  if (i < n && ref[i] == u'$') ++i;
  qint64 c = 0;
  const qsizetype lettersFrom = i;
  while (i < n) {
    const char16_t ch = ref[i].unicode();
    int digit;
    if (ch >= u'A' && ch <= u'Z') digit = ch - u'A' + 1;
    else if (ch >= u'a' && ch <= u'z') digit = ch - u'a' + 1;
    else break;
    c = c * 26 + digit;
    if (c > SheetMaxCol) return false;  // checked per letter, so "AAAAAAAAAAAA" cannot overflow
    ++i;
  }
  if (i == lettersFrom) return false;
  if (i < n && ref[i] == u'$') ++i;
  qint64 r = 0;
  const qsizetype digitsFrom = i;
  while (i < n && ref[i] >= u'0' && ref[i] <= u'9') {
    r = r * 10 + (ref[i].unicode() - u'0');
    if (r > SheetMaxRow) return false;
    ++i;
  }
  // Refuses a reference with no row digits, with anything after them, or with row 0 ("A0");
  // leading zeros pass, so "A01" is row 1.
  if (i == digitsFrom || i != n || r < 1) return false;
  *row = int(r);
  *col = int(c);
  return true;
}

TSheetCells::TSheetCells(int firstCol, int firstRow, int lastCol, int lastRow)
    : FFirstCol(firstCol), FFirstRow(firstRow), FLastCol(lastCol), FLastRow(lastRow) {
  if (firstCol < 0 || firstRow < 0 || lastCol < 0 || lastRow < 0)
    throw TAppError(QStringLiteral("Неправильні межі діапазону клітинок аркуша."));
}

// An explicit bound wins; otherwise the smallest used row; before any cell arrives, 1.
qint64 TSheetCells::effectiveFirstRow() const {
  if (FFirstRow > 0) return FFirstRow;
  return FUsedMinRow > 0 ? FUsedMinRow : 1;
}

qint64 TSheetCells::effectiveFirstCol() const {
  if (FFirstCol > 0) return FFirstCol;
  return FUsedMinCol > 0 ? FUsedMinCol : 1;
}

void TSheetCells::checkSpan(qint64 lastRow, qint64 lastCol) const {
  const qint64 rows = lastRow - effectiveFirstRow() + 1;
  const qint64 cols = lastCol - effectiveFirstCol() + 1;
  // An empty or inverted span has nothing to check. Because the row and column tests come first,
  // rows*cols is only formed once both are small, so it cannot overflow.
  if (rows <= 0 || cols <= 0) return;
  if (rows > WorkbookLimits::MaxRows || cols > WorkbookLimits::MaxCols || rows * cols > WorkbookLimits::MaxCells)
    throw TAppError(WorkbookMessages::SheetTooLarge(lastRow, lastCol));
}

void TSheetCells::add(qint64 row, qint64 col, const QString& text) {
  // Rows and columns below 1 are dropped without being counted.
  if (row < 1 || col < 1) return;
  // Counted before the range filter, so cells outside the requested bounds still use up the
  // allowance.
  if (++FAdds > MaxOfferedCells) throw TAppError(WorkbookMessages::SheetTooLarge(row, col));
  // Zero means no cell yet, since every kept row is at least 1.
  const bool first = FUsedMaxRow == 0;
  FUsedMinRow = first ? row : std::min(FUsedMinRow, row);
  FUsedMinCol = first ? col : std::min(FUsedMinCol, col);
  FUsedMaxRow = std::max(FUsedMaxRow, row);
  FUsedMaxCol = std::max(FUsedMaxCol, col);
  // The grid only grows as cells come in, so a grid past the limits fails at once instead
  // of after the reader has walked a million rows.
  checkSpan(FLastRow > 0 ? FLastRow : FUsedMaxRow, FLastCol > 0 ? FLastCol : FUsedMaxCol);

  // Cells outside the bounds have already widened the used range above, but their text is not
  // kept.
  if ((FFirstRow > 0 && row < FFirstRow) || beyondLastRow(row) || (FFirstCol > 0 && col < FFirstCol) ||
      beyondLastCol(col))
    return;
  // The same place written again and again still costs memory: bound the count as well.
  FTextChars += text.size();
  if (FCells.size() >= WorkbookLimits::MaxCells || FTextChars > MaxTextChars)
    throw TAppError(WorkbookMessages::SheetTooLarge(row, col));
  FCells.append({int(row), int(col), text});
}

TSheetGrid TSheetCells::grid() const {
  const bool used = FUsedMaxRow > 0;
  const qint64 firstRow = effectiveFirstRow();
  const qint64 firstCol = effectiveFirstCol();
  const qint64 lastRow = FLastRow > 0 ? FLastRow : (used ? FUsedMaxRow : 0);
  const qint64 lastCol = FLastCol > 0 ? FLastCol : (used ? FUsedMaxCol : 0);
  // With no cell and no explicit last bound, lastRow is 0, below the first row 1, so the grid is
  // empty.
  if (lastRow < firstRow || lastCol < firstCol) return {};
  checkSpan(lastRow, lastCol);

  TSheetGrid grid(int(lastRow - firstRow + 1), int(lastCol - firstCol + 1));
  // Grid coordinates are 1-based from the first row: with firstRow 3, a cell at row 5 lands in
  // grid row 3.
  for (const TCell& cell : FCells) grid.set(int(cell.row - firstRow + 1), int(cell.col - firstCol + 1), cell.text);
  return grid;
}

namespace WorkbookMessages {

// The part and line go only to the debug log; the user gets the general message.
QString Damaged(const QString& part, qint64 line) {
  qCDebug(lcWorkbook) << "damaged part:" << part << "line" << line;
  return RefusalMessages::Damaged();
}

QString PartTooLarge(const QString& part, qint64 limitBytes) {
  qCDebug(lcWorkbook) << "part too large when unpacked:" << part << "limit" << limitBytes;
  return BudgetMessages::TooLarge();
}

QString SheetTooLarge(qint64 row, qint64 col) {
  return QStringLiteral(
             "Аркуш завеликий для відомості: дані на ньому сягають рядка %1 і стовпця %2. Видаліть усе зайве "
             "нижче й правіше від таблиці відомості та збережіть файл ще раз.")
      .arg(row)
      .arg(ColumnName(col));
}

QString NotAWorksheet() {
  return QStringLiteral(
      "Аркуш, на якому книгу збережено, — не таблиця з клітинками (можливо, це діаграма). Відкрийте файл у "
      "табличному редакторі, перейдіть на аркуш із відомістю та збережіть файл ще раз.");
}

}  // namespace WorkbookMessages
