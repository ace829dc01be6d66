/*
 * Checks the sheet checker's verdicts. Each case turns compact graduate strings into a
 * TSheetCheckInput much as the import reads rows, runs CheckSheet, and compares each problem's
 * kind, pupil index and column letters, in the order reported, with an expected list. Every
 * problem must also carry a sheet row four below its pupil index, the heading of its column and a
 * non-empty explanation. Other cases check that the found text is the cell as typed, that loading
 * a written class sheet runs the check with the class the sheet sets, and how ColumnName spells
 * columns.
 */
#include <QtTest>

#include "ClassSheetWriter.h"
#include "TestKit.h"
#include "data/ReadBudget.h"
#include "data/SheetCheck.h"
#include "data/SheetLoad.h"
#include "data/Wording.h"

namespace {
// Columns of the small sheet the rows describe: subjects from F, "*", DPA, "*", the averages.
const QStringList kSubjects{QStringLiteral("Українська мова"), QStringLiteral("Математика"),
                            QStringLiteral("Історія")};
// With the three default subjects in F–H, the layout puts «*» in I, these two DPA subjects in J
// and K, «*» in L, the averages in M and N and a last «*» in O.
const QStringList kDpa{QStringLiteral("Українська мова"), QStringLiteral("Математика")};

// Turns a kind into the word used in the expected lists; a kind missing from the switch gives «?»,
// so rows reporting it cannot match.
QString KindName(TProblemKind kind) {
  switch (kind) {
    case TProblemKind::SeriaEmpty:
      return QStringLiteral("SeriaEmpty");
    case TProblemKind::NumberEmpty:
      return QStringLiteral("NumberEmpty");
    case TProblemKind::UnknownMark:
      return QStringLiteral("UnknownMark");
    case TProblemKind::UnknownDpaMark:
      return QStringLiteral("UnknownDpaMark");
    case TProblemKind::MissingMark:
      return QStringLiteral("MissingMark");
    case TProblemKind::MarkWithoutSubject:
      return QStringLiteral("MarkWithoutSubject");
    case TProblemKind::MixedScript:
      return QStringLiteral("MixedScript");
    case TProblemKind::NameSpaces:
      return QStringLiteral("NameSpaces");
    case TProblemKind::NameOneWord:
      return QStringLiteral("NameOneWord");
    case TProblemKind::DuplicateName:
      return QStringLiteral("DuplicateName");
    case TProblemKind::GenderPatronymic:
      return QStringLiteral("GenderPatronymic");
    case TProblemKind::Average12Range:
      return QStringLiteral("Average12Range");
    case TProblemKind::Average200Range:
      return QStringLiteral("Average200Range");
    case TProblemKind::TooManyRows:
      return QStringLiteral("TooManyRows");
    case TProblemKind::DpaNotFilled:
      return QStringLiteral("DpaNotFilled");
  }
  return QStringLiteral("?");
}

// A ";"-separated list in which "#n" stands for n entries: subjects "Предмет k", or the fill.
QStringList ListField(const QString& field, const QString& fill) {
  // Worked: with the fill «10», «10;#2» gives «10», «10», «10»; with no fill, «Мова;#2» gives
  // «Мова», «Предмет 0», «Предмет 1». An empty field still yields one empty item, and a count that
  // is not a number adds nothing.
  QStringList list;
  for (const QString& item : field.split(QLatin1Char(';'))) {
    if (!item.startsWith(QLatin1Char('#'))) {
      list << item;
      continue;
    }
    for (int k = 0; k < item.mid(1).toInt(); ++k)
      list << (fill.isEmpty() ? QStringLiteral("Предмет %1").arg(k) : fill);
  }
  return list;
}

// One graduate as "name|gender|series|number|marks|dpa|avg12|avg200", lists split at ";", read
// the way the import reads a row.
TPupil Graduate(const QString& text, const TSheetCheckInput& in) {
  // Missing fields read as empty strings through value, so a graduate written without averages
  // gets empty Average12 and Average200.
  const QStringList f = text.split(QLatin1Char('|'));
  TPupil p;
  p.FIO = f.value(0);
  p.IsFemale = IsFemaleGender(f.value(1));
  p.Seria = f.value(2);
  p.Number = f.value(3);
  p.Marks = ListField(f.value(4), QStringLiteral("10"));
  // Marks are padded with empty strings or cut to the number of subjects: «10;11» against three
  // subjects becomes «10», «11», «» with SubjCount 2. Any non-empty text counts, a wrong mark like
  // «1O» included.
  p.Marks.resize(in.subjectNames.size());
  for (const QString& m : p.Marks) p.SubjCount += m.isEmpty() ? 0 : 1;
  p.DPA = ListField(f.value(5), QStringLiteral("10"));
  p.DPA.resize(in.dpaNames.size());
  // A DPA list left all empty after padding is flagged and cleared: an empty field gives one empty
  // item, padded to two, so that row later reports DpaNotFilled.
  p.bDpaWasEmpty = std::all_of(p.DPA.cbegin(), p.DPA.cend(), [](const QString& s) { return s.isEmpty(); });
  if (p.bDpaWasEmpty) p.DPA.clear();
  p.Average12 = f.value(6);
  p.Average200 = f.value(7);
  return p;
}
}  // namespace

