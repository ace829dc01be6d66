// The back side (pages 1 and 4): each item is checked by where it lands on its layout line and
// in which category font, read back from a recording paint device.
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

#include "ComposeFixture.h"
#include "TestKit.h"
#include "compose/BackSide.h"
#include "compose/Fonts.h"
#include "compose/LayoutModel.h"
#include "compose/PageTarget.h"
#include "data/Wording.h"

namespace {
// Fixture for one back-side composition. The constructor sets inputs and layout so that lines and
// font categories can be told apart, Compose records what ComposeBackSide draws, and the helpers
// read positions back from Dev.Rec.
struct TBack : TComposeFixture {
  // Holds what ComposeBackSide returns; the tests read the extra-award marker from it.
  TBackResult Result;

  TBack() {
    In.Director = QStringLiteral("Коваленко О. П.");
    // 30 June 2023 is drawn as day 30, month червня and year 23, which emptyListDrawsHeadAndDate
    // expects.
    In.IssueDate = QDate(2023, 6, 30);
    // The smaller categories get sizes of their own, so a text in the wrong one shows.
    Fonts[fcFacults].setPointSize(10);
    Fonts[fcAwardSubj].setPointSize(9);
    // The grade-9 and grade-11 lines of the head and the number share a place by default; apart,
    // a text on the other class's line shows.
    Layout.SetX(Director11Line, 60);
    Layout.SetY(Director11Line, 109.0);
    Layout.SetX(RegNum11Line, 62);
    Layout.SetY(RegNum11Line, 124.0);
  }
  void Compose() {
    // Record captures the drawing into Dev.Rec while the lambda stores the result; each test
    // composes once, after setting In and Layout.
    Record([&] { Result = ComposeBackSide(Target, In); });
  }
  // The text whose cell starts at (x, y) exactly, or an empty string.
  QString TextAt(int x, int y) const {
    // Needs the exact start point, so a text shifted by a single device pixel counts as absent.
    const TDrawnText* t = TextAtPoint(Dev.Rec, x, y);
    return t ? t->text : QString();
  }
  // The text centred on a line: its cell's centre within half a pixel of X + L/2.
  bool CentredOn(const QString& text, TLineId id) const {
    const TDrawnText* t = FindText(Dev.Rec, text);
    const TLineGeom g = Layout.GetLineGeom(id);
    // Both centres are in device pixels: e.g. X 20 mm and L 40 mm give a line centre at 40 mm
    // times PixPerMM. The bottom must equal Y(id) exactly, with no tolerance.
    return t && qAbs(t->centreX() - (g.X + g.L / 2.0) * Target.PixPerMM) <= 0.5 && t->bottom() == Y(id);
  }
};

TPupil Graduate(bool female) {
  TPupil p;
  p.FIO = QStringLiteral("Шевченко Тарас Григорович");
  p.IsFemale = female;
  p.RegNum = QStringLiteral("117");
  // Index 2 is empty, so a gap among the electives is part of the default pupil.
  p.Facults = {QStringLiteral("Основи програмування"), QStringLiteral("Астрономія"), QString(),
               QStringLiteral("Креслення"), QStringLiteral("Етика")};
  p.Get = QStringLiteral("особливі");
  p.Medal = QStringLiteral("золотою");
  // A single award subject with no asterisk; tests that need several award lines replace Award.
  p.Award = QStringLiteral("української мови");
  return p;
}
}  // namespace

// Registers TClassNum with the meta-type system so that it can be a data column in
// awardsGrade11_data and be read with QFETCH.
Q_DECLARE_METATYPE(TClassNum)

class TstBackSide : public QObject {
  Q_OBJECT
 private slots:
  // Runs once before any test function, so every composition below uses the Ukrainian locale and
  // private folders.
  void initTestCase() { UseUkrainianTestEnvironment(); }

