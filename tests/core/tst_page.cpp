// The page on the main window: the DPA entry box opened and closed by clicks on the page, what
// becomes of its lines when the side flips or another graduate is selected, the page's options
// redrawing it, and the markers and hint the composition decides on.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include "TestWindow.h"
#include "TestKit.h"
#include "compose/FrontSpread.h"
#include "core/frmMain.h"
#include "layout/ImgLine.h"
#include "layout/PreviewLayers.h"
#include "settings/CommonSettings.h"

namespace {
struct Window : TTestWindow {
  // Graduates as an import leaves them, the first one selected.
  void Load(const QList<TPupil>& pupils, int subjects = 5) {
    w.SubjectNames.clear();
    for (int i = 1; i <= subjects; ++i) w.SubjectNames << QStringLiteral("Предмет %1").arg(i);
    w.DpaSubjectNames = {QStringLiteral("Українська мова"), QStringLiteral("Математика"),
                         QStringLiteral("Історія України")};
    w.HasDpaSubjects = true;
    w.Pupils = pupils;
    for (const TPupil& p : pupils) w.lbPupils->addItem(p.FIO);
    w.SelectPupil(0);
  }
  // Opaque pixels on the data layer in the band of a text whose cell stands on Y at X, in
  // millimetres: what the last redraw put there.
  int Ink(double xmm, double ymm, double widthMm = 15.0) const {
    const QImage& img = w.ImgPreview->Image();
    const float ppm = w.Target.PixPerMM;
    const QRect band(qRound(xmm * ppm), qRound((ymm - 3.5) * ppm), qRound(widthMm * ppm), qRound(3.5 * ppm));
    int n = 0;
    for (int y = band.top(); y <= band.bottom(); ++y)
      for (int x = band.left(); x <= band.right(); ++x)
        if (img.rect().contains(x, y) && qAlpha(img.pixel(x, y)) > 0) ++n;
    return n;
  }
  double X(TLineId id) const { return w.Layout.X(id); }
  double Y(TLineId id) const { return w.Layout.Y(id); }
  void ClickPage(const QPoint& at = QPoint(10, 10)) {
    QTest::mouseClick(w.ImgPreview, Qt::LeftButton, {}, at);
  }
};

TPupil Graduate(const QString& fio, bool dpaWasEmpty, const QStringList& dpa, bool female = true) {
  TPupil p;
  p.FIO = fio;
  p.IsFemale = female;
  p.Seria = QStringLiteral("ВК");
  p.Marks = {QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("9"),
             QStringLiteral("8")};
  p.SubjCount = 5;
  p.DPA = dpa;
  p.bDpaWasEmpty = dpaWasEmpty;
  p.Average12 = QStringLiteral("10,5");
  p.Average200 = QStringLiteral("187,25");
  p.Medal = QStringLiteral("золотою");
  p.Award = QStringLiteral("української мови*історії");
  return p;
}

// Two graduates: the first without DPA marks in the sheet (one line typed earlier), the second
// with marks.
QList<TPupil> TwoGraduates() {
  return {Graduate(QStringLiteral("Коваль Олена Петрівна"), true, {QStringLiteral("Математика - 10")}),
          Graduate(QStringLiteral("Бондар Іван Іванович"), false, {"12", "11", "10"}, false)};
}

// Types at the end of the box as the user would: a line break is the Enter key.
void TypeAtEnd(QPlainTextEdit* box, const QString& text) {
  box->moveCursor(QTextCursor::End);
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (int i = 0; i < lines.size(); ++i) {
    if (i > 0) QTest::keyClick(box, Qt::Key_Return);
    // Key events with their text: QTest::keyClicks takes Latin-1 only.
    for (const QChar c : lines[i]) {
      QTest::sendKeyEvent(QTest::Press, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
      QTest::sendKeyEvent(QTest::Release, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }
}
}  // namespace

class TstPage : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { UseUkrainianTestEnvironment(); }

  // A click opens the box with the graduate's lines; typing and a second click store the lines,
  // empty the box and print them as free DPA lines.
  void dpaBoxOpenTypeClose() {
    Window t;
    t.Start();
    t.Load(TwoGraduates());
    const double pitch = (t.Y(LeftLastLine) - t.Y(DpaFirstLine)) / 5;
    QCOMPARE(t.w.ImgPreview->toolTip(), DpaEntryHint());
    QCOMPARE(t.w.DpaState, dsTypedLines);
    QVERIFY(t.Ink(t.X(RightFirstSubjLine) + 1, t.Y(DpaFirstLine)) > 0);
    QCOMPARE(t.Ink(t.X(RightFirstSubjLine) + 1, t.Y(DpaFirstLine) + pitch), 0);

    t.ClickPage();
    QVERIFY(t.w.IsDpaEntryOpen());
    QVERIFY(t.w.mmDPA->isVisible());
    QCOMPARE(t.w.focusWidget(), t.w.mmDPA);
    QCOMPARE(t.w.mmDPA->toPlainText(), QStringLiteral("Математика - 10"));

    TypeAtEnd(t.w.mmDPA, QStringLiteral("\nІсторія України - 11\n"));
    t.ClickPage();
    QVERIFY(!t.w.IsDpaEntryOpen());
    QVERIFY(!t.w.mmDPA->isVisible());
    QVERIFY(t.w.mmDPA->toPlainText().isEmpty());
    // The final line break opens no line of its own.
    QCOMPARE(t.w.Pupils[0].DPA,
             (QStringList{QStringLiteral("Математика - 10"), QStringLiteral("Історія України - 11")}));
    QVERIFY(t.w.Pupils[0].bDpaWasEmpty);
    // Redrawn: the second line now on the second DPA row.
    QVERIFY(t.Ink(t.X(RightFirstSubjLine) + 1, t.Y(DpaFirstLine) + pitch) > 0);
    QCOMPARE(t.w.DpaState, dsTypedLines);

    // Reopened: the two lines once each, not appended again.
    t.ClickPage();
    QCOMPARE(t.w.mmDPA->toPlainText(), QStringLiteral("Математика - 10\nІсторія України - 11"));

    // Emptied and closed: nothing left to print.
    t.w.mmDPA->clear();
    t.ClickPage();
    QVERIFY(t.w.Pupils[0].DPA.isEmpty());
    QCOMPARE(t.w.DpaState, dsNotFilled);
    QCOMPARE(t.Ink(t.X(RightFirstSubjLine) + 1, t.Y(DpaFirstLine)), 0);
  }

  // The box opens only on the front spread, for a graduate whose sheet gave no DPA mark, and
  // only on a click: a press, a move and a release pan the page instead.
  void dpaBoxOpensOnlyWhereItBelongs() {
    Window t;
    t.Start();
    t.ClickPage();  // nobody in the list
    QVERIFY(!t.w.IsDpaEntryOpen());

    t.Load(TwoGraduates());
    QTest::mousePress(t.w.ImgPreview, Qt::LeftButton, {}, QPoint(40, 40));
    QTest::mouseMove(t.w.ImgPreview, QPoint(60, 50));
    QTest::mouseRelease(t.w.ImgPreview, Qt::LeftButton, {}, QPoint(60, 50));
    QVERIFY(!t.w.IsDpaEntryOpen());
    QTest::mouseClick(t.w.ImgPreview, Qt::RightButton, {}, QPoint(40, 40));
    QVERIFY(!t.w.IsDpaEntryOpen());

    t.w.SelectPupil(1);  // DPA marks from the sheet
    QCOMPARE(t.w.ImgPreview->toolTip(), QString());
    t.ClickPage();
    QVERIFY(!t.w.IsDpaEntryOpen());
    QVERIFY(!t.w.mmDPA->isVisible());

    t.w.SelectPupil(0);
    t.w.acSideSwitch->trigger();  // back side
    t.ClickPage();
    QVERIFY(!t.w.IsDpaEntryOpen());
    QVERIFY(!t.w.mmDPA->isVisible());
  }

  // A press and a release with the pointer kept within the platform's drag distance open the
  // box, however the hand trembles in between; moving the pointer that far, even slowly and
  // even back again, pans the page instead. Distances are on the screen: panning moves the page
  // under the pointer.
  void dpaBoxOpensOnATremblingClick_data() {
    QTest::addColumn<QList<QPoint>>("path");  // the pointer's moves, from the press, in screen pixels
    QTest::addColumn<QPoint>("release");      // where the button comes up, from the press
    QTest::addColumn<bool>("opens");
    const int d = QApplication::startDragDistance();
    // Leftwards, so the page can scroll after the pointer from the start.
    QList<QPoint> slowly;
    for (int x = 1; x <= 3 * d; ++x) slowly << QPoint(-x, 0);
    QTest::newRow("still") << QList<QPoint>{} << QPoint(0, 0) << true;
    QTest::newRow("one pixel off at the release") << QList<QPoint>{} << QPoint(1, 0) << true;
    QTest::newRow("one pixel each way between") << QList<QPoint>{{1, 0}, {0, 1}, {-1, 0}} << QPoint(0, -1) << true;
    QTest::newRow("just within the drag distance")
        << QList<QPoint>{{d - 1, 0}} << QPoint(d - 1, 0) << true;
    QTest::newRow("at the drag distance") << QList<QPoint>{{d, 0}} << QPoint(d, 0) << false;
    QTest::newRow("at the drag distance, diagonally")
        << QList<QPoint>{{d / 2, d - d / 2}} << QPoint(d / 2, d - d / 2) << false;
    QTest::newRow("released there without a move") << QList<QPoint>{} << QPoint(0, d) << false;
    QTest::newRow("away and back") << QList<QPoint>{{d + 5, 0}, {0, 0}} << QPoint(0, 0) << false;
    QTest::newRow("slowly away, a pixel at a time, the page following") << slowly << slowly.last() << false;
  }
  void dpaBoxOpensOnATremblingClick() {
    QFETCH(QList<QPoint>, path);
    QFETCH(QPoint, release);
    QFETCH(bool, opens);
    Window t;
    t.Start();
    t.Load(TwoGraduates());
    // Narrower than the page fitted at the start: dragging the page scrolls it.
    t.w.resize(900, 500);
    QTRY_VERIFY(t.w.sScrollBox->horizontalScrollBar()->maximum() > 0);
    QWidget* page = t.w.ImgPreview;
    const QPoint press(100, 100);
    const QPoint screen = page->mapToGlobal(press);
    QTest::mousePress(page, Qt::LeftButton, {}, press);
    for (const QPoint& step : path) QTest::mouseMove(page, page->mapFromGlobal(screen + step));
    QTest::mouseRelease(page, Qt::LeftButton, {}, page->mapFromGlobal(screen + release));
    QCOMPARE(t.w.IsDpaEntryOpen(), opens);
    QCOMPARE(t.w.mmDPA->isVisible(), opens);
    QVERIFY(!QApplication::overrideCursor());  // the panning cursor went with the release
  }

  // Leaving the graduate's front spread with the box open stores the typed lines into the
  // graduate they were typed for, as a click on the page would.
  void leavingWithTheBoxOpenStoresTheLines_data() {
    QTest::addColumn<bool>("flipSide");
    QTest::newRow("the side flips") << true;
    QTest::newRow("another graduate is selected") << false;
  }

  void leavingWithTheBoxOpenStoresTheLines() {
    QFETCH(bool, flipSide);
    Window t;
    t.Start();
    t.Load(TwoGraduates());
    t.ClickPage();
    QVERIFY(t.w.IsDpaEntryOpen());
    TypeAtEnd(t.w.mmDPA, QStringLiteral("\nФізика - 9"));

    if (flipSide)
      t.w.acSideSwitch->trigger();
    else
      t.w.lbPupils->setCurrentRow(1);

    QVERIFY(!t.w.IsDpaEntryOpen());
    QVERIFY(!t.w.mmDPA->isVisible());
    QVERIFY(t.w.mmDPA->toPlainText().isEmpty());
    QCOMPARE(t.w.Pupils[0].DPA,
             (QStringList{QStringLiteral("Математика - 10"), QStringLiteral("Фізика - 9")}));
    QCOMPARE(t.w.Pupils[1].DPA, (QStringList{"12", "11", "10"}));
    QCOMPARE(t.w.IsBackSide(), flipSide);

    // Back on the first graduate's spread the box opens with the stored lines, once.
    if (flipSide)
      t.w.acSideSwitch->trigger();
    else
      t.w.lbPupils->setCurrentRow(0);
    t.ClickPage();
    QCOMPARE(t.w.mmDPA->toPlainText(), QStringLiteral("Математика - 10\nФізика - 9"));
  }

  // While the start is pending the average boxes are set from the settings without a redraw;
  // afterwards a click on one redraws the page.
  void averageBoxesWaitForTheStart() {
    Window t;
    QVERIFY(t.w.StartupPending);
    t.Load(TwoGraduates());
    t.w.DrawPageBackground();
    t.w.DrawPage();
    const double avgX = t.X(RightFirstSubjLine);
    // The average row: below the DPA rows that reach past the left page's last row.
    QCOMPARE(t.Ink(avgX, t.Y(LeftLastLine), 40), 0);

    t.w.cbShowAvg9->setChecked(true);
    QCOMPARE(t.Ink(avgX, t.Y(LeftLastLine), 40), 0);

    t.w.StartupPending = false;
    t.w.cbShowAvg9->click();  // off
    t.w.cbShowAvg9->click();  // on again
    QVERIFY(t.Ink(avgX, t.Y(LeftLastLine), 40) > 0);
    t.w.cbShowAvg9->click();
    QCOMPARE(t.Ink(avgX, t.Y(LeftLastLine), 40), 0);
  }

  // A click on each option of the page redraws it with the option in force.
  void optionsRedrawThePage_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("back");
    QTest::addColumn<int>("line");       // where the option's effect shows
    QTest::addColumn<double>("dyRows");  // rows of the right page's pitch off that line
    QTest::addColumn<bool>("inkBefore");
    QTest::newRow("mAllowDopTopRow") << "mAllowDopTopRow" << false << int(RightFirstSubjLine) << -1.0
                                     << false;
    QTest::newRow("mAllowDopBottomRow")
        << "mAllowDopBottomRow" << false << int(RightFirstSubjLine) << 0.0 << true;
    QTest::newRow("acShowDpaFreeGenderEnding")
        << "acShowDpaFreeGenderEnding" << false << int(RightGenderLine) << 0.0 << true;
    QTest::newRow("acShowMedalGenderEnding")
        << "acShowMedalGenderEnding" << true << int(MedalluGenderLine) << 0.0 << true;
  }

  void optionsRedrawThePage() {
    QFETCH(QString, option);
    QFETCH(bool, back);
    QFETCH(int, line);
    QFETCH(double, dyRows);
    QFETCH(bool, inkBefore);
    Window t;
    t.Start();
    if (back) {
      t.w.acSetClass->trigger();  // grade 11: the medal
      t.w.acSideSwitch->trigger();
    }
    // Thirteen subjects: the last is the right page's first row, or the left page's thirteenth.
    TPupil p = Graduate(QStringLiteral("Бондар Іван Іванович"), false, {"зв", "", ""}, false);
    p.Marks = QStringList(13, QStringLiteral("10"));
    p.SubjCount = 13;
    t.Load({p}, 13);
    const double pitch = (t.Y(RightLastLine) - t.Y(RightFirstSubjLine)) / 11;
    const TLineId id = TLineId(line);
    const double y = t.Y(id) + dyRows * pitch;
    QCOMPARE(t.Ink(t.X(id) + 1, y, 6) > 0, inkBefore);

    QAction* action = t.w.findChild<QAction*>(option);
    QVERIFY(action);
    action->trigger();
    QCOMPARE(t.Ink(t.X(id) + 1, y, 6) > 0, !inkBefore);
  }

  // The two-row average follows ac2RowsAvg at once.
  void twoRowAverage() {
    Window t;
    t.Start();
    t.w.acSetClass->trigger();
    t.w.cbShowAvg12->click();
    QVERIFY(t.w.cbShowAvg200->isVisibleTo(&t.w));
    t.w.cbShowAvg200->click();
    t.Load({Graduate(QStringLiteral("Бондар Іван Іванович"), false, {"12", "11"}, false)});
    const double pitch = (t.Y(LeftLastLine) - t.Y(DpaFirstLine)) / 5;
    const double above = t.Y(LeftLastLine) - pitch;  // a DPA row's place, empty with two DPA rows
    QCOMPARE(t.Ink(t.X(RightFirstSubjLine), above, 40), 0);
    t.w.ac2RowsAvg->trigger();
    QVERIFY(t.Ink(t.X(RightFirstSubjLine), above, 40) > 0);
    QVERIFY(t.Ink(t.X(RightFirstSubjLine), t.Y(LeftLastLine), 40) > 0);
  }

  // The 200-point box is shown only with the grade-11 box checked on a grade-11 class.
  void avg200Visibility() {
    Window t;
    t.Start();
    QWidget* window = &t.w;
    t.w.cbShowAvg12->setChecked(true);
    QVERIFY(!t.w.cbShowAvg200->isVisibleTo(window));  // grade 9
    t.w.acSetClass->trigger();
    QVERIFY(t.w.cbShowAvg200->isVisibleTo(window));
    t.w.cbOldBlank->click();
    QCOMPARE(t.w.CurrentClass, cn11_Old);
    QVERIFY(t.w.cbShowAvg200->isVisibleTo(window));
    t.w.cbShowAvg12->click();
    QVERIFY(!t.w.cbShowAvg200->isVisibleTo(window));
    t.w.cbShowAvg12->click();
    t.w.acSetClass->trigger();  // back to 9
    QVERIFY(!t.w.cbShowAvg200->isVisibleTo(window));
  }

  // The options sit in the context menu of their side, with their defaults, and the settings
  // file keeps them from one run to the next.
  void optionsInMenusAndSettings() {
    {
      Window t;
      t.Start();
      QVERIFY(t.w.MainPopupMenu->actions().contains(t.w.acShowDpaFreeGenderEnding));
      QVERIFY(t.w.MainPopupMenu->actions().contains(t.w.ac2RowsAvg));
      QVERIFY(t.w.BackPopupMenu->actions().contains(t.w.acShowMedalGenderEnding));
      QVERIFY(t.w.acShowDpaFreeGenderEnding->isChecked());
      QVERIFY(!t.w.ac2RowsAvg->isChecked());
      QVERIFY(t.w.acShowMedalGenderEnding->isChecked());
      QCOMPARE(t.w.acShowDpaFreeGenderEnding->text(),
               QStringLiteral("Друкувати закінчення за статтю, коли звільнено від ДПА"));
      QCOMPARE(t.w.ac2RowsAvg->text(), QStringLiteral("Середній бал у два рядка"));
      QCOMPARE(t.w.acShowMedalGenderEnding->text(),
               QStringLiteral("Друкувати закінчення за статтю, коли є дані про нагородження"));
      t.w.acShowDpaFreeGenderEnding->trigger();
      t.w.ac2RowsAvg->trigger();
      t.w.acShowMedalGenderEnding->trigger();
      QVERIFY(t.w.SaveCommonSettings());
    }
    TMainF w;
    w.SetDialogs(std::make_unique<TFakeDialogs>());
    w.show();
    QTRY_VERIFY(!w.StartupPending);
    QVERIFY(!w.acShowDpaFreeGenderEnding->isChecked());
    QVERIFY(w.ac2RowsAvg->isChecked());
    QVERIFY(!w.acShowMedalGenderEnding->isChecked());
    QFile::remove(CommonSettingsFile(w.DataFolder));
  }

  // The print options are commands found by their names: one that is off leaves its group out of
  // the page.
  void printOptionsReadByName() {
    Window t;
    t.Start();
    t.Load(TwoGraduates());
    const double nameX = t.w.Layout.NameCenterX - 10;
    QVERIFY(t.Ink(nameX, t.Y(Fio1Line), 20) > 0);
    auto* option = t.w.findChild<QAction*>(QStringLiteral("acPrintFIO"));
    QVERIFY(option && option->isCheckable());
    option->setChecked(false);
    t.w.DrawPage();
    QCOMPARE(t.Ink(nameX, t.Y(Fio1Line), 20), 0);
    QVERIFY(t.Ink(t.X(SeriaLine) + 1, t.Y(SeriaLine), 5) > 0);
    QVERIFY(!t.w.PartialPrintOptions().acPrintFIO);
    QVERIFY(t.w.PartialPrintOptions().acPrintSeriaNumb);
  }

  // The markers the composition decides on follow it; a printed page leaves the preview alone.
  void markersAndHintFollowTheComposition() {
    Window t;
    t.Start();
    t.w.SchoolName9.LineTop = QStringLiteral("Комунальний заклад");
    t.Load(TwoGraduates());
    QVERIFY(t.w.Marker(SchoolTopDopLine)->isVisibleTo(t.w.PanelPreview));
    QVERIFY(!t.w.Marker(SchoolLowDopLine)->isVisibleTo(t.w.PanelPreview));
    t.w.acBlankAppearance->trigger();  // blank hidden
    QVERIFY(!t.w.Marker(SchoolTopDopLine)->isVisibleTo(t.w.PanelPreview));
    t.w.acBlankAppearance->trigger();

    t.w.acSideSwitch->trigger();
    QVERIFY(t.w.Marker(DopAwardLine)->isVisibleTo(t.w.PanelPreview));
    t.w.Pupils[0].Award = QStringLiteral("фізики");
    t.w.DrawPage();
    QVERIFY(!t.w.Marker(DopAwardLine)->isVisibleTo(t.w.PanelPreview));
    t.w.acSideSwitch->trigger();

    // On the printer: the DPA state is the page's, the preview's hint and markers stay.
    t.w.SchoolName9.LineTop.clear();
    t.w.Pupils[0].DPA.clear();
    QImage page(100, 100, QImage::Format_ARGB32);
    QPainter painter(&page);
    TPageTarget printer;
    printer.OutputTarget = otPrinter;
    printer.SetPainter(&painter);
    t.w.ImgPreview->setToolTip(QStringLiteral("як було"));
    t.w.ComposeCurrentSide(printer);
    QCOMPARE(t.w.DpaState, dsNotFilled);
    QCOMPARE(t.w.ImgPreview->toolTip(), QStringLiteral("як було"));
    QVERIFY(t.w.Marker(SchoolTopDopLine)->isVisibleTo(t.w.PanelPreview));

    t.w.acSideSwitch->trigger();
    t.w.Pupils[0].Award = QStringLiteral("фізики*хімії");
    t.w.DrawPage();
    QVERIFY(t.w.Marker(DopAwardLine)->isVisibleTo(t.w.PanelPreview));
    t.w.Pupils[0].Award = QStringLiteral("фізики");
    t.w.ComposeCurrentSide(printer);
    QVERIFY(t.w.Marker(DopAwardLine)->isVisibleTo(t.w.PanelPreview));
  }
};

QTEST_MAIN(TstPage)
#include "tst_page.moc"
