// The front spread (pages 2 and 3): every item is checked by where it lands (its layout line's
// X plus the indent, the bottom of its text cell on the line's Y or on a row below it) and in
// which category font, read back from a recording paint device.
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "ComposeFixture.h"
#include "TestKit.h"
#include "compose/Fonts.h"
#include "compose/FrontSpread.h"
#include "compose/LayoutModel.h"
#include "compose/PageTarget.h"
#include "data/Wording.h"

namespace {
// Drives ComposeFrontSpread through the TFront fixture: each slot fills In, composes once onto the
// recorder and then finds drawn texts by their string or by a pixel position converted from
// millimetres with the fixture's X and Y. The data tables write expected places as short codes
// such as "text@L3", "text@D2" or "text@A-1". The slot that reads them turns each code into a
// millimetre Y by using a first-line position and a pitch derived from the layout lines. Graduate,
// Numbered and CycledMarks build the pupils and subject lists. kAvgLabel is the average label that
// the average checks expect word for word.
const QString kAvgLabel = QStringLiteral("Середній бал свідоцтва");

// One composition of the front spread on a recorder at the preview's scale.
struct TFront : TComposeFixture {
  // Holds what the last Compose returned; the slots read DpaState, PreviewHint and
  // SchoolDopMarkers from it.
  TFrontResult Result;

  // The left page keeps its own spacing, (138 − 78) / 11 ≈ 5.45 mm, so the two pitches differ and
  // a row placed with the wrong page's pitch misses its expected bottom.
  TFront() {
    // A right page with its own pitch (5 mm), so a row on the wrong page shows.
    Layout.SetY(RightLastLine, 72.0);
  }
  // Fill In before calling this; ComposeFrontSpread runs on Target inside Record, so the recorder
  // in Dev receives every text it draws.
  void Compose() {
    Record([&] { Result = ComposeFrontSpread(Target, In); });
  }
  // The text drawn with its cell's left edge at x, bottom within a pixel of y (rows add up a
  // single-precision pitch, so a row may land a pixel off the exact product).
  QString TextAt(int x, int y) const {
    // If several texts meet the test, the last one recorded wins.
    const TDrawnText* t = nullptr;
    for (const TDrawnText& d : Dev.Rec.texts)
      if (d.left() == x && qAbs(d.bottom() - y) <= 1) t = &d;
    // Returns an empty string when nothing stands there, so comparing against an empty expected
    // value checks that the spot stays blank.
    return t ? t->text : QString();
  }
};

// Series "АК" and number "123456" are fixed because fullName and partialPrint look for those exact
// strings.
TPupil Graduate(const QStringList& marks, bool female = false) {
  TPupil p;
  p.FIO = QStringLiteral("Шевченко Тарас Григорович");
  p.IsFemale = female;
  p.Seria = QStringLiteral("АК");
  p.Number = QStringLiteral("123456");
  p.Marks = marks;
  // SubjCount counts only non-empty marks, e.g. {"12", "", "9"} gives 2.
  for (const QString& m : marks) p.SubjCount += m.isEmpty() ? 0 : 1;
  return p;
}

// Numbering starts at 1: ("Предмет %1", 3) gives Предмет 1, Предмет 2, Предмет 3.
QStringList Numbered(const QString& stem, int count) {
  QStringList list;
  for (int i = 1; i <= count; ++i) list << stem.arg(i);
  return list;
}

// Marks "1" to "12" in turn, so neighbouring rows carry different words.
QStringList CycledMarks(int count) {
  QStringList marks;
  // i % 12 + 1 wraps after twelve, so the thirteenth mark is "1" again.
  for (int i = 0; i < count; ++i) marks << QString::number(i % 12 + 1);
  return marks;
}
}  // namespace

// QTest::addColumn and QFETCH can carry these enums only once they are registered as metatypes.
Q_DECLARE_METATYPE(TClassNum)
Q_DECLARE_METATYPE(TDpaState)

class TstFrontSpread : public QObject {
  Q_OBJECT
 private slots:
  // The Ukrainian settings make the decimal comma and the Ukrainian mark words the defaults the
  // expectations below rely on.
  void initTestCase() { UseUkrainianTestEnvironment(); }

  // Expected places are "text@L3" (left page, fourth row), "text@R-1" (right page, one row
  // above its first line); "!text" is a text that must not be drawn. The mark of every
  // subject's last part is checked on the same row in the mark column.
  void rows_data() {
    QTest::addColumn<QStringList>("subjects");
    QTest::addColumn<QStringList>("marks");
    QTest::addColumn<bool>("bottomRow");
    QTest::addColumn<bool>("topRow");
    QTest::addColumn<QStringList>("expected");

    // Fourteen numbered subjects; the rows below take slices of the list or replace single entries
    // in it.
    const QStringList s14 = Numbered(QStringLiteral("Предмет %1"), 14);
    // The left page holds rows L0 to L11, which is twelve rows, so subject 13 is the first on the
    // right page.
    QTest::newRow("twelve subjects fill the left page, the thirteenth opens the right")
        << s14.mid(0, 13) << CycledMarks(13) << false << false
        << (QStringList{QStringLiteral("Предмет 1@L0"), QStringLiteral("Предмет 7@L6"),
                        QStringLiteral("Предмет 12@L11"), QStringLiteral("Предмет 13@R0")});

    // Entry 1 becomes a two-part name, so it uses L1 and L2. Subject 11 then ends up on L11 and
    // subject 12 moves to R0.
    QStringList star = s14.mid(0, 13);
    star[1] = QStringLiteral("Українська*література");
    QTest::newRow("a subject with * takes two rows, the left page holds one fewer")
        << star << CycledMarks(13) << false << false
        << (QStringList{QStringLiteral("Предмет 1@L0"), QStringLiteral("Українська@L1"),
                        QStringLiteral("література@L2"), QStringLiteral("Предмет 3@L3"),
                        QStringLiteral("Предмет 11@L11"), QStringLiteral("Предмет 12@R0"),
                        QStringLiteral("Предмет 13@R1")});

    // Entry 11 is the twelfth subject and starts on L11. Its second part goes to L12, below the
    // left page's last line, instead of moving to the right page; subject 13 still opens R0.
    QStringList lastStar = s14.mid(0, 13);
    lastStar[11] = QStringLiteral("Основи*здоров'я");
    QTest::newRow("a subject started on the last left row runs below it")
        << lastStar << CycledMarks(13) << false << false
        << (QStringList{QStringLiteral("Основи@L11"), QStringLiteral("здоров'я@L12"),
                        QStringLiteral("Предмет 13@R0")});

    // The fourth subject has no mark, so it is skipped. Subject 5 moves up to L3, and the 13
    // remaining rows end with subject 14 on R0.
    QStringList gapMarks = CycledMarks(14);
    gapMarks[3] = QString();
    QTest::newRow("an empty mark between two subjects leaves no gap")
        << s14 << gapMarks << false << false
        << (QStringList{QStringLiteral("Предмет 3@L2"), QStringLiteral("!Предмет 4"),
                        QStringLiteral("Предмет 5@L3"), QStringLiteral("Предмет 13@L11"),
                        QStringLiteral("Предмет 14@R0")});

    // The first subject has a mark but no name, and it is dropped like a subject without a mark.
    QStringList noName = s14;
    noName[0] = QString();
    QTest::newRow("an empty subject name takes no row either")
        << noName << CycledMarks(14) << false << false
        << (QStringList{QStringLiteral("Предмет 2@L0"), QStringLiteral("Предмет 13@L11"),
                        QStringLiteral("Предмет 14@R0")});

    // With the bottom free place allowed, the left page takes a thirteenth row, L12, at 78 + 12 ×
    // 60/11 ≈ 143.5 mm.
    QTest::newRow("the free place at the bottom of the left page")
        << s14 << CycledMarks(14) << true << false
        << (QStringList{QStringLiteral("Предмет 12@L11"), QStringLiteral("Предмет 13@L12"),
                        QStringLiteral("Предмет 14@R0")});

    // With the top free place allowed, the right page starts at R-1, which is 17 − 5 = 12 mm.
    QTest::newRow("the free place at the top of the right page")
        << s14.mid(0, 13) << CycledMarks(13) << false << true
        << (QStringList{QStringLiteral("Предмет 12@L11"), QStringLiteral("Предмет 13@R-1")});

    QTest::newRow("both free places")
        << s14 << CycledMarks(14) << true << true
        << (QStringList{QStringLiteral("Предмет 13@L12"), QStringLiteral("Предмет 14@R-1")});

    const QStringList s30 = Numbered(QStringLiteral("Предмет %1"), 30);
    // Subjects past the twelfth on the right page keep the 5 mm pitch below its last line; subject
    // 25 at R12 lands at 17 + 12 × 5 = 77 mm.
    QTest::newRow("more than 24 marks run on downward at the right page's pitch")
        << s30 << CycledMarks(30) << false << false
        << (QStringList{QStringLiteral("Предмет 12@L11"), QStringLiteral("Предмет 13@R0"),
                        QStringLiteral("Предмет 24@R11"), QStringLiteral("Предмет 25@R12"),
                        QStringLiteral("Предмет 30@R17")});

    // Three empty marks give zero rows, so not even the subject names are drawn.
    QTest::newRow("no mark at all: no rows")
        << s14.mid(0, 3) << QStringList(3, QString()) << false << false
        << (QStringList{QStringLiteral("!Предмет 1"), QStringLiteral("!Предмет 2")});
  }

