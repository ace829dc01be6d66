/*
 * Turns what a teacher typed in the sheet into printed wording. A list of "name=value" entries is
 * built once, and MarkWord and DpaWord look a text up in it through one shared linear search.
 * Lookups return the stems "звільнен" and "не атестован", and WithGenderEnding completes them
 * afterwards from the gender cell.
 */
#include "data/Wording.h"

#include <limits>

namespace {
const QString kExempt = QStringLiteral("звільнен");
const QString kNotAttested = QStringLiteral("не атестован");
}  // namespace

QStringList BuildMarkWords() {
  static const char16_t* const numbers[12] = {u"один",   u"два",     u"три",    u"чотири",
                                              u"п'ять",  u"шість",   u"сім",    u"вісім",
                                              u"дев'ять", u"десять", u"одинадцять", u"дванадцять"};
  QStringList words;
  // Each of 12 numbers is spelled three ways ("1", "1.", "1_"), which gives 36 entries; the nine
  // abbreviations after them bring the total to 45.
  for (const QString suffix : {QString(), QStringLiteral("."), QStringLiteral("_")})
    for (int i = 0; i < 12; ++i)
      words << QString::number(i + 1) + suffix + QLatin1Char('=') + QString::fromUtf16(numbers[i]);
  words << QStringLiteral("на=не атестован") << QStringLiteral("зв=звільнен") << QStringLiteral("зв.=звільнен")
        << QStringLiteral("зар=зараховано") << QStringLiteral("зар.=зараховано")
        << QStringLiteral("зарах=зараховано") << QStringLiteral("зарах.=зараховано")
        << QStringLiteral("звільн=звільнен") << QStringLiteral("звільн.=звільнен");
  return words;
}

QStringList BuildMonthNames() {
  // The space at index 0 lets a month number from 1 to 12 index its name directly.
  return {QStringLiteral(" "),       QStringLiteral("січня"),    QStringLiteral("лютого"),
          QStringLiteral("березня"), QStringLiteral("квітня"),   QStringLiteral("травня"),
          QStringLiteral("червня"),  QStringLiteral("липня"),    QStringLiteral("серпня"),
          QStringLiteral("вересня"), QStringLiteral("жовтня"),   QStringLiteral("листопада"),
          QStringLiteral("грудня")};
}

static const QString* LookupMark(const QStringList& markWords, const QString& mark, QString* value) {
  for (const QString& entry : markWords) {
    // The name is the text before the first '='; an entry without '=' can never match.
    const qsizetype eq = entry.indexOf(QLatin1Char('='));
    if (eq < 0) continue;
    if (QStringView(entry).left(eq).compare(mark, Qt::CaseInsensitive) == 0) {
      *value = entry.mid(eq + 1);
      // The pointer refers into markWords, so it is valid only while that list lives.
      return &entry;
    }
  }
  return nullptr;
}

QString MarkWord(const QStringList& markWords, const QString& mark) {
  QString value;
  return LookupMark(markWords, mark, &value) ? value : mark;
}

TDpaWord DpaWord(const QStringList& markWords, const QString& text) {
  QString value;
  // For example, "зв" gives "звільнен" of kind Exempt, and "зар" gives "зараховано" of kind
  // TableWord.
  if (LookupMark(markWords, text, &value))
    return {value, value == kExempt ? TDpaWordKind::Exempt : TDpaWordKind::TableWord};
  // Unmatched text is kept as it is, as FreeText; only empty text gives kind None.
  if (text.isEmpty()) return {};
  return {text, TDpaWordKind::FreeText};
}

QString WithGenderEnding(const QString& word, bool isFemale) {
  if (word == kExempt || word == kNotAttested)
    return word + (isFemale ? QStringLiteral("а") : QStringLiteral("ий"));
  return word;
}

bool IsFemaleGender(const QString& genderCell) {
  return genderCell.toLower() == QStringLiteral("ж");
}

int DigitsToInt(const QString& text, int defaultValue) {
  QString digits;
  for (const QChar c : text)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
  if (digits.isEmpty()) return defaultValue;
  bool ok = false;
  const qlonglong value = digits.toLongLong(&ok);
  // For example, "12-б" gives 12, while "2147483648" fits qlonglong but exceeds int and so gives
  // the default.
  if (!ok || value > std::numeric_limits<int>::max()) return defaultValue;
  return int(value);
}
