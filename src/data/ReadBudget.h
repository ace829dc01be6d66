#pragma once
#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>

#include "platform/AppError.h"

// How much work one import may do, whatever the file says about itself. A small file can
// stand for gigabytes (a zip bomb, a cell repeated a million times, elements nested twenty
// million deep); each reader charges what it does to the budget of its import, and the import
// ends with a Ukrainian message as soon as one allowance runs out. The allowances take a real
// class of 100,000 graduates; a file made to use up any one of them is refused in about a
// second (bench_workbooklimits prints what each costs).
struct TReadLimits {
  qint64 bytes;     // bytes inflated from a package or read from a container, all parts together
  qint64 elements;  // XML elements and their attributes (or BIFF records), all parts together
  int depth;        // nesting of XML elements within one part
  qint64 cells;     // cell values handed on by the readers, every repetition counted
  qint64 strings;   // shared-string items
  qint64 chars;     // characters of text kept in memory (cell texts, shared strings)
};

// What the budget throws: a file past a bound is refused even where a reader would forgive
// other damage (a broken window state, say).
class TReadLimitError : public TAppError {
public:
  using TAppError::TAppError;
};

class TReadBudget {
public:
  // Excel's own limit of characters in one cell.
  static constexpr qint64 MaxCellChars = 32767;

  // The allowances an import gets: DefaultLimits(), unless a TReadLimitsOverride is alive.
  static TReadLimits Limits();
  static TReadLimits DefaultLimits();

  explicit TReadBudget(const TReadLimits& limits = Limits());

  // Each charge throws TReadLimitError ("too large", or "damaged" for the nesting) once an
  // allowance is used up; `what` names the part for the message where it helps.
  void chargeBytes(qint64 count) {
    if ((FBytes += count) > FLimits.bytes) tooLarge();
  }
  void chargeElements(qint64 count = 1) {
    if ((FElements += count) > FLimits.elements) tooLarge();
  }
  void checkDepth(int depth, const QString& what = {}) const {
    if (depth > FLimits.depth) tooDeep(what);
  }
  void chargeCells(qint64 count = 1) {
    if ((FCells += count) > FLimits.cells) tooLarge();
  }
  void chargeStrings(qint64 count = 1) {
    if ((FStrings += count) > FLimits.strings) tooLarge();
  }
  void chargeChars(qint64 count) {
    if ((FChars += count) > FLimits.chars) tooLarge();
  }

  // Refuses (TReadLimitError) a cell whose text is longer than MaxCellChars, naming the cell ("B7").
  static void checkCellText(qint64 length, qint64 row, qint64 col);

  const TReadLimits& limits() const { return FLimits; }
  qint64 bytesUsed() const { return FBytes; }
  qint64 elementsUsed() const { return FElements; }
  qint64 cellsUsed() const { return FCells; }

  // The budget of the import running on this thread, or null outside an import. OpenWorkbook
  // and ReadSheetRange set it for the reader they call (TReadBudgetScope), so a reader that is
  // not handed the budget can still charge it.
  static TReadBudget* current();

private:
  [[noreturn]] static void tooLarge();
  [[noreturn]] static void tooDeep(const QString& what);

  TReadLimits FLimits;
  qint64 FBytes = 0;
  qint64 FElements = 0;
  qint64 FCells = 0;
  qint64 FStrings = 0;
  qint64 FChars = 0;
};

// Makes a budget the current one of this thread while alive (scopes nest).
class TReadBudgetScope {
public:
  explicit TReadBudgetScope(TReadBudget& budget);
  ~TReadBudgetScope();
  TReadBudgetScope(const TReadBudgetScope&) = delete;
  TReadBudgetScope& operator=(const TReadBudgetScope&) = delete;

private:
  TReadBudget* FPrevious;
};

// While alive, imports get these allowances instead of the defaults: lets a test reach a
// bound with a small file. Not for use while another thread imports.
class TReadLimitsOverride {
public:
  explicit TReadLimitsOverride(const TReadLimits& limits);
  ~TReadLimitsOverride();
  TReadLimitsOverride(const TReadLimitsOverride&) = delete;
  TReadLimitsOverride& operator=(const TReadLimitsOverride&) = delete;

private:
  TReadLimits FPrevious;
  bool FHadPrevious;
};

// "B7" for row 7, column 2; "B" for column 2.
QString CellName(qint64 row, qint64 col);
QString ColumnName(qint64 col);

// Where a refused workbook went wrong inside (a part's name, a line of its XML): of no use to
// the secretary, so kept out of the messages, but written here for whoever looks into a file
// (QT_LOGGING_RULES="mirvalt.workbook.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcWorkbook)

// The messages of the bounds, so every reader says the same about the same fault.
namespace BudgetMessages {
QString TooLarge();                          // the import would take too much work or memory
QString TooDeep(const QString& what);        // XML nested past the depth allowance
QString CellTooLong(qint64 row, qint64 col);
}  // namespace BudgetMessages