  // For each expected "text@L/Rn", the slot checks that the text is drawn exactly once, with the
  // indented X, its row's bottom and the subject font. It then checks that a mark word stands
  // beside it only when it is the last part of its subject.
  void rows() {
    QFETCH(QStringList, subjects);
    QFETCH(QStringList, marks);
    QFETCH(bool, bottomRow);
    QFETCH(bool, topRow);
    QFETCH(QStringList, expected);

    TFront f;
    f.In.SubjectNames = subjects;
    f.In.Pupil = Graduate(marks);
    f.In.mAllowDopBottomRow = bottomRow;
    f.In.mAllowDopTopRow = topRow;
    // The DPA block is switched off so that it draws nothing on the right page's rows that these
    // checks inspect.
    f.In.PartialPrint.acPrintDPAMarks = false;
    f.Compose();

    // Left rows run from 78 to 138 mm over eleven gaps and right rows from 17 to 72 mm, so a code
    // such as R3 becomes 17 + 3 × 5 = 32 mm.
    const double leftPitch = (138.0 - 78.0) / 11;
    const double rightPitch = (72.0 - 17.0) / 11;
    for (const QString& e : expected) {
      if (e.startsWith(QLatin1Char('!'))) {
        QVERIFY2(!FindText(f.Dev.Rec, e.mid(1)), qPrintable(e));
        continue;
      }
      const QString text = e.section(QLatin1Char('@'), 0, 0);
      const bool left = e.section(QLatin1Char('@'), 1).startsWith(QLatin1Char('L'));
      const int row = e.section(QLatin1Char('@'), 1).mid(1).toInt();
      // Negative rows work too: R-1 gives 17 − 5 = 12 mm.
      const double y = left ? 78.0 + row * leftPitch : 17.0 + row * rightPitch;
      const TLineId subj = left ? LeftFirstSubjLine : RightFirstSubjLine;
      const TLineId markCol = left ? LeftFirstMarkLine : RightFirstMarkLine;

      // Exactly one drawing is required, so a subject name printed twice or not at all fails here.
      const QList<TDrawnText> drawn = f.Dev.Rec.all(text);
      QVERIFY2(drawn.size() == 1, qPrintable(e + QStringLiteral(": drawn %1 times").arg(drawn.size())));
      const TDrawnText& t = drawn.first();
      // The second argument of X is the indent in millimetres; subject and mark texts start 1 mm
      // into their line.
      QCOMPARE(t.left(), f.X(subj, 1));
      // The one-pixel tolerance allows for rows built up from a single-precision pitch, as TextAt
      // explains.
      QVERIFY2(qAbs(t.bottom() - f.Y(y)) <= 1,
               qPrintable(QStringLiteral("%1: bottom %2, row at %3").arg(e).arg(t.bottom()).arg(f.Y(y))));
      QVERIFY(f.InFont(t, fcSubjMark));

      // The subject's mark stands on the row of its last part, in words; a part before a "*"
      // has no mark beside it.
      bool lastPart = false;
      // A subject matches when its name, or the part after its last "*", equals the checked text;
      // the mark is taken from the same index in marks.
      for (int i = 0; i < subjects.size(); ++i) {
        if (subjects[i].split(QLatin1Char('*')).last() != text) continue;
        lastPart = true;
        // The mark is looked up at the mark column on the subject text's own recorded bottom, so
        // it must share that row exactly.
        const TDrawnText* mark = TextAtPoint(f.Dev.Rec, f.X(markCol, 1), t.bottom());
        QVERIFY2(mark, qPrintable(e + QStringLiteral(": no mark on its row")));
        QCOMPARE(mark->text, MarkWord(f.In.MarkWords, marks[i]));
        QVERIFY(f.InFont(*mark, fcSubjMark));
      }
      // A first part such as "Українська" has no mark beside it.
      if (!lastPart) QVERIFY2(!TextAtPoint(f.Dev.Rec, f.X(markCol, 1), t.bottom()), qPrintable(e));
    }
  }

