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

namespace {
const QString kRefused = QStringLiteral("Це не файл Excel та не файл налаштуваннь макету бланка");

using Window = TTestWindow;

QString CoreFixture(const QString& name) { return Fixture(QStringLiteral("core/fixtures/") + name); }
}  // namespace

class TstMainWindow : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { UseUkrainianTestEnvironment(); }

  void ribbonAndPanels() {
    Window t;
    QStringList pages;
    for (int i = 0; i < t.w.sPageControl1->count(); ++i) pages << t.w.sPageControl1->tabText(i);
    QCOMPARE(pages, (QStringList{"Дані", "Вигляд", "Макет", "Друк", "Допомога"}));
    QCOMPARE(t.w.sPageControl1->widget(3)->objectName(), QStringLiteral("tshPrint"));
    QVERIFY(t.w.lblHelp2->text().startsWith(QStringLiteral("Зображені сірим кольором надписи")));
    QCOMPARE(t.w.StatusPanels.size(), 6);
    QCOMPARE(t.w.findChild<QAction*>("acImportFromExcel")->shortcut(), QKeySequence("Ctrl+O"));
    QCOMPARE(t.w.findChild<QAction*>("acOpenTemplate")->shortcut(), QKeySequence("Ctrl+N"));
    QCOMPARE(t.w.MainMenu->actions().last()->text(), QStringLiteral("Вихід"));
    QVERIFY(t.w.windowTitle() == QStringLiteral("Mirvalt 2023 11.0.1 - Налаштування макету: \"За замовчуванням\""));
  }

  void ribbonPageSwitchRestoresPainting() {
    Window t;
    t.w.show();
    QTabBar* bar = t.w.sPageControl1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    QCOMPARE(t.w.sPageControl1->currentWidget(), t.w.tshMaket);
    QVERIFY(t.w.updatesEnabled());
    QVERIFY(!QApplication::overrideCursor());
    // A click on the page already shown must not leave painting suspended.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    QVERIFY(t.w.updatesEnabled());
    QVERIFY(!QApplication::overrideCursor());
  }

  void deferredStartRunsAfterShow() {
    Window t;
    QVERIFY(t.w.StartupPending);
    t.w.show();
    QVERIFY(t.w.StartupPending);  // the start is posted, not run inside show()
    QTRY_VERIFY(!t.w.StartupPending);
    QVERIFY(t.w.lblHelp1->text().startsWith(QStringLiteral("Персональну інформацію щодо кожного випускника")));
    QVERIFY(t.w.cbShowAvg9->isVisible());
    QVERIFY(!t.w.cbShowAvg12->isVisible());
  }

  void toggleClass_data() {
    QTest::addColumn<bool>("oldBlank");
    QTest::addColumn<int>("toggles");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("avg9Shown");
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
    t.w.cbOldBlank->setChecked(oldBlank);
    for (int i = 0; i < toggles; ++i) t.w.ToggleClass();
    QCOMPARE(int(t.w.CurrentClass), expected);
    QCOMPARE(t.w.StatusPanels[1]->text(), status);
    QCOMPARE(t.w.findChild<QAction*>("acSetClass")->data().toInt(), expected == cn9 ? 9 : 11);
    QCOMPARE(t.w.cbShowAvg9->isVisible(), avg9Shown);
    QCOMPARE(t.w.cbShowAvg12->isVisible(), !avg9Shown);
  }

  void oldBlankSwitchesGradeElevenOnly() {
    Window t;
    t.w.cbOldBlank->click();
    QCOMPARE(t.w.CurrentClass, cn9);
    t.w.ToggleClass();
    QCOMPARE(t.w.CurrentClass, cn11_Old);
    t.w.cbOldBlank->click();
    QCOMPARE(t.w.CurrentClass, cn11);
  }

  void drops_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("pupils");
    QTest::addColumn<QString>("message");
    const QString xlsx = CoreFixture("grade9.xlsx");
    const QString xls = Fixture("data/fixtures/template_sample.xls");
    QTest::newRow("three workbooks: the first only") << QStringList{xlsx, xls, xls} << 2 << QString();
    QTest::newRow("ods workbook") << QStringList{CoreFixture("grade9.ods")} << 2 << QString();
    QTest::newRow("folder") << QStringList{Fixture("core/fixtures")} << 0 << QString();
    QTest::newRow("text file") << QStringList{Fixture("core/fixtures/make_fixtures.py")} << 0 << kRefused;
    QTest::newRow("layout file in capitals") << QStringList{QStringLiteral("@tmp/layout.BLF")} << 0 << kRefused;
  }
  void drops() {
    QFETCH(QStringList, files);
    QFETCH(int, pupils);
    QFETCH(QString, message);
    QTemporaryDir tmp;
    for (QString& f : files)
      if (f.startsWith('@')) {
        f = tmp.filePath(f.mid(5));
        QFile out(f);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("[SeriaLine]\r\nX=30\r\n");
      }
    Window t;
    t.w.HandleDroppedFiles(files);
    QCOMPARE(t.w.lbPupils->count(), pupils);
    if (pupils) QCOMPARE(t.w.SheetFileName, files.first());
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
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Straight to the window: outside a real drag the application filters drops out.
    static_cast<QObject&>(t.w).event(&drop);
    QCOMPARE(t.w.lbPupils->count(), 2);
  }

  void waitPanelAndHints() {
    Window t;
    t.w.resize(1000, 700);
    t.w.show();
    t.w.ShowWait(true, QStringLiteral("Імпорт даних..."));
    QVERIFY(t.w.WaitPanel->isVisible());
    QCOMPARE(t.w.WaitPanel->lblWaitStatus->text(), QStringLiteral("Імпорт даних..."));
    QCOMPARE(t.w.WaitPanel->ProgressBar->maximum(), 0);  // endless
    const QWidget* area = t.w.centralWidget();
    QCOMPARE(t.w.WaitPanel->x(), area->width() / 2 - t.w.WaitPanel->width() / 2);
    QCOMPARE(t.w.WaitPanel->y(), area->height() / 2 - t.w.WaitPanel->height() / 2);
    t.w.WaitPanel->btnStop->click();
    QVERIFY(t.w.StopRequested);
    t.w.ShowWait(false);
    QVERIFY(!t.w.WaitPanel->isVisible());
    QVERIFY(t.w.WaitPanel->lblWaitStatus->text().isEmpty());

    t.w.ShowHints({QStringLiteral("Перший"), QStringLiteral("Другий")});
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
    t.w.ProgramFolder = QDir::tempPath() + QStringLiteral("/mirvalt-no-such-folder/");
    t.w.acOpenTemplate->trigger();
    QCOMPARE(t.dialogs->messages.size(), 1);
    QCOMPARE(t.dialogs->messages[0].text, QStringLiteral("Файл шаблону не знайдений!"));
  }
};

QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