class TstSheetCheck : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { UseUkrainianTestEnvironment(); }

  void problems_data() {
    QTest::addColumn<QStringList>("graduates");
    QTest::addColumn<QString>("subjects");      // ";"-separated, or "#n"; empty: the three defaults
    QTest::addColumn<QString>("options");       // words: grade11 avg9 avg12 avg200 bottom top
    QTest::addColumn<QStringList>("expected");  // "Kind@graduate:column" in the order reported
    QTest::addColumn<QString>("explained");     // a text some explanation must hold

    // Three graduates that, under avg9, give no problem together: b has words such as «НА» and
    // «звільн.» in place of numbers, and c has a double surname joined by «_» and gender given as
    // a capital «Ж».
    const QString a = QStringLiteral("Петренко Іван Петрович|ч|ВК|11111111|10;11;12|10;11|10,5|180");
    const QString b = QStringLiteral("Коваленко Олена Іванівна|ж|ВК|11111112|НА;зв.;9_|зв;звільн.|9|150,25");
    const QString c = QStringLiteral("Шевчук_Бондар Марія Олегівна|Ж|ВК|11111113|12;12;12|12;12|12|200");

    QTest::newRow("a correct class gives nothing") << QStringList{a, b, c} << ""
                                                   << "avg9" << QStringList{} << "";
    QTest::newRow("Latin I in a Cyrillic surname")
        << QStringList{a, QStringLiteral("Iваненко Олена Іванівна|ж|ВК|2|10;10;10|10;10")} << ""
        << "" << QStringList{"MixedScript@1:B"} << "«I»";
    QTest::newRow("Cyrillic letter in a Latin word")
        << QStringList{a, QStringLiteral("Smith Jоhn|ч|ВК|2|10;10;10|10;10")} << ""
        << "" << QStringList{"MixedScript@1:B"} << "кириличні літери «о»";
    QTest::newRow("female patronymic, male gender")
        << QStringList{a, QStringLiteral("Коваленко Олена Іванівна|ч|ВК|2|10;10;10|10;10")} << ""
        << "grade11" << QStringList{"GenderPatronymic@1:C"} << "«здобув», «Пройшов»";
    QTest::newRow("male patronymic, female gender")
        << QStringList{QStringLiteral("Петренко Іван Ілліч|ж|ВК|1|10;10;10|10;10"), b} << ""
        << "" << QStringList{"GenderPatronymic@0:C"} << "«закінчила», «Пройшла»";
    QTest::newRow("1O is not a mark")
        << QStringList{a, QStringLiteral("Бойко Іван Петрович|ч|ВК|2|10;1O;11|10;11"), c} << ""
        << "" << QStringList{"UnknownMark@1:G"} << "як є";
    QTest::newRow("a mark with a space, a decimal mark")
        << QStringList{QStringLiteral("Бойко Іван Петрович|ч|ВК|2| 9;11,5;11|10;11")} << ""
        << "" << QStringList{"UnknownMark@0:F", "UnknownMark@0:G"} << "зайвий пробіл";
    QTest::newRow("doubled, leading and trailing spaces in one name")
        << QStringList{QStringLiteral(" Бойко  Іван Петрович |ч|ВК|2|10;10;10|10;10")} << ""
        << "" << QStringList{"NameSpaces@0:B"} << "подвійний пробіл";
    QTest::newRow("a non-breaking space keeps the surname from its line")
        << QStringList{QStringLiteral("Бойко\u00a0Іван Петрович|ч|ВК|2|10;10;10|10;10")} << ""
        << "" << QStringList{"NameSpaces@0:B"} << "нерозривний";
    QTest::newRow("one word; a double surname alone is one word on the blank")
        << QStringList{QStringLiteral("Бойко|ч|ВК|2|10;10;10|10;10"),
                       QStringLiteral("Шевчук_Бондар|ж|ВК|3|10;10;10|10;10")}
        << ""
        << "" << QStringList{"NameOneWord@0:B", "NameOneWord@1:B"} << "одне слово";
    QTest::newRow("the same name twice, spaced and cased differently")
        << QStringList{a, b, QStringLiteral("петренко  Іван Петрович|ч|ВК|3|10;11;12|10;11")} << ""
        << "" << QStringList{"DuplicateName@0:B", "NameSpaces@2:B", "DuplicateName@2:B"} << "рядку 6";
    QTest::newRow("no series, no number")
        << QStringList{QStringLiteral("Бойко Іван Петрович|ч| ||10;10;10|10;10")} << ""
        << "" << QStringList{"SeriaEmpty@0:D", "NumberEmpty@0:E"} << "";
    QTest::newRow("an empty mark where most of the class has one")
        << QStringList{a, c, QStringLiteral("Бойко Іван Петрович|ч|ВК|3|10;;|10;11")} << ""
        << "" << QStringList{"MissingMark@2:G", "MissingMark@2:H"} << "більшості";
    QTest::newRow("a subject only a few take is no problem for the rest")
        << QStringList{QStringLiteral("Бойко Іван Петрович|ч|ВК|3|10;10;|10;11"),
                       QStringLiteral("Петренко Іван Петрович|ч|ВК|1|10;11;|10;11"),
                       QStringLiteral("Гнатюк Ганна Іванівна|ж|ВК|4|10;10;12|10;11")}
        << ""
        << "" << QStringList{} << "";
    QTest::newRow("a mark under an empty heading is never printed")
        << QStringList{QStringLiteral("Бойко Іван Петрович|ч|ВК|3|10;10;10|10;11")}
        << "Українська мова;;Історія"
        << "" << QStringList{"MarkWithoutSubject@0:G"} << "немає назви предмета";
    // With grade11 and both averages shown, 13 and 95 are reported, and «10.5» written with a
    // point is reported as well.
    QTest::newRow("averages outside their scales while shown")
        << QStringList{QStringLiteral("Бойко Іван Петрович|ч|ВК|3|10;10;10|10;11|13|95"),
                       QStringLiteral("Гнатюк Ганна Іванівна|ж|ВК|4|10;10;10|10;11|10.5|180")}
        << ""
        << "grade11 avg12 avg200"
        << QStringList{"Average12Range@0:M", "Average200Range@0:N", "Average12Range@1:M"} << "від 1 до 12";
    // Without grade11 the class is 9, and the same 13 and 95 give nothing even with avg12 and
    // avg200 set.
    QTest::newRow("averages not checked while hidden")
        << QStringList{QStringLiteral("Бойко Іван Петрович|ч|ВК|3|10;10;10|10;11|13|95")} << ""
        << "avg12 avg200" << QStringList{} << "";
    // TooManyRows has no column, so it is written without letters and its heading must be empty.
    QTest::newRow("25 subjects do not fit the standard rows")
        << QStringList{QStringLiteral("Бойко Іван Петрович|ч|ВК|3|#25|10;11")} << "#25"
        << "" << QStringList{"TooManyRows@0"} << "потрібно 13 рядків, а є 12";
    QTest::newRow("25 subjects fit with the free places")
        << QStringList{QStringLiteral("Бойко Іван Петрович|ч|ВК|3|#25|10;11")} << "#25"
        << "bottom top" << QStringList{} << "";
    // 24 subjects, the first split at «*», report the same TooManyRows as 25 whole subjects
    // without the free rows.
    QTest::newRow("a subject split at * takes two rows")
        << QStringList{QStringLiteral("Бойко Іван Петрович|ч|ВК|3|#24|10;11")}
        << "Іноземна мова*(англійська);#23"
        << "" << QStringList{"TooManyRows@0"} << "";
    // The first DPA field is empty, giving DpaNotFilled without a column; «l2» starts with a Latin
    // l, and both typed DPA cells are reported, in J and K.
    QTest::newRow("no DPA at all, and a DPA mark typed wrong")
        << QStringList{QStringLiteral("Бойко Іван Петрович|ч|ВК|3|10;10;10|"),
                       QStringLiteral(
                           "Гнатюк Ганна Іванівна|ж|ВК|4|10;10;10|l2;Звільнена за станом здоров'я")}
        << ""
        << "" << QStringList{"DpaNotFilled@0", "UnknownDpaMark@1:J", "UnknownDpaMark@1:K"}
        << "через увесь рядок";
  }

  void problems() {
    QFETCH(QStringList, graduates);
    QFETCH(QString, subjects);
    QFETCH(QString, options);
    QFETCH(QStringList, expected);
    QFETCH(QString, explained);

    TSheetCheckInput in;
    in.markWords = BuildMarkWords();
    in.subjectNames = subjects.isEmpty() ? kSubjects : ListField(subjects, {});
    in.dpaNames = kDpa;
    in.hasDpaSubjects = true;
    // DPA starts one column after the «*» that follows the last subject: 6 + 3 + 1 = 10, column J,
    // for the three defaults, and 32 for «#25».
    in.dpaColumn = 6 + int(in.subjectNames.size()) + 1;
    // Index column − 1 of this list is the heading each problem must carry, as checked below.
    in.rowHeadings = QStringList{"Рег", "ПІБ", "Стать", "Серія", "Номер"} + in.subjectNames +
                     QStringList{"*"} + in.dpaNames + QStringList{"*", "Сер 12", "Сер 200", "*"};
    const QStringList opts = options.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    in.currentClass = opts.contains("grade11") ? cn11 : cn9;
    in.showAvg9 = opts.contains("avg9");
    in.showAvg12 = opts.contains("avg12");
    in.showAvg200 = opts.contains("avg200");
    in.allowDopBottomRow = opts.contains("bottom");
    in.allowDopTopRow = opts.contains("top");
    // Graduate reads the subject and DPA counts from in, so the names must be set before the
    // graduates are read.
    for (const QString& g : graduates) in.pupils << Graduate(g, in);

    const QList<TSheetProblem> problems = CheckSheet(in);
    QStringList got;
    QString explanations;
    for (const TSheetProblem& p : problems) {
      got << KindName(p.kind) + QLatin1Char('@') + QString::number(p.pupil) +
                 (p.column ? QLatin1Char(':') + ColumnName(p.column) : QString());
      QCOMPARE(p.row, p.pupil + 4);
      QCOMPARE(p.heading, p.column ? in.rowHeadings.value(p.column - 1) : QString());
      QVERIFY2(!p.explanation.isEmpty(), qPrintable(got.last()));
      explanations += p.explanation + QLatin1Char('\n');
    }
    // Compared as one joined string, so order and count both matter and a failure prints both
    // lists whole.
    QCOMPARE(got.join(QStringLiteral(", ")), expected.join(QStringLiteral(", ")));
    QVERIFY2(explanations.contains(explained), qPrintable(explanations));
  }

  // What was found is what the sheet holds, so the user recognises the cell.
  void foundIsTheCellAsTyped() {
    TSheetCheckInput in;
    in.markWords = BuildMarkWords();
    in.subjectNames = kSubjects;
    in.dpaNames = kDpa;
    in.dpaColumn = 10;
    in.pupils << Graduate(QStringLiteral("Iваненко Олена Іванівна|ж|ВК|2|10;1O;10|10;10"), in);
    const QList<TSheetProblem> problems = CheckSheet(in);
    QCOMPARE(problems.size(), 2);
    QCOMPARE(problems[0].found, QStringLiteral("Iваненко"));
    QCOMPARE(problems[1].found, QStringLiteral("1O"));
  }

  // The import checks on its reading thread, with the class the sheet sets: the gender verb
  // named is the one of the blank that will be printed.
  void checkedWhileRead_data() {
    QTest::addColumn<QString>("classCell");
    QTest::addColumn<int>("gradeEleven");  // the class the old-blank option makes of grade 11
    QTest::addColumn<QString>("verb");
    QTest::newRow("grade 9") << "9-А клас" << int(cn11) << "«закінчила»";
    QTest::newRow("grade 11") << "11-Б клас" << int(cn11) << "«здобула»";
    QTest::newRow("grade 11, old blanks") << "11-Б клас" << int(cn11_Old) << "«закінчила»";
  }
  void checkedWhileRead() {
    QFETCH(QString, classCell);
    QFETCH(int, gradeEleven);
    QFETCH(QString, verb);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("class.xlsx"));
    // The edit puts a male patronymic with gender «ж» in row 5, columns 2 and 3, and leaves every
    // other cell as the writer makes it; the test expects exactly that one problem back.
    const ClassSheet::TCellEdit edit = [](int row, int column) -> std::optional<QString> {
      if (row == 5 && column == 2) return QStringLiteral("Петренко Іван Петрович");
      if (row == 5 && column == 3) return QStringLiteral("ж");
      return std::nullopt;
    };
    QVERIFY(ClassSheet::Write(path, 3, 5, classCell, edit));

    TSheetCheckInput options;
    options.markWords = BuildMarkWords();
    // The option's grade 11 variant decides the verb only for a grade 11 sheet: «9-А клас» gives
    // «закінчила» although cn11 is passed, while «11-Б клас» gives «здобула» with cn11 and
    // «закінчила» with cn11_Old.
    options.currentClass = TClassNum(gradeEleven);
    TSheetLoad load;
    load.start(path, {}, options);
    const TSheetLoadResult result = load.takeResult();
    QCOMPARE(result.outcome, TSheetLoadResult::Loaded);
    QVERIFY(result.checked);
    QCOMPARE(result.problems.size(), 1);
    QCOMPARE(result.problems[0].kind, TProblemKind::GenderPatronymic);
    // Row 5 is the row the edit wrote, and «Стать» is the heading of column 3.
    QCOMPARE(result.problems[0].row, 5);
    QCOMPARE(result.problems[0].heading, QStringLiteral("Стать"));
    QVERIFY2(result.problems[0].explanation.contains(verb), qPrintable(result.problems[0].explanation));
  }

  // ColumnName counts from 1 in base 26 with no zero digit: 27 = 1·26 + 1 is AA, 52 = 1·26 + 26 is
  // AZ, and 53 = 2·26 + 1 is BA.
  void columnLetters_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("letters");
    QTest::newRow("A") << 1 << "A";
    QTest::newRow("Z") << 26 << "Z";
    QTest::newRow("AA") << 27 << "AA";
    QTest::newRow("AZ") << 52 << "AZ";
    QTest::newRow("BA") << 53 << "BA";
  }
  void columnLetters() {
    QFETCH(int, column);
    QFETCH(QString, letters);
    QCOMPARE(ColumnName(column), letters);
  }
};

QTEST_GUILESS_MAIN(TstSheetCheck)
#include "tst_sheetcheck.moc"