  // Marks with a trailing "." or "_" print the same word as the bare mark. "ЗВ" in capitals is
  // matched like "зв", and the exempt and not-attested words follow the pupil's gender. A mark
  // that has no entry in the table is printed as typed.
  void markWords_data() {
    QTest::addColumn<QString>("mark");
    QTest::addColumn<bool>("female");
    QTest::addColumn<QString>("printed");
    QTest::newRow("12") << QStringLiteral("12") << false << QStringLiteral("дванадцять");
    QTest::newRow("12.") << QStringLiteral("12.") << false << QStringLiteral("дванадцять");
    QTest::newRow("12_") << QStringLiteral("12_") << false << QStringLiteral("дванадцять");
    QTest::newRow("зар") << QStringLiteral("зар") << false << QStringLiteral("зараховано");
    QTest::newRow("no name of the table: as typed")
        << QStringLiteral("12 (дванадцять)") << false << QStringLiteral("12 (дванадцять)");
    QTest::newRow("exempt, male") << QStringLiteral("зв") << false << QStringLiteral("звільнений");
    QTest::newRow("exempt, female") << QStringLiteral("ЗВ") << true << QStringLiteral("звільнена");
    QTest::newRow("not attested, female") << QStringLiteral("на") << true << QStringLiteral("не атестована");
    QTest::newRow("not attested, male") << QStringLiteral("на") << false << QStringLiteral("не атестований");
  }

  void markWords() {
    QFETCH(QString, mark);
    QFETCH(bool, female);
    QFETCH(QString, printed);
    TFront f;
    // A single subject puts its mark on L0, so the mark column there holds the only mark word
    // drawn.
    f.In.SubjectNames = {QStringLiteral("Фізика")};
    f.In.Pupil = Graduate({mark}, female);
    f.Compose();
    const TDrawnText* subject = FindText(f.Dev.Rec, QStringLiteral("Фізика"));
    QVERIFY(subject);
    // The word is read at the mark column on the subject's recorded bottom.
    QCOMPARE(f.TextAt(f.X(LeftFirstMarkLine, 1), subject->bottom()), printed);
  }

  void fullName_data() {
    QTest::addColumn<QString>("fio");
    QTest::addColumn<TClassNum>("cls");
    QTest::addColumn<bool>("female");
    QTest::addColumn<QString>("line1");
    QTest::addColumn<QString>("line2");
    QTest::addColumn<int>("genderLine");
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QString>("dpaEnding");

    // The "_" in the surname becomes a space on the first line, and the rest of the name goes on
    // the second. The gender ending's line depends on the class.
    QTest::newRow("two-word surname, female, grade 9")
        << QStringLiteral("Петренко_Коваль Марія Іванівна") << cn9 << true
        << QStringLiteral("Петренко Коваль") << QStringLiteral("Марія Іванівна") << int(LeftGenderLine9)
        << QStringLiteral("ла") << QStringLiteral("ла");
    QTest::newRow("male, grade 11") << QStringLiteral("Іваненко Петро Петрович") << cn11 << false
                                    << QStringLiteral("Іваненко") << QStringLiteral("Петро Петрович")
                                    << int(LeftGenderLine11) << QStringLiteral("в") << QStringLiteral("ов");
    // cn11_Old uses the grade-9 gender line, but the male endings stay the same as for cn11.
    QTest::newRow("old grade-11 blank takes the grade-9 gender line")
        << QStringLiteral("Іваненко Петро Петрович") << cn11_Old << false << QStringLiteral("Іваненко")
        << QStringLiteral("Петро Петрович") << int(LeftGenderLine9) << QStringLiteral("в")
        << QStringLiteral("ов");
    // A single word fills the first line; the second line then draws nothing.
    QTest::newRow("one word: all of it on the first line")
        << QStringLiteral("Іваненко") << cn9 << true << QStringLiteral("Іваненко") << QString()
        << int(LeftGenderLine9) << QStringLiteral("ла") << QStringLiteral("ла");
    // Only the surname's "_" turns into a space; one after the first space stays as typed.
    QTest::newRow("_ kept after the first space")
        << QStringLiteral("Ляшко Анна_Марія Петрівна") << cn9 << true << QStringLiteral("Ляшко")
        << QStringLiteral("Анна_Марія Петрівна") << int(LeftGenderLine9) << QStringLiteral("ла")
        << QStringLiteral("ла");
  }

  // Besides the two name lines, the slot checks the gender ending on the class's line and only
  // there. It also checks the ending after the DPA block, the series and the number.
  void fullName() {
    QFETCH(QString, fio);
    QFETCH(TClassNum, cls);
    QFETCH(bool, female);
    QFETCH(QString, line1);
    QFETCH(QString, line2);
    QFETCH(int, genderLine);
    QFETCH(QString, ending);
    QFETCH(QString, dpaEnding);

    TFront f;
    f.In.CurrentClass = cls;
    f.In.SubjectNames = {QStringLiteral("Фізика")};
    f.In.DpaSubjectNames = {QStringLiteral("Математика")};
    f.In.HasDpaSubjects = true;
    TPupil p = Graduate({QStringLiteral("10")}, female);
    p.FIO = fio;
    p.DPA = {QStringLiteral("11")};
    p.bDpaWasEmpty = false;
    f.In.Pupil = p;
    f.Compose();

    // Both lines centred on NameCenterX: the cell's centre within half a pixel of it.
    const double centre = f.Layout.NameCenterX * double(f.Target.PixPerMM);
    const TDrawnText* first = FindText(f.Dev.Rec, line1);
    QVERIFY(first);
    QVERIFY2(qAbs(first->centreX() - centre) <= 0.5, qPrintable(QString::number(first->centreX())));
    QCOMPARE(first->bottom(), f.Y(Fio1Line));
    QVERIFY(f.InFont(*first, fcFIO));
    // When only one line is expected, no non-empty text may have its bottom on the second name
    // line.
    if (line2.isEmpty()) {
      for (const TDrawnText& t : f.Dev.Rec.texts)
        QVERIFY2(t.bottom() != f.Y(Fio2Line) || t.text.isEmpty(), qPrintable(t.text));
    } else {
      const TDrawnText* second = FindText(f.Dev.Rec, line2);
      QVERIFY(second);
      QVERIFY(qAbs(second->centreX() - centre) <= 0.5);
      QCOMPARE(second->bottom(), f.Y(Fio2Line));
      QVERIFY(f.InFont(*second, fcFIO));
    }

    // The ending of the verb the blank prints before it, in the school-name font.
    const TLineId gl = TLineId(genderLine);
    const TDrawnText* end = TextAtPoint(f.Dev.Rec, f.X(gl, 1), f.Y(gl));
    QVERIFY(end);
    QCOMPARE(end->text, ending);
    QVERIFY(f.InFont(*end, fcSchool));
    // The gender line of the other class must stay empty, so the ending is drawn only once.
    const TLineId otherGl = gl == LeftGenderLine9 ? LeftGenderLine11 : LeftGenderLine9;
    QVERIFY(!TextAtPoint(f.Dev.Rec, f.X(otherGl, 1), f.Y(otherGl)));

    // "Пройш..." after the DPA block.
    QCOMPARE(f.TextAt(f.X(RightGenderLine, 1), f.Y(RightGenderLine)), dpaEnding);

    // Series at X+1, number at X+3.
    QCOMPARE(f.TextAt(f.X(SeriaLine, 1), f.Y(SeriaLine)), QStringLiteral("АК"));
    // The number starts 3 mm into its line, unlike the series at 1 mm.
    QCOMPARE(f.TextAt(f.X(NumberLine, 3), f.Y(NumberLine)), QStringLiteral("123456"));
    QVERIFY(f.InFont(*FindText(f.Dev.Rec, QStringLiteral("АК")), fcSeriaNumb));
  }

