/*
 * Qt Test cases for the main window: the ribbon pages, the class switch, the start-up settings,
 * dropped files, the wait panel and a click on a graduate in the list. Each test builds its own
 * Window. Some tests call Start(), and others show() the window and wait until StartupPending
 * clears. Dialogs are checked through t.dialogs->messages, which keeps each text and icon for the
 * assertions. The helpers fill the list as an import does and put a pixel on the page layers whose
 * survival shows whether a redraw happened.
 */
#include <QtTest>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QTabBar>
#include <QTabWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include "TestWindow.h"
#include "TestKit.h"
#include "core/WaitPanel.h"
#include "core/frmMain.h"
#include "layout/PreviewLayers.h"
#include "settings/CommonSettings.h"

#include <optional>

#include "../settings/PipeWatchdog.h"

namespace {
// The text each refused drop is expected to report; the text-file row and the capital-letter
// layout-file row share it.
const QString kRefused = QStringLiteral("Це не файл Excel та не файл налаштуваннь макету бланка");

using Window = TTestWindow;

// Resolves a name under core/fixtures, e.g. "grade9.xlsx" becomes
// Fixture("core/fixtures/grade9.xlsx").
QString CoreFixture(const QString& name) { return Fixture(QStringLiteral("core/fixtures/") + name); }

// Two graduates in the list, the first one selected, as an import leaves them.
void LoadTwoGraduates(TMainF& w) {
  // Two subject names, matching the two marks and the SubjCount of 2 given to each graduate below.
  w.SubjectNames = {QStringLiteral("Українська мова"), QStringLiteral("Математика")};
  for (const QString& fio : {QStringLiteral("Коваль Олена Петрівна"), QStringLiteral("Бондар Іван Іванович")}) {
    TPupil p;
    p.FIO = fio;
    p.Marks = {QStringLiteral("10"), QStringLiteral("11")};
    p.SubjCount = 2;
    w.Pupils << p;
    // List rows are added in the same order as Pupils, so a row index is also the graduate's
    // index.
    w.lbPupils->addItem(fio);
  }
  // Selection comes last, once both graduates are in Pupils and in the list.
  w.SelectPupil(0);
}

// A pixel on both page layers that only a redraw of the background and of the page removes.
const QRgb kStain = qRgba(255, 0, 0, 255);
// Writes the same opaque red at (0,0) on the blank layer and on the page layer; any other colour
// there later means that layer was repainted.
void Stain(TMainF& w) {
  w.ImgBlank->Image().setPixel(0, 0, kStain);
  w.ImgPreview->Image().setPixel(0, 0, kStain);
}
bool BlankStained(const TMainF& w) { return w.ImgBlank->Image().pixel(0, 0) == kStain; }
bool PageStained(const TMainF& w) { return w.ImgPreview->Image().pixel(0, 0) == kStain; }
}  // namespace

class TstMainWindow : public QObject {
  Q_OBJECT
private slots:
  // Runs once, before every test in the class.
  void initTestCase() { UseUkrainianTestEnvironment(); }

  void ribbonAndPanels() {
    Window t;
    QStringList pages;
    for (int i = 0; i < t.w.sPageControl1->count(); ++i) pages << t.w.sPageControl1->tabText(i);
    QCOMPARE(pages, (QStringList{"Дані", "Вигляд", "Макет", "Друк", "Допомога"}));
    QCOMPARE(t.w.sPageControl1->widget(3)->objectName(), QStringLiteral("tshPrint"));
    QVERIFY(t.w.lblHelp2->text().startsWith(QStringLiteral("Зображені сірим кольором надписи")));
    // The status bar is expected to hold six panels; StatusPanels[1] carries the class text
    // checked in toggleClass.
    QCOMPARE(t.w.StatusPanels.size(), 6);
    QCOMPARE(t.w.findChild<QAction*>("acImportFromExcel")->shortcut(), QKeySequence("Ctrl+O"));
    QCOMPARE(t.w.findChild<QAction*>("acOpenTemplate")->shortcut(), QKeySequence("Ctrl+N"));
    QCOMPARE(t.w.MainMenu->actions().last()->text(), QStringLiteral("Вихід"));
    // Without Start() the title still names the default layout.
    QVERIFY(t.w.windowTitle() == QStringLiteral("Mirvalt 2023 11.0.1 - Налаштування макету: \"За замовчуванням\""));
  }

