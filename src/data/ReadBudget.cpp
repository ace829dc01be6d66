#include "data/ReadBudget.h"

#include <optional>

#include "data/WorkbookReaders.h"

namespace {

std::optional<TReadLimits>& Override() {
  static std::optional<TReadLimits> limits;
  return limits;
}

thread_local TReadBudget* Current = nullptr;

}  // namespace

TReadLimits TReadBudget::DefaultLimits() {
  // A class of 100,000 graduates with 30 subjects (4 million cells) is about 110 MB of sheet
  // XML with 8 million elements and as many attributes in .xlsx, or 480 MB with 8 million
  // elements and 13 million attributes in .ods as a spreadsheet application writes it; the
  // allowances take that, and a file made to use up any one of them is refused in about a
  // second (bench_workbooklimits).
  return TReadLimits{
      .bytes = 512LL << 20,
      .elements = 32'000'000,
      .depth = 64,
      .cells = 4'500'000,
      .strings = 4'000'000,
      .chars = 64LL << 20,
  };
}

TReadLimits TReadBudget::Limits() { return Override() ? *Override() : DefaultLimits(); }

TReadBudget::TReadBudget(const TReadLimits& limits) : FLimits(limits) {}

void TReadBudget::tooLarge() { throw TReadLimitError(BudgetMessages::TooLarge()); }

void TReadBudget::tooDeep(const QString& what) { throw TReadLimitError(BudgetMessages::TooDeep(what)); }

void TReadBudget::checkCellText(qint64 length, qint64 row, qint64 col) {
  if (length > MaxCellChars) throw TReadLimitError(BudgetMessages::CellTooLong(row, col));
}

TReadBudget* TReadBudget::current() { return Current; }

TReadBudgetScope::TReadBudgetScope(TReadBudget& budget) : FPrevious(Current) { Current = &budget; }

TReadBudgetScope::~TReadBudgetScope() { Current = FPrevious; }

TReadLimitsOverride::TReadLimitsOverride(const TReadLimits& limits)
    : FPrevious(Override().value_or(TReadLimits{})), FHadPrevious(Override().has_value()) {
  Override() = limits;
}

TReadLimitsOverride::~TReadLimitsOverride() {
  if (FHadPrevious) Override() = FPrevious;
  else Override().reset();
}

QString ColumnName(qint64 col) {
  QString letters;
  for (qint64 c = col; c > 0 && letters.size() < 8; c = (c - 1) / 26)
    letters.prepend(QChar(char16_t(u'A' + (c - 1) % 26)));
  return letters;
}

QString CellName(qint64 row, qint64 col) { return ColumnName(col) + QString::number(row); }

Q_LOGGING_CATEGORY(lcWorkbook, "mirvalt.workbook", QtWarningMsg)

namespace BudgetMessages {

QString TooLarge() {
  return QStringLiteral(
      "Файл завеликий для відомості: його читання забрало б забагато часу чи пам'яті. Можливо, у ньому є "
      "зайві аркуші чи дані поза таблицею, або файл пошкоджений. Залиште у файлі тільки відомість і "
      "збережіть його ще раз.");
}

QString TooDeep(const QString& what) {
  qCDebug(lcWorkbook) << "nested too deep:" << what;
  return RefusalMessages::Damaged();
}

QString CellTooLong(qint64 row, qint64 col) {
  return QStringLiteral(
             "Файл пошкоджений: у клітинці %1 понад %2 символів, а стільки не вміщує жодна клітинка "
             "таблиці. ")
             .arg(CellName(row, col))
             .arg(TReadBudget::MaxCellChars) +
         RefusalMessages::Resave();
}

}  // namespace BudgetMessages