  // cn11 takes the locative name and GodLine11; cn9 and cn11_Old take the accusative grade-9 name
  // and GodLine9. The last row hides the blank, which only turns off the extra-line markers.
  void schoolAndYear_data() {
    QTest::addColumn<TClassNum>("cls");
    QTest::addColumn<bool>("blankShown");
    QTest::addColumn<QString>("expectedLine1");
    QTest::addColumn<int>("yearLine");
    QTest::newRow("grade 9: accusative name")
        << cn9 << true << QStringLiteral("Київську гімназію") << int(GodLine9);
    QTest::newRow("grade 11: locative name")
        << cn11 << true << QStringLiteral("Київській гімназії") << int(GodLine11);
    QTest::newRow("old grade-11 blank: accusative name, grade-9 year line")
        << cn11_Old << true << QStringLiteral("Київську гімназію") << int(GodLine9);
    QTest::newRow("blank hidden: the extra-line markers stay hidden")
        << cn9 << false << QStringLiteral("Київську гімназію") << int(GodLine9);
  }

  void schoolAndYear() {
    QFETCH(TClassNum, cls);
    QFETCH(bool, blankShown);
    QFETCH(QString, expectedLine1);
    QFETCH(int, yearLine);

    TFront f;
    f.In.CurrentClass = cls;
    f.In.BlankShown = blankShown;
    f.In.GraduationYear = QStringLiteral("23");
    // Each school name has exactly one extra line filled, so the texts drawn are the two main
    // lines, the year and that one extra line.
    f.In.SchoolName9 = {QStringLiteral("Київську гімназію"), QStringLiteral("№ 1"), QStringLiteral("Верх 9"),
                        QString()};
    f.In.SchoolName11 = {QStringLiteral("Київській гімназії"), QStringLiteral("№ 1 ліцею"), QString(),
                         QStringLiteral("Низ 11")};
    // The pupil is left as the fixture made it, so these checks see only school and year output.
    f.Compose();  // no graduate: only the school and the year

    // Only cn11 takes SchoolName11; cn11_Old falls back to the grade-9 name like cn9.
    const bool grade11Name = cls == cn11;
    const TSchoolName& name = grade11Name ? f.In.SchoolName11 : f.In.SchoolName9;
    const double centre = f.Layout.NameCenterX * double(f.Target.PixPerMM);
    const TDrawnText* l1 = FindText(f.Dev.Rec, expectedLine1);
    QVERIFY(l1);
    QCOMPARE(l1->bottom(), f.Y(School1Line));
    QVERIFY(qAbs(l1->centreX() - centre) <= 0.5);
    QVERIFY(f.InFont(*l1, fcSchool));
    const TDrawnText* l2 = FindText(f.Dev.Rec, name.Line2);
    QVERIFY(l2);
    QCOMPARE(l2->bottom(), f.Y(School2Line));

    // The year one millimetre into its line, the extra lines without an indent.
    QCOMPARE(f.TextAt(f.X(TLineId(yearLine), 1), f.Y(TLineId(yearLine))), QStringLiteral("23"));
    QVERIFY(f.InFont(*FindText(f.Dev.Rec, QStringLiteral("23")), fcSchool));
    // The extra lines are read with no indent; the empty one returns "", which TextAt also gives
    // when nothing is drawn.
    QCOMPARE(f.TextAt(f.X(SchoolTopDopLine), f.Y(SchoolTopDopLine)), name.LineTop);
    QCOMPARE(f.TextAt(f.X(SchoolLowDopLine), f.Y(SchoolLowDopLine)), name.LineDown);
    // The name of the other class must not appear anywhere.
    QVERIFY(!FindText(f.Dev.Rec, grade11Name ? f.In.SchoolName9.Line1 : f.In.SchoolName11.Line1));

    // The markers are always set by this composition; each flag is true only when the blank is
    // shown and that extra line has text.
    QVERIFY(f.Result.SchoolDopMarkers.has_value());
    QCOMPARE(f.Result.SchoolDopMarkers->Top, blankShown && !name.LineTop.isEmpty());
    QCOMPARE(f.Result.SchoolDopMarkers->Low, blankShown && !name.LineDown.isEmpty());
    // Nothing of a graduate without one (an empty extra line draws nothing); the DPA state and
    // the hint stay as they were.
    QVERIFY(!f.Result.PreviewHint.has_value());
    // DpaState comes back as dsMark when no DPA block is composed.
    QCOMPARE(f.Result.DpaState, dsMark);
    // Four texts in all: the two name lines, the year and the single non-empty extra line.
    QCOMPARE(f.Dev.Rec.texts.size(), 4);
  }

  // Expected places: "text@D2" at the subject column on the third DPA row, "text@M0" at the mark
  // column on the first; "!text" must not be drawn.
  void dpa_data() {
    // wasEmpty means the sheet had no DPA entries. hasDpaSubjects means the sheet has DPA
    // headings. withMarks gives the pupil final marks. freeEnding is the option that shows the
    // gender ending for exempt and free-text results.
    QTest::addColumn<bool>("wasEmpty");
    QTest::addColumn<bool>("hasDpaSubjects");
    QTest::addColumn<bool>("withMarks");
    QTest::addColumn<QStringList>("dpa");
    QTest::addColumn<bool>("female");
    QTest::addColumn<bool>("freeEnding");
    QTest::addColumn<TDpaState>("state");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("ending");

    // Table marks print beside their DPA subject names, and the ending follows the pupil's gender
    // whatever the free-ending option says.
    QTest::newRow("marks from the table")
        << false << true << true << QStringList{"12", "10"} << true << true << dsMark
        << QStringList{"Українська мова@D0", "дванадцять@M0", "Математика@D1", "десять@M1"}
        << QStringLiteral("ла");
    QTest::newRow("table marks print the ending even without the option")
        << false << true << true << QStringList{"12"} << false << false << dsMark
        << QStringList{"дванадцять@M0"} << QStringLiteral("ов");
    QTest::newRow("exempt, male, ending on")
        << false << true << true << QStringList{"зв"} << false << true << dsExempt
        << QStringList{"Українська мова@D0", "звільнений@M0"} << QStringLiteral("ов");
    // With the option off, an exempt result prints no ending; the expected "" makes TextAt confirm
    // that the spot stays blank.
    QTest::newRow("exempt, female, ending off") << false << true << true << QStringList{"зв"} << true << false
                                                << dsExempt << QStringList{"звільнена@M0"} << QString();
    // The empty second entry skips Математика, and Історія України moves up to D1 with its mark.
    QTest::newRow("an empty entry leaves no gap")
        << false << true << true << QStringList{"12", "", "9"} << false << true << dsMark
        << QStringList{"Українська мова@D0", "!Математика", "Історія України@D1", "дев'ять@M1"}
        << QStringLiteral("ов");
    // A free text is drawn at the subject column and covers the whole row, and no DPA subject name
    // is printed.
    QTest::newRow("free text runs across the row")
        << false << true << true << QStringList{"Звільнена наказом від 12.05"} << true << true << dsFreeText
        << QStringList{"Звільнена наказом від 12.05@D0", "!Українська мова"} << QStringLiteral("ла");
    QTest::newRow("free text, ending off")
        << false << true << true << QStringList{"Звільнений наказом"} << false << false << dsFreeText
        << QStringList{"Звільнений наказом@D0"} << QString();
    // The state follows the last non-empty entry. "11" makes it dsMark even though the first
    // entry, "Причина", is printed as is at D0.
    QTest::newRow("the last non-empty entry decides")
        << false << true << true << QStringList{"Причина", "11"} << false << false << dsMark
        << QStringList{"Причина@D0", "одинадцять@M1"} << QStringLiteral("ов");
    // No sheet entries and nothing typed leave the state dsNotFilled; nothing is drawn and the
    // ending spot stays empty.
    QTest::newRow("nothing in the sheet and nothing typed")
        << true << true << true << QStringList{} << true << false << dsNotFilled << QStringList{}
        << QString();
    // Typed lines print one row per non-empty entry, split at "*", and their marks are never
    // turned into words.
    QTest::newRow("typed lines, split at *, no table lookup")
        << true << true << true << QStringList{"Математика - 12", "", "Історія*України - зв"} << false << true
        << dsTypedLines
        << QStringList{"Математика - 12@D0", "Історія@D1", "України - зв@D2", "!дванадцять", "!звільнений"}
        << QStringLiteral("ов");
    // Without final marks, the DPA entries are printed as raw typed lines even though the sheet
    // has DPA headings.
    QTest::newRow("no final mark at all: DPA marks as raw typed lines")
        << false << true << false << QStringList{"10", "зв"} << true << true << dsTypedLines
        << QStringList{"10@D0", "зв@D1", "!Українська мова", "!десять"} << QStringLiteral("ла");
    // Without DPA headings, the entries are likewise printed as typed lines.
    QTest::newRow("a sheet without DPA headings")
        << false << false << true << QStringList{"11"} << false << true << dsTypedLines
        << QStringList{"11@D0", "!одинадцять"} << QStringLiteral("ов");
  }