  void ribbonPageSwitchRestoresPainting() {
    Window t;
    t.w.show();
    QTabBar* bar = t.w.sPageControl1->tabBar();
    // Tab 2 is the layout page; afterwards painting must be enabled again and no override cursor
    // may be left.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    QCOMPARE(t.w.sPageControl1->currentWidget(), t.w.tshMaket);
    QVERIFY(t.w.updatesEnabled());
    QVERIFY(!QApplication::overrideCursor());
    // A click on the page already shown must not leave painting suspended.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    QVERIFY(t.w.updatesEnabled());
    QVERIFY(!QApplication::overrideCursor());
  }

  // Only a left press on another tab switches the ribbon page, and only a switch suspends the
  // window's painting under the wait cursor; whatever the button, both are back afterwards.
  void ribbonPageSwitchByButton_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("switches");
    QTest::newRow("left") << Qt::LeftButton << true;
    QTest::newRow("right") << Qt::RightButton << false;
    QTest::newRow("middle") << Qt::MiddleButton << false;
  }
  void ribbonPageSwitchByButton() {
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, switches);
    Window t;
    // Unlike ribbonAndPanels, this test runs the start explicitly, so the ribbon opens on tshData.
    t.Start();
    QTabBar* bar = t.w.sPageControl1->tabBar();
    int changes = 0;
    bool suspendedAtChange = false;
    bool waitCursorAtChange = false;
    // The lambda records updatesEnabled and the cursor at the moment the page changes, so it sees
    // the suspension during the switch rather than after it has ended.
    QObject::connect(t.w.sPageControl1, &QTabWidget::currentChanged, &t.w, [&] {
      ++changes;
      suspendedAtChange = !t.w.updatesEnabled();
      const QCursor* cursor = QApplication::overrideCursor();
      waitCursorAtChange = cursor && cursor->shape() == Qt::WaitCursor;
    });
    // Tab 3 is the print page; a right or middle click must leave tshData current and fire no
    // change.
    QTest::mouseClick(bar, button, {}, bar->tabRect(3).center());
    QCOMPARE(t.w.sPageControl1->currentWidget(), switches ? t.w.tshPrint : t.w.tshData);
    QCOMPARE(changes, switches ? 1 : 0);
    QCOMPARE(suspendedAtChange, switches);
    QCOMPARE(waitCursorAtChange, switches);
    QVERIFY(t.w.updatesEnabled());
    QVERIFY(!QApplication::overrideCursor());
    // The next left click switches as usual.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    QCOMPARE(t.w.sPageControl1->currentWidget(), t.w.tshMaket);
    QVERIFY(t.w.updatesEnabled());
    QVERIFY(!QApplication::overrideCursor());
  }

  // The old-blank box reads in three lines what the shared-data hint calls it in one.
  void oldBlankCaption() {
    Window t;
    t.Start();
    QCOMPARE(t.w.cbOldBlank->text(), QStringLiteral("Бланки\nвзірця\nдо 2013 р."));
    QString oneLine = t.w.cbOldBlank->text();
    // Joins the three lines with spaces so the caption can be found, in quotes, inside the
    // shared-data tooltip.
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QVERIFY(t.w.acSharedData->toolTip().contains(QLatin1Char('"') + oneLine + QLatin1Char('"')));
    QVERIFY(t.w.cbOldBlank->toolTip().contains(QStringLiteral("бланки старого зразка (до 2013 р.)")));
    // The ribbon is high enough for the three lines.
    QVERIFY(t.w.cbOldBlank->sizeHint().height() >= 3 * t.w.cbOldBlank->fontMetrics().height());
    t.w.sPageControl1->setCurrentWidget(t.w.tshMaket);
    // QTRY_VERIFY processes events until the box is shown on the layout page or the timeout is
    // reached.
    QTRY_VERIFY(t.w.cbOldBlank->isVisible());
    QVERIFY(t.w.cbOldBlank->height() >= t.w.cbOldBlank->sizeHint().height());
  }

  // A click on the graduate already selected releases the active layout line and draws the
  // background and the page anew, as a click on another graduate does; that one is drawn once,
  // when the row changes under the press, and not again at the release.
  void clickOnAGraduate_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("redrawnAtRelease");
    QTest::newRow("the graduate already selected") << 0 << true;
    QTest::newRow("another graduate") << 1 << false;
  }
  void clickOnAGraduate() {
    QFETCH(int, row);
    QFETCH(bool, redrawnAtRelease);
    Window t;
    t.Start();
    LoadTwoGraduates(t.w);
    // Gives the window an active line, so a later check can see whether it was released.
    t.w.SetActiveLine(t.w.Marker(SeriaLine));
    QWidget* viewport = t.w.lbPupils->viewport();
    const QPoint at = t.w.lbPupils->visualItemRect(t.w.lbPupils->item(row)).center();
    // Only the press at first: with row 1 the current row changes here, while with row 0 nothing
    // changes until the release.
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    QCOMPARE(t.w.lbPupils->currentRow(), row);
    // Row 1: the row change has already released the line. Row 0: the line is still active after
    // the press.
    QCOMPARE(t.w.ActiveLine == nullptr, !redrawnAtRelease);  // the change of row has done its work
    // Stained after the press, so only a redraw at the release can remove the pixel.
    Stain(t.w);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    QCOMPARE(t.w.ActiveLine, nullptr);
    QCOMPARE(BlankStained(t.w), !redrawnAtRelease);
    QCOMPARE(PageStained(t.w), !redrawnAtRelease);
    QCOMPARE(t.w.SelectedPupilIndex(), row);
  }

  // A settings file that cannot be read: the start warns once and goes on with the defaults,
  // never waiting on a pipe; the save at exit keeps what could not be read beside the new file.
  void unreadableSettingsAtStart_data() {
    QTest::addColumn<QString>("found");
    QTest::addColumn<QString>("said");  // how the warning ends
    QTest::newRow("damaged file") << "damaged"
                                  << "Пошкоджений файл буде збережено поруч під назвою common.dat.damaged.";
    QTest::newRow("folder") << "folder" << "Це папка, а не файл; її буде перейменовано на common.dat.damaged.";
    QTest::newRow("pipe") << "pipe"
                          << "Це не звичайний файл; на його місці буде записано новий файл налаштувань.";
  }
  void unreadableSettingsAtStart() {
    QFETCH(QString, found);
    QFETCH(QString, said);
#ifndef Q_OS_UNIX
    // The pipe row needs POSIX calls, so it is skipped elsewhere.
    if (found == "pipe") QSKIP("made with POSIX calls");
#endif
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    const QString file = CommonSettingsFile(folder);
    const QString kept = DamagedSettingsFile(folder);
    // The bytes of the damaged file; after the exit save the kept copy must hold exactly these.
    QByteArray damaged = "MIRVALT-DAT\x01 not a settings file, but the school's names were here";
    // Only the pipe row gets a watchdog, made on the pipe's path.
    std::optional<TPipeWatchdog> watchdog;
    if (found == "damaged") {
      QFile out(file);
      QVERIFY(out.open(QIODevice::WriteOnly));
      out.write(damaged);
    } else if (found == "folder") {
      QVERIFY(QDir().mkpath(file));
    } else {
      QVERIFY(MakePipe(file));
      watchdog.emplace(file);
    }
    {
      // The inner scope ends the window's life, and its save at exit, before the checks below.
      Window t;
      t.w.DataFolder = folder;
      t.Start();
      QCOMPARE(t.dialogs->messages.size(), 1);
      QCOMPARE(t.dialogs->messages[0].icon, QMessageBox::Warning);
      const QString text = t.dialogs->messages[0].text;
      // The path in the warning uses the platform's native separators, so the expected text must
      // use them too.
      QVERIFY2(text.startsWith(QStringLiteral("Не вдалося прочитати налаштування програми з файлу\n") +
                               QDir::toNativeSeparators(file) +
                               QStringLiteral("\n\nНалаштування скинуто до початкових.\n")),
               qPrintable(text));
      QVERIFY2(text.endsWith(said), qPrintable(text));
      // The settings were reset to defaults, so the school name is blank.
      QVERIFY(t.w.SchoolName9.IsBlank());
      // Cancelling the shared data reads the file again, and says nothing more.
      t.w.acSharedData->trigger();
      t.w.acSharedData->trigger();
      QCOMPARE(t.dialogs->messages.size(), 1);
      QVERIFY(!QFileInfo::exists(kept));  // nothing moves before the first save
      // Gives the exit save a value that the next start must read back.
      t.w.SchoolName9.Line1 = QStringLiteral("Ліцей №5");
    }
    // Stop() returning true fails the test with the message that the window waited for a writer.
    if (watchdog) QVERIFY2(!watchdog->Stop(), "the window waited for a writer on the pipe");
    // In all three rows a regular settings file now stands at the path.
    QVERIFY(QFileInfo(file).isFile());
    // Damaged content is moved aside, a folder is renamed aside, and a pipe is replaced with
    // nothing kept.
    if (found == "damaged") QCOMPARE(ReadAll(kept), damaged);
    if (found == "folder") QVERIFY(QFileInfo(kept).isDir());
    if (found == "pipe") QVERIFY(!QFileInfo::exists(kept));

    // The next start reads what the last one saved, without a word.
    Window t;
    t.w.DataFolder = folder;
    t.Start();
    QVERIFY(t.dialogs->messages.isEmpty());
    QCOMPARE(t.w.SchoolName9.Line1, QStringLiteral("Ліцей №5"));
  }

  void deferredStartRunsAfterShow() {
    Window t;
    // The start is still pending right after construction.
    QVERIFY(t.w.StartupPending);
    t.w.show();
    QVERIFY(t.w.StartupPending);  // the start is posted, not run inside show()
    QTRY_VERIFY(!t.w.StartupPending);
    QVERIFY(t.w.lblHelp1->text().startsWith(QStringLiteral("Персональну інформацію щодо кожного випускника")));
    // The default class is grade 9: the grade-9 average box is shown and the grade-12 one is not.
    QVERIFY(t.w.cbShowAvg9->isVisible());
    QVERIFY(!t.w.cbShowAvg12->isVisible());
  }

  void toggleClass_data() {
    QTest::addColumn<bool>("oldBlank");
    QTest::addColumn<int>("toggles");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("avg9Shown");
    // Starting from cn9: one toggle gives cn11, or cn11_Old with the old blank; two toggles return
    // to cn9; three give cn11.
    QTest::newRow("once") << false << 1 << int(cn11) << "11-й клас" << false;
    QTest::newRow("once, old blank") << true << 1 << int(cn11_Old) << "11-й клас" << false;
    QTest::newRow("twice, old blank") << true << 2 << int(cn9) << "9-й клас" << true;
    QTest::newRow("three times") << false << 3 << int(cn11) << "11-й клас" << false;
  }
  void toggleClass() {
    QFETCH(bool, oldBlank);
    QFETCH(int, toggles);
    QFETCH(int, expected);
    QFETCH(QString, status);
    QFETCH(bool, avg9Shown);
    Window t;
    t.w.show();
    QTRY_VERIFY(!t.w.StartupPending);
    // The old-blank box is set before toggling, because it decides which grade-11 class a toggle
    // reaches.
    t.w.cbOldBlank->setChecked(oldBlank);
    for (int i = 0; i < toggles; ++i) t.w.ToggleClass();
    QCOMPARE(int(t.w.CurrentClass), expected);
    QCOMPARE(t.w.StatusPanels[1]->text(), status);
    // acSetClass carries 9 for cn9 and 11 for both grade-11 classes.
    QCOMPARE(t.w.findChild<QAction*>("acSetClass")->data().toInt(), expected == cn9 ? 9 : 11);
    QCOMPARE(t.w.cbShowAvg9->isVisible(), avg9Shown);
    QCOMPARE(t.w.cbShowAvg12->isVisible(), !avg9Shown);
  }

  void oldBlankSwitchesGradeElevenOnly() {
    Window t;
    // Checking the old blank in grade 9 leaves the class at cn9; only a grade-11 class changes
    // with it.
    t.w.cbOldBlank->click();
    QCOMPARE(t.w.CurrentClass, cn9);
    t.w.ToggleClass();
    QCOMPARE(t.w.CurrentClass, cn11_Old);
    // Unchecking it in cn11_Old gives cn11.
    t.w.cbOldBlank->click();
    QCOMPARE(t.w.CurrentClass, cn11);
  }

  void drops_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("pupils");
    QTest::addColumn<QString>("message");
    const QString xlsx = CoreFixture("grade9.xlsx");
    const QString xls = Fixture("data/fixtures/template_sample.xls");
    // Of three dropped workbooks only the first is imported: two graduates, and no message.
    QTest::newRow("three workbooks: the first only") << QStringList{xlsx, xls, xls} << 2 << QString();
    QTest::newRow("ods workbook") << QStringList{CoreFixture("grade9.ods")} << 2 << QString();
    QTest::newRow("folder") << QStringList{Fixture("core/fixtures")} << 0
                            << QStringLiteral("«fixtures» — це папка, а не файл відомості.");
    QTest::newRow("text file") << QStringList{Fixture("core/fixtures/make_fixtures.py")} << 0 << kRefused;
    // "@" marks a file the test creates in the temporary folder.
    QTest::newRow("layout file in capitals") << QStringList{QStringLiteral("@tmp/layout.BLF")} << 0 << kRefused;
  }
  void drops() {
    QFETCH(QStringList, files);
    QFETCH(int, pupils);
    QFETCH(QString, message);
    QTemporaryDir tmp;
    for (QString& f : files)
      if (f.startsWith('@')) {
        // mid(5) drops "@tmp/", so "@tmp/layout.BLF" becomes tmp/layout.BLF.
        f = tmp.filePath(f.mid(5));
        QFile out(f);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // Writes layout-style lines; the row still expects the drop to be refused with kRefused.
        out.write("[SeriaLine]\r\nX=30\r\n");
      }
    Window t;
    t.w.HandleDroppedFiles(files);
    QCOMPARE(t.w.lbPupils->count(), pupils);
    // After an import the sheet name is the first dropped path.
    if (pupils) QCOMPARE(t.w.SheetFileName, files.first());
    // Exactly one message when the row expects one, and none otherwise.
    QCOMPARE(t.dialogs->messages.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty()) {
      QCOMPARE(t.dialogs->messages[0].text, message);
      QCOMPARE(t.dialogs->messages[0].icon, QMessageBox::Critical);
    }
  }

  void dropThroughTheWindow() {
    Window t;
    t.w.show();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(CoreFixture("grade9.xlsx"))});
    // A copy drop carrying one workbook URL, at (10,10) in the window.
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Straight to the window: outside a real drag the application filters drops out.
    static_cast<QObject&>(t.w).event(&drop);
    QCOMPARE(t.w.lbPupils->count(), 2);
  }

  void waitPanelAndHints() {
    Window t;
    // A known window size, so the centring of the wait panel can be checked.
    t.w.resize(1000, 700);
    t.w.show();
    t.w.ShowWait(true, QStringLiteral("Імпорт даних..."));
    QVERIFY(t.w.WaitPanel->isVisible());
    QCOMPARE(t.w.WaitPanel->lblWaitStatus->text(), QStringLiteral("Імпорт даних..."));
    // A maximum of 0 puts QProgressBar into its busy mode, with no percentage.
    QCOMPARE(t.w.WaitPanel->ProgressBar->maximum(), 0);  // endless
    const QWidget* area = t.w.centralWidget();
    // The panel is centred in the central widget: an area 800 wide and a panel 300 wide give x =
    // 400 - 150 = 250.
    QCOMPARE(t.w.WaitPanel->x(), area->width() / 2 - t.w.WaitPanel->width() / 2);
    QCOMPARE(t.w.WaitPanel->y(), area->height() / 2 - t.w.WaitPanel->height() / 2);
    t.w.WaitPanel->btnStop->click();
    // The stop button only sets the flag; hiding the panel is left to ShowWait(false).
    QVERIFY(t.w.StopRequested);
    t.w.ShowWait(false);
    QVERIFY(!t.w.WaitPanel->isVisible());
    QVERIFY(t.w.WaitPanel->lblWaitStatus->text().isEmpty());

    t.w.ShowHints({QStringLiteral("Перший"), QStringLiteral("Другий")});
    // Each hint is followed by two line breaks, the last one included.
    QCOMPARE(t.w.lblHelp1->text(), QStringLiteral("Перший\n\nДругий\n\n"));
  }

  void exitClosesTheWindow() {
    Window t;
    t.w.show();
    QVERIFY(t.w.isVisible());
    t.w.mExit->trigger();
    QVERIFY(!t.w.isVisible());
  }

  void templateCommand() {
    Window t;
    // A folder that does not exist, so the template file cannot be found.
    t.w.ProgramFolder = QDir::tempPath() + QStringLiteral("/mirvalt-no-such-folder/");
    t.w.acOpenTemplate->trigger();
    QCOMPARE(t.dialogs->messages.size(), 1);
    QCOMPARE(t.dialogs->messages[0].text, QStringLiteral("Файл шаблону не знайдений!"));
  }
};

// Supplies main() and the application object; the moc include is needed because Q_OBJECT is
// declared in this .cpp file.
QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
