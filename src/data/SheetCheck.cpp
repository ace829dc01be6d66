#include "data/SheetCheck.h"

#include <QHash>
#include <QSet>
#include <QVarLengthArray>

#include "compose/FrontSpread.h"
#include "data/Wording.h"

namespace {
constexpr int kNameColumn = 2;
constexpr int kGenderColumn = 3;
constexpr int kSeriaColumn = 4;
constexpr int kNumberColumn = 5;
constexpr int kFirstSubjectColumn = 6;
constexpr int kFirstRow = 4;
constexpr int kLeftPageRows = 12;   // standard rows of the left page
constexpr int kRightPageRows = 12;  // and of the right page, above the DPA block

const QString kStar = QStringLiteral("*");

// QChar::isSpace without the table lookup for the letters a name is made of.
bool IsSpace(QChar c) {
  const char16_t u = c.unicode();
  if (u < 0x80) return u == u' ' || (u >= 9 && u <= 13);
  return u == 0x85 || u == 0xA0 || (u >= 0x1680 && c.isSpace());
}

// The words of a text, divided at spaces and at the given character too: the blank divides a
// full name at spaces; a double surname is joined by "_", two words for the eye.
using TWords = QVarLengthArray<QStringView, 6>;
TWords Words(QStringView text, char16_t alsoBreaksAt = u' ') {
  TWords words;
  qsizetype start = -1;
  for (qsizetype k = 0; k <= text.size(); ++k) {
    const bool gap = k == text.size() || IsSpace(text[k]) || text[k] == alsoBreaksAt;
    if (!gap && start < 0) start = k;
    if (gap && start >= 0) {
      words.append(text.mid(start, k - start));
      start = -1;
    }
  }
  return words;
}

// Two names are the same for the eye whatever their spaces and letter case. Cyrillic and Latin
// capitals are folded here directly; only other letters take the full Unicode folding.
QString NameKey(const TWords& words) {
  QString key;
  key.reserve(64);
  for (const QStringView word : words) {
    if (!key.isEmpty()) key += u' ';
    for (const QChar c : word) {
      const char16_t u = c.unicode();
      if (u >= u'A' && u <= u'Z')
        key += QChar(u + 0x20);
      else if (u >= 0x410 && u <= 0x42F)
        key += QChar(u + 0x20);
      else if (u >= 0x400 && u <= 0x40F)
        key += QChar(u + 0x50);
      else if (u < 0x80 || (u >= 0x430 && u <= 0x45F))
        key += c;
      else
        key += c.toCaseFolded();
    }
  }
  return key;
}

// Ukrainian count words: 1 рядок, 2 рядки, 5 рядків.
QString Counted(int n, const char16_t* one, const char16_t* few, const char16_t* many) {
  const int tens = n % 100;
  const int last = n % 10;
  const char16_t* word = (tens >= 11 && tens <= 14) ? many
                         : last == 1                ? one
                         : (last >= 2 && last <= 4) ? few
                                                    : many;
  return QString::number(n) + QLatin1Char(' ') + QString::fromUtf16(word);
}

// The mark names of the wording tables, for a lookup that costs one hash probe: exact names
// first, case-folded ones for "НА" or "Зв.".
class TMarkNames {
 public:
  explicit TMarkNames(const QStringList& markWords) {
    for (const QString& entry : markWords) {
      const qsizetype eq = entry.indexOf(QLatin1Char('='));
      if (eq < 0) continue;
      const QString name = entry.left(eq);
      FExact.insert(name);
      FFolded.insert(name.toCaseFolded());
    }
  }
  bool contains(const QString& mark) const {
    return FExact.contains(mark) || FFolded.contains(mark.toCaseFolded());
  }

 private:
  QSet<QString> FExact;
  QSet<QString> FFolded;
};

class TChecker {
 public:
  explicit TChecker(const TSheetCheckInput& in) : In(in), Names(in.markWords) {
    for (const QString& subject : in.subjectNames) FSubjectRows << int(subject.count(kStar)) + 1;
  }
  QList<TSheetProblem> run();