  void dpa() {
    QFETCH(bool, wasEmpty);
    QFETCH(bool, hasDpaSubjects);
    QFETCH(bool, withMarks);
    QFETCH(QStringList, dpa);
    QFETCH(bool, female);
    QFETCH(bool, freeEnding);
    QFETCH(TDpaState, state);
    QFETCH(QStringList, expected);
    QFETCH(QString, ending);

    TFront f;
    f.In.SubjectNames = Numbered(QStringLiteral("Предмет %1"), 5);
    f.In.DpaSubjectNames = {QStringLiteral("Українська мова"), QStringLiteral("Математика"),
                            QStringLiteral("Історія України")};
    f.In.HasDpaSubjects = hasDpaSubjects;
    f.In.acShowDpaFreeGenderEnding = freeEnding;
    // Subject marks are switched off so that a subject's mark word cannot be confused with a DPA
    // mark word, either in FindText or in a "!" check.
    f.In.PartialPrint.acPrintMarks = false;
    // The incoming state is always different from the expected one, so a pass proves that this
    // composition set it.
    f.In.DpaState = state == dsMark ? dsNotFilled : dsMark;  // whatever the last page left
    TPupil p = Graduate(withMarks ? CycledMarks(5) : QStringList(5, QString()), female);
    p.DPA = dpa;
    p.bDpaWasEmpty = wasEmpty;
    f.In.Pupil = p;
    f.Compose();

    QCOMPARE(f.Result.DpaState, state);
    QVERIFY(f.Result.PreviewHint.has_value());
    // The hint is always set while the DPA block is composed. It holds DpaEntryHint only when the
    // sheet was empty and is an empty string otherwise.
    QCOMPARE(*f.Result.PreviewHint, wasEmpty ? DpaEntryHint() : QString());

    // DPA rows start at 110 mm with (138 − 110) / 5 = 5.6 mm between them, so D2 is at 121.2 mm.
    const double pitch = (138.0 - 110.0) / 5;
    for (const QString& e : expected) {
      if (e.startsWith(QLatin1Char('!'))) {
        QVERIFY2(!FindText(f.Dev.Rec, e.mid(1)), qPrintable(e));
        continue;
      }
      const QString text = e.section(QLatin1Char('@'), 0, 0);
      const QString where = e.section(QLatin1Char('@'), 1);
      const int row = where.mid(1).toInt();
      const TLineId column = where.startsWith(QLatin1Char('D')) ? RightFirstSubjLine : RightFirstMarkLine;
      QCOMPARE(f.TextAt(f.X(column, 1), f.Y(110.0 + row * pitch)), text);
      QVERIFY(f.InFont(*FindText(f.Dev.Rec, text), fcSubjMark));
    }
    // Nothing at the mark column when a free text runs across.
    if (state == dsFreeText)
      for (const TDrawnText& t : f.Dev.Rec.texts)
        QVERIFY2(t.left() != f.X(RightFirstMarkLine, 1), qPrintable(t.text));

    // An empty expected ending means no text may stand at the ending's spot.
    QCOMPARE(f.TextAt(f.X(RightGenderLine, 1), f.Y(RightGenderLine)), ending);
    if (!ending.isEmpty())
      QVERIFY(f.InFont(*TextAtPoint(f.Dev.Rec, f.X(RightGenderLine, 1), f.Y(RightGenderLine)), fcSubjMark));
  }

  // The state lives on from one page to the next and changes only while the DPA block is composed.
  void dpaStateUnchangedWithoutTheBlock() {
    // DPA printing is off, so the state must keep its incoming dsExempt. No hint is produced, and
    // neither the DPA name nor the ending is drawn.
    TFront f;
    f.In.DpaSubjectNames = {QStringLiteral("Математика")};
    f.In.SubjectNames = {QStringLiteral("Фізика")};
    f.In.HasDpaSubjects = true;
    f.In.DpaState = dsExempt;
    f.In.acShowDpaFreeGenderEnding = false;
    f.In.PartialPrint.acPrintDPAMarks = false;
    TPupil p = Graduate({QStringLiteral("10")});
    p.DPA = {QStringLiteral("12")};
    p.bDpaWasEmpty = false;
    f.In.Pupil = p;
    f.Compose();
    QCOMPARE(f.Result.DpaState, dsExempt);
    QVERIFY(!f.Result.PreviewHint.has_value());
    QVERIFY(!FindText(f.Dev.Rec, QStringLiteral("Математика")));
    QVERIFY(!TextAtPoint(f.Dev.Rec, f.X(RightGenderLine, 1), f.Y(RightGenderLine)));
  }