  // With nobody in the list only the head of the school and the date are drawn.
  void emptyListDrawsHeadAndDate() {
    TBack b;
    b.Compose();
    // The list is in drawing order: head of school first, then day, month and year.
    QCOMPARE(b.Dev.Rec.strings(), (QStringList{QStringLiteral("Коваленко О. П."), QStringLiteral("30"),
                                               QStringLiteral("червня"), QStringLiteral("23")}));
    QCOMPARE(b.TextAt(b.X(Director9Line, 1), b.Y(Director9Line)), b.In.Director);
    // Each drawn text must be in the back-side font category; the failure message names the
    // offending text.
    for (const TDrawnText& t : b.Dev.Rec.texts) QVERIFY2(b.InFont(t, fcBackSide), qPrintable(t.text));
    QVERIFY(!b.Result.DopAwardMarker.has_value());
  }

  void issueDate_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("year");
    // A day below 10 is padded to two digits, and only the last two digits of the year are drawn.
    QTest::newRow("1 September 2023")
        << QDate(2023, 9, 1) << QStringLiteral("01") << QStringLiteral("вересня") << QStringLiteral("23");
    QTest::newRow("31 December 2009")
        << QDate(2009, 12, 31) << QStringLiteral("31") << QStringLiteral("грудня") << QStringLiteral("09");
    // 2100 gives 00, so the year is cut to its last two digits rather than limited to a range.
    QTest::newRow("15 January 2100") << QDate(2100, 1, 15) << QStringLiteral("15") << QStringLiteral("січня")
                                     << QStringLiteral("00");
  }

  void issueDate() {
    QFETCH(QDate, date);
    QFETCH(QString, day);
    QFETCH(QString, month);
    QFETCH(QString, year);
    TBack b;
    b.In.IssueDate = date;
    b.Compose();
    // Day and month are checked as centred on their lines, and the year as starting at its line's
    // start point.
    QVERIFY(b.CentredOn(day, DayLine));
    QVERIFY(b.CentredOn(month, MonthLine));
    QCOMPARE(b.TextAt(b.X(YearLine, 1), b.Y(YearLine)), year);
    for (const QString& s : {day, month, year}) QVERIFY(b.InFont(*FindText(b.Dev.Rec, s), fcBackSide));
  }

  void electives_data() {
    QTest::addColumn<QStringList>("facults");
    QTest::addColumn<bool>("female");
    QTest::addColumn<QString>("ending");
    QTest::newRow("five, female") << QStringList{"Основи програмування", "Астрономія", "Логіка", "Креслення",
                                                 "Етика"}
                                  << true << QStringLiteral("ла");
    QTest::newRow("gaps, male") << QStringList{"Основи програмування", "", "Логіка", "", "Етика"} << false
                                << QStringLiteral("в");
    QTest::newRow("the first empty decides: no ending")
        << QStringList{"", "Астрономія", "", "", ""} << true << QString();
  }

  void electives() {
    QFETCH(QStringList, facults);
    QFETCH(bool, female);
    QFETCH(QString, ending);
    TBack b;
    // The check below expects the first elective at 29 mm; with the last at 53 mm, the five lines
    // are (53 - 29) / 4 = 6 mm apart.
    b.Layout.SetY(FacultLastYLine, 53.0);  // pitch 6 mm
    TPupil p = Graduate(female);
    // All five slots are overwritten from the row, so Graduate's own electives do not mix in.
    for (int i = 0; i < 5; ++i) p.Facults[size_t(i)] = facults[i];
    b.In.Pupil = p;
    b.Compose();
    for (int i = 0; i < 5; ++i) {
      // Empty slots draw nothing, but the others keep their own line; e.g. Етика stays at 29 + 4 *
      // 6 = 53 mm in the gaps row.
      if (facults[i].isEmpty()) continue;
      const TDrawnText* t = FindText(b.Dev.Rec, facults[i]);
      QVERIFY2(t, qPrintable(facults[i]));
      QCOMPARE(t->left(), b.X(FacultFirstLine, 1));
      QCOMPARE(t->bottom(), b.Y(29.0 + i * 6.0));
      QVERIFY(b.InFont(*t, fcFacults));
    }
    // An empty expected ending means that nothing may start at that point.
    QCOMPARE(b.TextAt(b.X(BackTopGenderLine, 1), b.Y(BackTopGenderLine)), ending);
    if (!ending.isEmpty())
      QVERIFY(
          b.InFont(*TextAtPoint(b.Dev.Rec, b.X(BackTopGenderLine, 1), b.Y(BackTopGenderLine)), fcBackSide));
  }

  // Grade 9: the ending of "одержа", the distinction and the honour-certificate subjects.
  void awardsGrade9_data() {
    QTest::addColumn<bool>("female");
    QTest::addColumn<QString>("get");
    QTest::addColumn<QString>("award");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("getEnding");
    QTest::addColumn<QString>("awardEnding");
    // Two asterisks split the award into three subject lines.
    QTest::newRow("female, two * give three lines")
        << true << QStringLiteral("свідоцтво з відзнакою")
        << QStringLiteral("української мови*історії*математики")
        << QStringList{"української мови", "історії", "математики"} << QStringLiteral("ла")
        << QStringLiteral("а");
    QTest::newRow("male, one line") << false << QStringLiteral("свідоцтво з відзнакою")
                                    << QStringLiteral("фізики") << QStringList{"фізики"}
                                    << QStringLiteral("в") << QStringLiteral("ий");
    // With neither distinction nor award, no ending and no marker are expected.
    QTest::newRow("nothing earned") << false << QString() << QString() << QStringList{} << QString()
                                    << QString();
  }

  void awardsGrade9() {
    QFETCH(bool, female);
    QFETCH(QString, get);
    QFETCH(QString, award);
    QFETCH(QStringList, lines);
    QFETCH(QString, getEnding);
    QFETCH(QString, awardEnding);
    TBack b;
    b.Layout.SetX(DopAwardLine, 20);
    b.Layout.SetY(DopAwardLine, 83.0);  // a step of 6 mm below AwardLine
    TPupil p = Graduate(female);
    p.Get = get;
    p.Award = award;
    b.In.Pupil = p;
    b.Compose();

    // Get1Line holds the gender ending, and Get2Line holds the distinction text itself.
    QCOMPARE(b.TextAt(b.X(Get1Line, 1), b.Y(Get1Line)), getEnding);
    QCOMPARE(b.TextAt(b.X(Get2Line, 1), b.Y(Get2Line)), get);
    if (!get.isEmpty()) QVERIFY(b.InFont(*FindText(b.Dev.Rec, get), fcBackSide));
    for (int i = 0; i < lines.size(); ++i) {
      const TDrawnText* t = FindText(b.Dev.Rec, lines[i]);
      QVERIFY2(t, qPrintable(lines[i]));
      QCOMPARE(t->left(), i == 0 ? b.X(AwardLine, 1) : b.X(DopAwardLine, 1));
      // AwardLine sits at 77 mm, so the lines fall at 77, 83 and 89 mm; the first starts at
      // AwardLine's X, later ones at DopAwardLine's X.
      QCOMPARE(t->bottom(), b.Y(77.0 + i * 6.0));
      QVERIFY(b.InFont(*t, fcAwardSubj));
    }
    QCOMPARE(b.TextAt(b.X(Back9LowerGenderLine, 1), b.Y(Back9LowerGenderLine)), awardEnding);
    if (!awardEnding.isEmpty()) {
      QVERIFY(b.InFont(*TextAtPoint(b.Dev.Rec, b.X(Back9LowerGenderLine, 1), b.Y(Back9LowerGenderLine)),
                       fcAwardSubj));
      QVERIFY(b.Result.DopAwardMarker.has_value());
      QCOMPARE(b.Result.DopAwardMarker->Line, DopAwardLine);
      // The marker comes back whenever there is an award, but it is visible only when the award
      // runs onto a second line.
      QCOMPARE(b.Result.DopAwardMarker->Visible, lines.size() > 1);
    } else {
      QVERIFY(!b.Result.DopAwardMarker.has_value());
    }
    // Nothing on the grade-11 lines, and the registration number after the award in its own font.
    QVERIFY(!FindText(b.Dev.Rec, p.Medal));
    QCOMPARE(b.TextAt(b.X(RegNum9Line, 1), b.Y(RegNum9Line)), QStringLiteral("117"));
    QVERIFY(b.InFont(*FindText(b.Dev.Rec, QStringLiteral("117")), fcBackSide));
  }

  void awardsGrade11_data() {
    QTest::addColumn<TClassNum>("cls");
    QTest::addColumn<bool>("female");
    QTest::addColumn<QString>("medal");
    QTest::addColumn<bool>("medalEnding");
    QTest::addColumn<QString>("expectedEnding");
    // medalEnding feeds acShowMedalGenderEnding; a female pupil expects а and a male one ий.
    QTest::newRow("medal, female") << cn11 << true << QStringLiteral("золотою") << true
                                   << QStringLiteral("а");
    QTest::newRow("medal, male") << cn11 << false << QStringLiteral("срібною") << true
                                 << QStringLiteral("ий");
    QTest::newRow("medal, ending switched off")
        << cn11 << true << QStringLiteral("золотою") << false << QString();
    QTest::newRow("no medal: no ending") << cn11 << false << QString() << true << QString();
    // cn11_Old is expected to use the same grade-11 lines and ending as cn11.
    QTest::newRow("old blank uses the grade-11 lines")
        << cn11_Old << true << QStringLiteral("золотою") << true << QStringLiteral("а");
  }

  void awardsGrade11() {
    QFETCH(TClassNum, cls);
    QFETCH(bool, female);
    QFETCH(QString, medal);
    QFETCH(bool, medalEnding);
    QFETCH(QString, expectedEnding);
    TBack b;
    b.In.CurrentClass = cls;
    b.In.acShowMedalGenderEnding = medalEnding;
    TPupil p = Graduate(female);
    p.Medal = medal;
    // Two subjects, so the second one goes on the continuation line and the marker is visible.
    p.Award = QStringLiteral("української мови*історії України");
    b.In.Pupil = p;
    b.Compose();

    QCOMPARE(b.TextAt(b.X(Director11Line, 1), b.Y(Director11Line)), b.In.Director);
    QCOMPARE(b.TextAt(b.X(ZaLine, 1), b.Y(ZaLine)), p.Get);
    // The medal ending depends on the row, while the award ending below is drawn in every row
    // because there is always an award.
    QCOMPARE(b.TextAt(b.X(MedalluGenderLine, 1), b.Y(MedalluGenderLine)), expectedEnding);
    if (!medal.isEmpty()) {
      QVERIFY(b.CentredOn(medal, MedalluLine));
      QVERIFY(b.InFont(*FindText(b.Dev.Rec, medal), fcBackSide));
    }
    // Award lines from Award11Line, continued at DopAward11Line one step lower.
    const double step = b.Layout.Y(DopAward11Line) - b.Layout.Y(Award11Line);
    QCOMPARE(b.TextAt(b.X(Award11Line, 1), b.Y(Award11Line)), QStringLiteral("української мови"));
    QCOMPARE(b.TextAt(b.X(DopAward11Line, 1), b.Y(b.Layout.Y(Award11Line) + step)),
             QStringLiteral("історії України"));
    QCOMPARE(b.TextAt(b.X(Back11LowerGenderLine, 1), b.Y(Back11LowerGenderLine)),
             female ? QStringLiteral("а") : QStringLiteral("ий"));
    QVERIFY(b.Result.DopAwardMarker.has_value());
    QCOMPARE(b.Result.DopAwardMarker->Line, DopAward11Line);
    QVERIFY(b.Result.DopAwardMarker->Visible);
    QCOMPARE(b.TextAt(b.X(RegNum11Line, 1), b.Y(RegNum11Line)), QStringLiteral("117"));
    // Nothing at the grade-9 places.
    for (TLineId id : {Director9Line, Get1Line, Get2Line, AwardLine, RegNum9Line})
      QVERIFY2(!TextAtPoint(b.Dev.Rec, b.X(id, 1), b.Y(id)), qPrintable(TLayoutModel::Name(id)));
  }

  // Each back-side option leaves out its own group and nothing else.
  void partialPrint_data() {
    QTest::addColumn<int>("option");  // 0 facults, 1 awards, 2 chief, 3 date and number; -1 none
    QTest::addColumn<QStringList>("missing");
    QTest::newRow("all on") << -1 << QStringList{};
    QTest::newRow("acPrintFacults") << 0 << QStringList{"Основи програмування", "Етика"};
    QTest::newRow("acPrintAwards") << 1 << QStringList{"особливі", "ий", "української мови", "історії"};
    QTest::newRow("acPrintChief") << 2 << QStringList{"Коваленко О. П."};
    QTest::newRow("acPrintDateRegNum") << 3 << QStringList{"30", "червня", "23", "117"};
    // Option 4 lies outside the 0..3 range of the pointer array below and replaces the whole
    // TPartialPrint instead.
    QTest::newRow("front options change nothing here") << 4 << QStringList{};
  }

  void partialPrint() {
    QFETCH(int, option);
    QFETCH(QStringList, missing);
    TBack b;
    TPartialPrint& pp = b.In.PartialPrint;
    bool* options[] = {&pp.acPrintFacults, &pp.acPrintAwards, &pp.acPrintChief, &pp.acPrintDateRegNum};
    if (option >= 0 && option < 4) *options[option] = false;
    // The aggregate sets its first five fields to false and the remaining four to true; the row
    // expects every back-side text still drawn.
    if (option == 4) pp = TPartialPrint{false, false, false, false, false, true, true, true, true};
    TPupil p = Graduate(false);
    // The award is cut to two subjects so that the missing lists can name both.
    p.Award = QStringLiteral("української мови*історії");
    b.In.Pupil = p;
    b.Compose();
    const QStringList all{"Основи програмування",
                          "Етика",
                          "особливі",
                          "ий",
                          "української мови",
                          "історії",
                          "Коваленко О. П.",
                          "30",
                          "червня",
                          "23",
                          "117"};
    for (const QString& text : all)
      QVERIFY2(bool(FindText(b.Dev.Rec, text)) != missing.contains(text), qPrintable(text));
    // Only switching off awards removes the marker; every other option leaves it in place.
    QCOMPARE(b.Result.DopAwardMarker.has_value(), option != 1);
    // The endings go with their groups.
    QCOMPARE(bool(TextAtPoint(b.Dev.Rec, b.X(BackTopGenderLine, 1), b.Y(BackTopGenderLine))), option != 0);
    QCOMPARE(bool(TextAtPoint(b.Dev.Rec, b.X(Get1Line, 1), b.Y(Get1Line))), option != 1);
  }

  // The same back side composed for the preview and for a PDF printer of the blank's size.
  void oneCompositionTwoTargets() {
    TBack b;
    // The preview is fitted before composing, so the recorded texts are the preview's, which are
    // compared below with the printer's.
    b.Target.FitPreviewScale(148, 861);
    b.In.CurrentClass = cn11;
    b.In.IssueDate = QDate(2023, 9, 1);
    TPupil p = Graduate(true);
    p.Award = QStringLiteral("української мови*історії України*математики");
    b.In.Pupil = p;
    b.Compose();

    QTemporaryDir dir;
    // The same input is composed a second time on the printer target that ComposeOnTwoTargets
    // supplies, writing back.pdf in the temporary folder.
    const TTwoTargets both =
        ComposeOnTwoTargets(b.Dev.Rec, b.Target, dir.filePath(QStringLiteral("back.pdf")),
                            [&](TPageTarget& printer) { ComposeBackSide(printer, b.In); });
    // The paper is 210 by 148 mm, which is A5 in landscape.
    QCOMPARE(both.PaperMm, QSizeF(210, 148));
    // At least 15 texts must reach the paper, so an almost empty page cannot pass.
    QVERIFY(both.OnPaper.size() >= 15);
    const QStringList apart =
        Disagreements(both, {QStringLiteral("01"), QStringLiteral("вересня"), p.Medal}, b.Target);
    QVERIFY2(apart.isEmpty(), qPrintable(apart.join(QLatin1Char('\n'))));
    // The skip comes after the target comparison, so that part still runs without pdftotext.
    if (!both.Pdf) QSKIP("pdftotext is not installed");
    const QStringList missing = MissingFromPdf(both);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
  }
};

QTEST_MAIN(TstBackSide)
#include "tst_backside.moc"