 private:
  void add(TProblemKind kind, int pupil, int column, const QString& found, const QString& explanation) {
    TSheetProblem p;
    p.kind = kind;
    p.pupil = pupil;
    p.row = kFirstRow + pupil;
    p.column = column;
    if (column > 0) p.heading = In.rowHeadings.value(column - 1);
    p.found = found;
    p.explanation = explanation;
    Out << p;
  }
  void countFilledColumns();
  void findDuplicateNames();
  void checkName(int i, const TPupil& p);
  void checkGender(int i, const TPupil& p);
  void checkMarkCells(int i, const QList<QString>& marks, const QStringList& headings, int firstColumn,
                      const QList<int>& filled, bool dpa);
  void checkRows(int i, const TPupil& p);
  void checkDpa(int i, const TPupil& p);
  void checkAverages(int i, const TPupil& p);
  bool mostOfClassHas(int filled) const { return filled * 2 > In.pupils.size(); }
  QString unknownMarkExplanation(const QString& mark) const;

  const TSheetCheckInput& In;
  const TMarkNames Names;
  QList<int> FSubjectRows;  // per subject: the rows its name takes, split at "*"
  QList<int> FMarksFilled;  // per subject column: graduates with a mark there
  QList<int> FDpaFilled;
  int FAvg12Filled = 0;
  int FAvg200Filled = 0;
  QList<TWords> FWords;              // per graduate: the words of the full name
  QHash<QString, double> FAverages;  // average texts read so far
  QHash<int, QList<int>> FSameName;  // graduate -> the rows of the others with the same name
  QList<TSheetProblem> Out;
};

void TChecker::countFilledColumns() {
  FMarksFilled.fill(0, In.subjectNames.size());
  FDpaFilled.fill(0, In.dpaNames.size());
  for (const TPupil& p : In.pupils) {
    for (qsizetype j = 0; j < p.Marks.size() && j < FMarksFilled.size(); ++j)
      if (!p.Marks[j].isEmpty()) ++FMarksFilled[j];
    if (!p.bDpaWasEmpty)
      for (qsizetype j = 0; j < p.DPA.size() && j < FDpaFilled.size(); ++j)
        if (!p.DPA[j].isEmpty()) ++FDpaFilled[j];
    if (!p.Average12.isEmpty()) ++FAvg12Filled;
    if (!p.Average200.isEmpty()) ++FAvg200Filled;
  }
}

void TChecker::findDuplicateNames() {
  // Spaces and letter case aside, as the eye compares two names.
  QHash<QString, int> firstWith;
  firstWith.reserve(In.pupils.size());
  QHash<int, QList<int>> groups;  // the first graduate of a name -> all who have it
  for (int i = 0; i < In.pupils.size(); ++i) {
    const QString key = NameKey(FWords[i]);
    const auto found = firstWith.constFind(key);
    if (found == firstWith.cend()) {
      firstWith.insert(key, i);
      continue;
    }
    QList<int>& group = groups[found.value()];
    if (group.isEmpty()) group << found.value();
    group << i;
  }
  for (const QList<int>& group : std::as_const(groups))
    for (int i : group)
      for (int other : group)
        if (other != i) FSameName[i] << kFirstRow + other;
}

QList<TSheetProblem> TChecker::run() {
  countFilledColumns();
  FWords.reserve(In.pupils.size());
  for (const TPupil& p : In.pupils) FWords.append(Words(p.FIO));
  findDuplicateNames();
  for (int i = 0; i < In.pupils.size(); ++i) {
    const TPupil& p = In.pupils[i];
    checkName(i, p);
    checkGender(i, p);
    if (p.Seria.trimmed().isEmpty())
      add(TProblemKind::SeriaEmpty, i, kSeriaColumn, p.Seria,
          QStringLiteral("серію не вказано: на бланку її не буде"));
    if (p.Number.trimmed().isEmpty())
      add(TProblemKind::NumberEmpty, i, kNumberColumn, p.Number,
          QStringLiteral("номер не вказано: на бланку його не буде"));
    checkMarkCells(i, p.Marks, In.subjectNames, kFirstSubjectColumn, FMarksFilled, false);
    checkRows(i, p);
    checkDpa(i, p);
    checkAverages(i, p);
  }
  return Out;
}

void TChecker::checkName(int i, const TPupil& p) {
  const QString& fio = p.FIO;

  // Spaces: the first plain space divides the surname from the rest on the blank.
  QStringList spaces;
  if (fio.startsWith(QLatin1Char(' ')))
    spaces << QStringLiteral("пробіл на початку: прізвище не стане у свій рядок");
  if (fio.contains(QStringLiteral("  ")))
    spaces << QStringLiteral("подвійний пробіл: рядок зсунеться з середини");
  if (fio.endsWith(QLatin1Char(' '))) spaces << QStringLiteral("пробіл у кінці: рядок зсунеться з середини");
  for (const QChar c : fio)
    if (IsSpace(c) && c != QLatin1Char(' ')) {
      spaces << QStringLiteral(
          "нерозривний пробіл чи табуляція: прізвище та ім'я можуть не розділитися на два рядки");
      break;
    }
  if (!spaces.isEmpty())
    add(TProblemKind::NameSpaces, i, kNameColumn, fio, spaces.join(QStringLiteral("; ")));

  if (FWords[i].size() < 2)
    add(TProblemKind::NameOneWord, i, kNameColumn, fio,
        QStringLiteral("у повному імені одне слово: рядок імені та по батькові буде порожнім"));

  // A letter of the other script inside a word looks the same on paper but makes the name a
  // different one for every register and search; the rarer script is the one typed by mistake.
  for (const QStringView spaced : FWords[i])
    for (const QStringView word : Words(spaced, u'_')) {
      int cyrillicCount = 0;
      int latinCount = 0;
      for (const QChar c : word) {
        const QChar::Script script = c.script();
        cyrillicCount += script == QChar::Script_Cyrillic;
        latinCount += script == QChar::Script_Latin;
      }
      if (cyrillicCount == 0 || latinCount == 0) continue;
      QString cyrillic;
      QString latin;
      for (const QChar c : word) {
        if (c.script() == QChar::Script_Cyrillic)
          cyrillic += c;
        else if (c.script() == QChar::Script_Latin)
          latin += c;
      }
      const bool latinOdd = latinCount <= cyrillicCount;
      add(TProblemKind::MixedScript, i, kNameColumn, word.toString(),
          latinOdd
              ? QStringLiteral("латинські літери «%1» серед кириличних: наберіть їх українською розкладкою")
                    .arg(latin)
              : QStringLiteral("кириличні літери «%1» серед латинських").arg(cyrillic));
    }

  if (const auto same = FSameName.constFind(i); same != FSameName.cend()) {
    QStringList rows;
    for (int r : *same) rows << QString::number(r);
    add(TProblemKind::DuplicateName, i, kNameColumn, fio,
        QStringLiteral("те саме ім'я, що й у рядку %1").arg(rows.join(QStringLiteral(", "))));
  }
}

void TChecker::checkGender(int i, const TPupil& p) {
  const TWords& words = FWords[i];
  if (words.size() < 3) return;  // no patronymic to go by
  const QString patronymic = words.last().toString().toLower();
  const bool femaleName =
      patronymic.endsWith(QStringLiteral("вна")) || patronymic.endsWith(QStringLiteral("чна"));
  const bool maleName =
      patronymic.endsWith(QStringLiteral("ич")) || patronymic.endsWith(QStringLiteral("іч"));
  if (!(femaleName && !p.IsFemale) && !(maleName && p.IsFemale)) return;
  const QString verb = In.currentClass == cn11
                           ? (p.IsFemale ? QStringLiteral("здобула") : QStringLiteral("здобув"))
                           : (p.IsFemale ? QStringLiteral("закінчила") : QStringLiteral("закінчив"));
  const QString passed = p.IsFemale ? QStringLiteral("Пройшла") : QStringLiteral("Пройшов");
  add(TProblemKind::GenderPatronymic, i, kGenderColumn, words.last().toString(),
      QStringLiteral("по батькові %1, а стать %2: на бланку буде «%3», «%4»")
          .arg(femaleName ? QStringLiteral("жіноче") : QStringLiteral("чоловіче"),
               p.IsFemale ? QStringLiteral("жіноча") : QStringLiteral("чоловіча"), verb, passed));
}

QString TChecker::unknownMarkExplanation(const QString& mark) const {
  if (mark.trimmed() != mark && Names.contains(mark.trimmed()))
    return QStringLiteral("зайвий пробіл: оцінку буде надруковано як є, а не словом");
  return QStringLiteral("такої оцінки немає серед тих, що пишуться словом: її буде надруковано як є");
}

// One list of marks against its headings: the final marks, or the DPA marks.
void TChecker::checkMarkCells(int i, const QList<QString>& marks, const QStringList& headings,
                              int firstColumn, const QList<int>& filled, bool dpa) {
  for (qsizetype j = 0; j < marks.size() && j < headings.size(); ++j) {
    const QString& mark = marks[j];
    const int column = firstColumn + int(j);
    // The DPA rows are bounded by the subjects too: one past the last subject is never drawn.
    const bool pastSubjects = dpa && j >= In.subjectNames.size();
    if (headings[j].isEmpty() || pastSubjects) {
      if (!mark.isEmpty())
        add(TProblemKind::MarkWithoutSubject, i, column, mark,
            headings[j].isEmpty()
                ? QStringLiteral("над оцінкою немає назви предмета: її не буде надруковано")
                : QStringLiteral(
                      "предметів ДПА більше, ніж предметів у відомості: цю оцінку не буде надруковано"));
      continue;
    }
    if (mark.isEmpty()) {
      if (mostOfClassHas(filled[j]))
        add(TProblemKind::MissingMark, i, column, mark,
            dpa ? QStringLiteral(
                      "оцінки ДПА немає, хоча в більшості класу вона є: предмет не буде надруковано")
                : QStringLiteral("оцінки немає, хоча в більшості класу вона є: предмет не буде надруковано"));
    } else if (!Names.contains(mark)) {
      // A sentence (why the graduate is exempt) is printed across the DPA row on purpose; a
      // short text is a mark typed wrong.
      const bool sentence = dpa && mark.trimmed().contains(QLatin1Char(' '));
      add(dpa ? TProblemKind::UnknownDpaMark : TProblemKind::UnknownMark, i, column, mark,
          sentence ? QStringLiteral("не оцінка: текст буде надруковано через увесь рядок замість предмета")
                   : unknownMarkExplanation(mark));
    }
  }
}

void TChecker::checkRows(int i, const TPupil& p) {
  if (p.SubjCount == 0) return;
  // The rows the subjects take, filled as the composition fills them: the left page takes
  // subjects while it has a free row (a name split at "*" takes one row per part), the right
  // page takes the rest and runs on into the DPA block when they do not fit.
  const int leftRows = kLeftPageRows + (In.allowDopBottomRow ? 1 : 0);
  const int rightRows = kRightPageRows + (In.allowDopTopRow ? 1 : 0);
  const qsizetype n = qMin(p.Marks.size(), In.subjectNames.size());
  int left = 0;
  int right = 0;
  for (qsizetype j = 0; j < n; ++j) {
    const QString& subject = In.subjectNames[j];
    if (subject.isEmpty() || p.Marks[j].isEmpty()) continue;
    const int rows = FSubjectRows[j];
    if (left < leftRows)
      left += rows;
    else
      right += rows;
  }
  QStringList found;
  if (left > leftRows)
    found << QStringLiteral("остання назва предмета лівої сторінки виходить нижче її останнього рядка");
  if (right > rightRows)
    found << QStringLiteral("предметам правої сторінки потрібно %1, а є %2: зайві налізуть на ДПА")
                 .arg(Counted(right, u"рядок", u"рядки", u"рядків"),
                      Counted(rightRows, u"рядок", u"рядки", u"рядків"));
  if (found.isEmpty()) return;
  if (!In.allowDopBottomRow || !In.allowDopTopRow)
    found << QStringLiteral("вільні місця бланку вмикаються в контекстному меню сторінки");
  add(TProblemKind::TooManyRows, i, 0, Counted(p.SubjCount, u"предмет", u"предмети", u"предметів"),
      found.join(QStringLiteral("; ")));
}

void TChecker::checkDpa(int i, const TPupil& p) {
  // Lines typed on the page (or nothing at all) stand in for the DPA cells of an empty row.
  bool anyLine = false;
  for (const QString& line : p.DPA) anyLine = anyLine || !line.isEmpty();
  if (!anyLine) {
    add(TProblemKind::DpaNotFilled, i, 0, QString(),
        QStringLiteral(
            "оцінок ДПА немає: блок ДПА буде порожнім, якщо не ввести рядки, клацнувши по сторінці"));
    return;
  }
  if (!p.bDpaWasEmpty) checkMarkCells(i, p.DPA, In.dpaNames, In.dpaColumn, FDpaFilled, true);
}

void TChecker::checkAverages(int i, const TPupil& p) {
  const bool grade11 = In.currentClass == cn11 || In.currentClass == cn11_Old;
  const bool show12 = grade11 ? In.showAvg12 : In.showAvg9;
  const bool show200 = grade11 && In.showAvg12 && In.showAvg200;
  const int column12 = In.dpaColumn + int(In.dpaNames.size()) + 1;
  const QLocale locale;

  const auto check = [&](bool shown, const QString& text, int filled, double low, double high,
                         TProblemKind kind, int column) {
    if (!shown) return;
    if (text.trimmed().isEmpty()) {
      if (mostOfClassHas(filled))
        add(kind, i, column, text,
            QStringLiteral("середнього бала немає, хоча в більшості класу він є: його не буде надруковано"));
      return;
    }
    // Averages repeat within a class: each text is read once, by the reader the print uses.
    auto known = FAverages.constFind(text);
    if (known == FAverages.cend()) known = FAverages.insert(text, AverageValue(text, locale));
    const double value = known.value();
    if (value >= low && value <= high) return;
    add(kind, i, column, text,
        value == 0.0
            ? QStringLiteral("не число від %1 до %2: середній бал не буде надруковано").arg(low).arg(high)
            : QStringLiteral("середній бал має бути від %1 до %2").arg(low).arg(high));
  };
  check(show12, p.Average12, FAvg12Filled, 1, 12, TProblemKind::Average12Range, column12);
  check(show200, p.Average200, FAvg200Filled, 100, 200, TProblemKind::Average200Range, column12 + 1);
}
}  // namespace

QList<TSheetProblem> CheckSheet(const TSheetCheckInput& in) { return TChecker(in).run(); }

TSheetCheckInput SheetCheckInputFor(const TSheetStructure& sheet, const QList<TPupil>& pupils, int listed,
                                    const TSheetCheckInput& options) {
  TSheetCheckInput in = options;
  in.pupils = pupils.mid(0, qBound(0, listed, int(pupils.size())));
  in.rowHeadings = sheet.rowHeadings;
  in.subjectNames = sheet.subjectNames;
  in.dpaNames = sheet.dpaNames;
  in.dpaColumn = sheet.dpaColumn;
  in.hasDpaSubjects = sheet.hasDpaSubjects;
  return in;
}

bool SameCheckOptions(const TSheetCheckInput& a, const TSheetCheckInput& b) {
  return a.currentClass == b.currentClass && a.showAvg9 == b.showAvg9 && a.showAvg12 == b.showAvg12 &&
         a.showAvg200 == b.showAvg200 && a.allowDopBottomRow == b.allowDopBottomRow &&
         a.allowDopTopRow == b.allowDopTopRow && a.markWords == b.markWords;
}