  // Expected places: "text@A0" at the label column (no indent) on the average row, "text@V0" at
  // the value column (1 mm in); A-1 and V-1 one DPA pitch above.
  void average_data() {
    // dpaRows sets how many DPA subjects and entries there are. rowY is the millimetre Y of the
    // average row, and A-1 or V-1 lies one 5.6 mm pitch above it.
    QTest::addColumn<TClassNum>("cls");
    QTest::addColumn<QString>("boxes");  // "9", "12", "200", "2rows" among them
    QTest::addColumn<QString>("avg12");
    QTest::addColumn<QString>("avg200");
    QTest::addColumn<int>("dpaRows");
    QTest::addColumn<double>("rowY");
    QTest::addColumn<QStringList>("expected");

    // Grade 9 shows the average only when box "9" is on; its one-row form puts the value at the
    // value column.
    QTest::newRow("grade 9") << cn9 << "9"
                             << "10,5"
                             << "" << 2 << 138.0 << QStringList{kAvgLabel + "@A0", "10,5@V0"};
    // For grade 9, boxes "12" and "200" mean nothing, so no average is drawn.
    QTest::newRow("grade 9, box off") << cn9 << "12 200"
                                      << "10,5"
                                      << "187,25" << 2 << 138.0 << QStringList{"!" + kAvgLabel, "!10,5"};
    // Grade 11 in one row joins both averages: 187.25 to five significant digits gives "187,3",
    // followed by "б.".
    QTest::newRow("grade 11, one row")
        << cn11 << "12 200"
        << "10,5"
        << "187,25" << 2 << 138.0 << QStringList{kAvgLabel + "@A0", "10,5 – 187,3 б.@V0"};
    // The two-row form ends the label with a space at A-1, puts "– 10,5" beside it and writes the
    // whole 200-point sentence across A0.
    QTest::newRow("grade 11, two rows")
        << cn11 << "12 200 2rows"
        << "10,5"
        << "187,25" << 2 << 138.0
        << QStringList{kAvgLabel + " @A-1", "– 10,5@V-1", "Середній бал за 200-бальною шкалою – 187,3@A0"};
    // Whole numbers keep one decimal: "9" gives "9,0" and "150" gives "150,0".
    QTest::newRow("old grade-11 blank, two rows")
        << cn11_Old << "12 200 2rows"
        << "9"
        << "150" << 2 << 138.0
        << QStringList{kAvgLabel + " @A-1", "– 9,0@V-1", "Середній бал за 200-бальною шкалою – 150,0@A0"};
    // Without box "200", the two-row option falls back to the one-row form with the 12-point value
    // alone.
    QTest::newRow("grade 11 without the 200-point box")
        << cn11 << "12 2rows"
        << "10,5"
        << "187,25" << 2 << 138.0 << QStringList{kAvgLabel + "@A0", "10,5@V0"};
    // A 200-point value that is not a number is treated as if the box were off.
    QTest::newRow("200-point average not a number")
        << cn11 << "12 200"
        << "10,5"
        << "—" << 2 << 138.0 << QStringList{kAvgLabel + "@A0", "10,5@V0"};
    QTest::newRow("grade 11 ignores the grade-9 box") << cn11 << "9"
                                                      << "10,5"
                                                      << "" << 2 << 138.0 << QStringList{"!" + kAvgLabel};
    // An average that is not a number, or one that is zero, prints neither the label nor a value.
    QTest::newRow("not a number prints nothing") << cn9 << "9"
                                                 << "відмінно"
                                                 << "" << 2 << 138.0 << QStringList{"!" + kAvgLabel};
    QTest::newRow("zero prints nothing") << cn9 << "9"
                                         << "0"
                                         << "" << 2 << 138.0 << QStringList{"!" + kAvgLabel};
    // 9.96 rounded to three significant digits carries over to "10,0".
    QTest::newRow("three significant digits") << cn9 << "9"
                                              << "9,96"
                                              << "" << 2 << 138.0 << QStringList{"10,0@V0"};
    // Six DPA rows end at 110 + 5 × 5.6 = 138 mm, so the average row moves one pitch down to 143.6
    // mm.
    QTest::newRow("six DPA rows push the average below them")
        << cn9 << "9"
        << "11,25"
        << "" << 6 << 143.6 << QStringList{kAvgLabel + "@A0", "11,3@V0"};
  }

  void average() {
    QFETCH(TClassNum, cls);
    QFETCH(QString, boxes);
    QFETCH(QString, avg12);
    QFETCH(QString, avg200);
    QFETCH(int, dpaRows);
    QFETCH(double, rowY);
    QFETCH(QStringList, expected);

    TFront f;
    f.In.CurrentClass = cls;
    // The boxes string names the switched-on options, separated by spaces.
    const QStringList on = boxes.split(QLatin1Char(' '));
    f.In.cbShowAvg9 = on.contains(QStringLiteral("9"));
    f.In.cbShowAvg12 = on.contains(QStringLiteral("12"));
    f.In.cbShowAvg200 = on.contains(QStringLiteral("200"));
    f.In.ac2RowsAvg = on.contains(QStringLiteral("2rows"));
    f.In.SubjectNames = Numbered(QStringLiteral("Предмет %1"), 10);
    f.In.DpaSubjectNames = Numbered(QStringLiteral("ДПА %1"), dpaRows);
    f.In.HasDpaSubjects = true;
    TPupil p = Graduate(CycledMarks(10));
    // Every DPA entry is "10", so all DPA rows hold sheet marks.
    p.DPA = QStringList(dpaRows, QStringLiteral("10"));
    p.bDpaWasEmpty = false;
    p.Average12 = avg12;
    p.Average200 = avg200;
    f.In.Pupil = p;
    f.Compose();

    const double pitch = (138.0 - 110.0) / 5;
    for (const QString& e : expected) {
      if (e.startsWith(QLatin1Char('!'))) {
        QVERIFY2(!FindText(f.Dev.Rec, e.mid(1)), qPrintable(e));
        continue;
      }
      const QString text = e.section(QLatin1Char('@'), 0, 0);
      const QString where = e.section(QLatin1Char('@'), 1);
      const int row = where.mid(1).toInt();
      // Label texts start at the subject column's X with no indent; values start 1 mm into the
      // mark column.
      const int x = where.startsWith(QLatin1Char('A')) ? f.X(RightFirstSubjLine) : f.X(RightFirstMarkLine, 1);
      QCOMPARE(f.TextAt(x, f.Y(rowY + row * pitch)), text);
      QVERIFY(f.InFont(*FindText(f.Dev.Rec, text), fcSubjMark));
    }
  }

  // The two-row average puts its first row one pitch above the average row. Where a DPA row
  // stands there (the DPA rows reach the left page's last row or below it) the average takes
  // the one-row form instead; no text in the lower half of the right page is drawn over another.
  void twoRowAverageNeverOverADpaRow_data() {
    // dpaPrinted switches the DPA group's printing; twoRows is whether the two-row average is
    // expected.
    QTest::addColumn<bool>("typed");      // the DPA entries are typed lines, not sheet marks
    QTest::addColumn<QStringList>("dpa");
    QTest::addColumn<bool>("dpaPrinted");
    QTest::addColumn<bool>("twoRows");
    const QString ten = QStringLiteral("10");
    // Four rows end at 110 + 3 × 5.6 = 126.8 mm, which leaves 132.4 mm, the row above the average,
    // free for the two-row form.
    QTest::newRow("four rows: the row above is free") << false << QStringList(4, ten) << true << true;
    // The fifth row sits at 110 + 4 × 5.6 = 132.4 mm, exactly where the two-row form would start,
    // so the one-row form is used.
    QTest::newRow("five rows end above the average row") << false << QStringList(5, ten) << true << false;
    QTest::newRow("six rows reach below the last line") << false << QStringList(6, ten) << true << false;
    QTest::newRow("nine rows") << false << QStringList(9, ten) << true << false;
    QTest::newRow("typed lines, three") << true << QStringList{"Математика - 10", "Історія - 11", "Фізика - 9"}
                                        << true << true;
    // Four typed lines with one split at "*" make five rows, the same case as five sheet marks.
    QTest::newRow("typed lines, four and a split one")
        << true << QStringList{"А - 10", "Б - 11", "В*Г - 9", "Д - 8"} << true << false;
    QTest::newRow("typed lines, six") << true << QStringList(6, QStringLiteral("Предмет - 10")) << true << false;
    // Nothing typed means no DPA row at all, so the two-row form fits.
    QTest::newRow("nothing typed: no DPA row") << true << QStringList{} << true << true;
    // The DPA group is not printed, so its six rows do not block the two-row form.
    QTest::newRow("six rows, but the DPA group not printed") << false << QStringList(6, ten) << false << true;
  }
  void twoRowAverageNeverOverADpaRow() {
    QFETCH(bool, typed);
    QFETCH(QStringList, dpa);
    QFETCH(bool, dpaPrinted);
    QFETCH(bool, twoRows);
    TFront f;
    f.In.CurrentClass = cn11;
    // A chained assignment sets all three average options at once.
    f.In.cbShowAvg12 = f.In.cbShowAvg200 = f.In.ac2RowsAvg = true;
    f.In.PartialPrint.acPrintDPAMarks = dpaPrinted;
    f.In.SubjectNames = Numbered(QStringLiteral("Предмет %1"), 12);
    f.In.DpaSubjectNames = Numbered(QStringLiteral("ДПА %1"), 12);
    f.In.HasDpaSubjects = true;
    TPupil p = Graduate(CycledMarks(12));
    p.DPA = dpa;
    p.bDpaWasEmpty = typed;
    p.Average12 = QStringLiteral("10,5");
    p.Average200 = QStringLiteral("187,25");
    f.In.Pupil = p;
    f.Compose();

    const QString second = QStringLiteral("Середній бал за 200-бальною шкалою – 187,3");
    QCOMPARE(FindText(f.Dev.Rec, second) != nullptr, twoRows);
    QCOMPARE(FindText(f.Dev.Rec, QStringLiteral("10,5 – 187,3 б.")) != nullptr, !twoRows);
    // The label is drawn with a trailing space only in the two-row form.
    QVERIFY(FindText(f.Dev.Rec, twoRows ? kAvgLabel + QLatin1Char(' ') : kAvgLabel));

    // No two texts of the right page below the DPA block's first line share a row and a stretch of it.
    const double halfPitch = (f.Y(138.0) - f.Y(110.0)) / 10.0;
    QList<TDrawnText> lower;
    for (const TDrawnText& t : f.Dev.Rec.texts)
      if (t.left() >= f.X(RightFirstSubjLine) && t.bottom() > f.Y(110.0) - halfPitch) lower << t;
    // At least the average's own texts must be present, so the check cannot pass on an empty list.
    QVERIFY(lower.size() >= 2);
    for (int i = 0; i < lower.size(); ++i)
      for (int j = i + 1; j < lower.size(); ++j) {
        const TDrawnText& a = lower[i];
        const TDrawnText& b = lower[j];
        // Two texts clash when their bottoms are less than half a pitch apart and their horizontal
        // spans overlap.
        const bool sameRow = qAbs(a.bottom() - b.bottom()) < halfPitch;
        const bool sameStretch = a.left() < b.left() + b.width && b.left() < a.left() + a.width;
        QVERIFY2(!(sameRow && sameStretch), qPrintable(a.text + QStringLiteral(" / ") + b.text));
      }
  }

  // With only the DPA group printed, it keeps its font and the average its columns.
  void onlyTheDpaGroup() {
    TFront f;
    // Only the fifth flag is on; school, name, series and subject marks are off.
    f.In.PartialPrint = TPartialPrint{false, false, false, false, true, false, false, false, false};
    f.In.SchoolName9.Line1 = QStringLiteral("Гімназію");
    f.In.cbShowAvg9 = true;
    f.In.SubjectNames = {QStringLiteral("Фізика")};
    f.In.DpaSubjectNames = {QStringLiteral("Математика")};
    f.In.HasDpaSubjects = true;
    TPupil p = Graduate({QStringLiteral("10")});
    p.DPA = {QStringLiteral("12")};
    p.bDpaWasEmpty = false;
    p.Average12 = QStringLiteral("10,5");
    f.In.Pupil = p;
    f.Compose();

    // The order is fixed: the DPA subject, its mark word, the ending, then the label and the
    // value.
    QCOMPARE(f.Dev.Rec.strings(), (QStringList{QStringLiteral("Математика"), QStringLiteral("дванадцять"),
                                               QStringLiteral("ов"), kAvgLabel, QStringLiteral("10,5")}));
    for (const TDrawnText& t : f.Dev.Rec.texts) QVERIFY2(f.InFont(t, fcSubjMark), qPrintable(t.text));
    QCOMPARE(f.TextAt(f.X(RightFirstSubjLine), f.Y(138.0)), kAvgLabel);
    // The school group is off, so no markers are returned at all.
    QVERIFY(!f.Result.SchoolDopMarkers.has_value());
  }

  // Each print option leaves out its own group and nothing else.
  void partialPrint_data() {
    // The options array below gives the index order used by the data rows.
    QTest::addColumn<int>("option");  // index of the option switched off; -1 none
    QTest::addColumn<QStringList>("missing");
    const QStringList seria{"АК", "123456"};
    const QStringList fio{"Шевченко", "Тарас Григорович", "в"};
    const QStringList school{"23", "Київську гімназію", "№ 1"};
    const QStringList marks{"Фізика", "десять"};
    const QStringList dpa{"Математика", "дванадцять", "ов"};
    QTest::newRow("all on") << -1 << QStringList{};
    QTest::newRow("acPrintSeriaNumb") << 0 << seria;
    QTest::newRow("acPrintFIO") << 1 << fio;
    QTest::newRow("acPrintSchoolName") << 2 << school;
    QTest::newRow("acPrintMarks") << 3 << marks;
    QTest::newRow("acPrintDPAMarks") << 4 << dpa;
    // Index 5 clears acPrintFacults. The slot then replaces the whole struct with the first five
    // flags on and the rest off, so only back-side flags end up off.
    QTest::newRow("back-side options change nothing here") << 5 << QStringList{};
  }

  void partialPrint() {
    QFETCH(int, option);
    QFETCH(QStringList, missing);
    TFront f;
    // Pointers into In.PartialPrint, in the same order as the data rows' indices.
    bool* options[] = {&f.In.PartialPrint.acPrintSeriaNumb,  &f.In.PartialPrint.acPrintFIO,
                       &f.In.PartialPrint.acPrintSchoolName, &f.In.PartialPrint.acPrintMarks,
                       &f.In.PartialPrint.acPrintDPAMarks,   &f.In.PartialPrint.acPrintFacults};
    // An index of -1 leaves every flag as the fixture set it.
    if (option >= 0) *options[option] = false;
    if (option == 5)
      f.In.PartialPrint = TPartialPrint{true, true, true, true, true, false, false, false, false};
    f.In.GraduationYear = QStringLiteral("23");
    f.In.SchoolName9 = {QStringLiteral("Київську гімназію"), QStringLiteral("№ 1"), QString(), QString()};
    f.In.SubjectNames = {QStringLiteral("Фізика")};
    f.In.DpaSubjectNames = {QStringLiteral("Математика")};
    f.In.HasDpaSubjects = true;
    TPupil p = Graduate({QStringLiteral("10")});
    p.DPA = {QStringLiteral("12")};
    p.bDpaWasEmpty = false;
    f.In.Pupil = p;
    f.Compose();

    const QStringList all{
        "АК",  "123456", "Шевченко", "Тарас Григорович", "в",          "23", "Київську гімназію",
        "№ 1", "Фізика", "десять",   "Математика",       "дванадцять", "ов"};
    for (const QString& text : all)
      QVERIFY2(bool(FindText(f.Dev.Rec, text)) != missing.contains(text), qPrintable(text));
  }

  void formatAverage_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("text");
    // digits is the number of significant digits, and the result always keeps one decimal after a
    // comma.
    QTest::newRow("10.5") << 10.5 << 3 << QStringLiteral("10,5");
    QTest::newRow("187.25 to five digits") << 187.25 << 5 << QStringLiteral("187,3");
    // The value is rounded as its decimal digits read, half away from zero, so 10.45 gives "10,5".
    QTest::newRow("10.45 as typed, half away from zero") << 10.45 << 3 << QStringLiteral("10,5");
    QTest::newRow("10.44") << 10.44 << 3 << QStringLiteral("10,4");
    QTest::newRow("9.96 carries") << 9.96 << 3 << QStringLiteral("10,0");
    QTest::newRow("whole number") << 9.0 << 3 << QStringLiteral("9,0");
    // With three digits taken before the point, the decimal is still shown as 0: 123.45 gives
    // "123,0".
    QTest::newRow("three digits before the point") << 123.45 << 3 << QStringLiteral("123,0");
    // The result has no thousands separator: 1234.56 to five digits gives "1234,6".
    QTest::newRow("no group separator") << 1234.56 << 5 << QStringLiteral("1234,6");
    // Values below one keep their leading zero: 0.06 gives "0,1".
    QTest::newRow("below a tenth") << 0.06 << 3 << QStringLiteral("0,1");
  }

  void formatAverage() {
    QFETCH(double, value);
    QFETCH(int, digits);
    QFETCH(QString, text);
    QCOMPARE(FormatAverage(value, digits), text);
  }

  void averageValueReadsTheLocale() {
    // The default locale reads the decimal comma. Surrounding spaces are ignored, and text that is
    // not a number or an empty string gives 0.
    QCOMPARE(AverageValue(QStringLiteral("10,5")), 10.5);
    QCOMPARE(AverageValue(QStringLiteral(" 187,25 ")), 187.25);
    QCOMPARE(AverageValue(QStringLiteral("абв")), 0.0);
    QCOMPARE(AverageValue(QString()), 0.0);
    // An explicit locale switches the decimal sign, here to a point.
    QCOMPARE(AverageValue(QStringLiteral("10.5"), QLocale(QLocale::English)), 10.5);
  }

  // The same graduate composed for the preview and for a PDF printer of the blank's size: the
  // same items in the same order and fonts, each at the same place in millimetres; and the PDF
  // itself, read back, has every item where the printer-resolution recording put it.
  void oneCompositionTwoTargets() {
    TFront f;
    // This scale differs from the fixture's default, so the millimetre comparison cannot pass by
    // coinciding pixel values.
    f.Target.FitPreviewScale(148, 861);  // the panel of a maximised 1920 x 1080 window
    f.In.CurrentClass = cn11;
    f.In.GraduationYear = QStringLiteral("23");
    f.In.SchoolName11 = {QStringLiteral("Київській гімназії"), QStringLiteral("№ 1 імені Лесі Українки"),
                         QString(), QStringLiteral("Печерського району")};
    f.In.SubjectNames = Numbered(QStringLiteral("Предмет %1"), 20);
    // A two-part subject among twenty, so rows run onto the right page.
    f.In.SubjectNames[4] = QStringLiteral("Зарубіжна*література");
    f.In.DpaSubjectNames = Numbered(QStringLiteral("ДПА %1"), 6);
    f.In.HasDpaSubjects = true;
    f.In.cbShowAvg12 = f.In.cbShowAvg200 = f.In.ac2RowsAvg = true;
    TPupil p = Graduate(CycledMarks(20), true);
    p.FIO = QStringLiteral("Петренко_Коваль Марія Іванівна");
    p.DPA = {"12", "зв", "10", "11", "9", "8"};
    p.bDpaWasEmpty = false;
    p.Average12 = QStringLiteral("10,45");
    p.Average200 = QStringLiteral("181,25");
    f.In.Pupil = p;
    f.Compose();

    QTemporaryDir dir;
    // The same input is composed again on a printer target that writes the PDF. It is compared
    // with the preview recording already in Dev.Rec.
    const TTwoTargets both =
        ComposeOnTwoTargets(f.Dev.Rec, f.Target, dir.filePath(QStringLiteral("page.pdf")),
                            [&](TPageTarget& printer) { ComposeFrontSpread(printer, f.In); });
    // The paper must come out as 210 × 148 mm.
    QCOMPARE(both.PaperMm, QSizeF(210, 148));
    // More than sixty items on paper shows that the full spread was composed rather than a
    // fragment.
    QVERIFY(both.OnPaper.size() > 60);
    // These four are the centred texts: the two name lines and the two main school lines. They are
    // passed to Disagreements separately from the other items.
    const QStringList centred{QStringLiteral("Петренко Коваль"), QStringLiteral("Марія Іванівна"),
                              f.In.SchoolName11.Line1, f.In.SchoolName11.Line2};
    const QStringList apart = Disagreements(both, centred, f.Target);
    QVERIFY2(apart.isEmpty(), qPrintable(apart.join(QLatin1Char('\n'))));
    // Reading the PDF back depends on pdftotext; without it, only the comparison of the two
    // recordings runs.
    if (!both.Pdf) QSKIP("pdftotext is not installed");
    const QStringList missing = MissingFromPdf(both);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
  }
};

// QTEST_MAIN supplies main, which builds the application object and runs every private slot in
// turn.
QTEST_MAIN(TstFrontSpread)
#include "tst_frontspread.moc"
