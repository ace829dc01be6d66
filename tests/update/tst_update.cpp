// The update procedure in the window, against a real HTTP server on 127.0.0.1: what the user is
// told and asked, what is downloaded where, the wait panel while it runs, the stop button, and
// the silent check a few seconds after the window becomes active.
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "LocalHttpServer.h"
#include "TestKit.h"
#include "TestWindow.h"
#include "core/WaitPanel.h"
#include "update/FetchToFile.h"
#include "update/UpdateCheck.h"

namespace {
const QString kUpToDate = QStringLiteral("Ви використовуєте саму останню версію програми");
const QString kOops = QStringLiteral("Oops! Не вдалося перевірити наявність нової версії. ((");
const QString kAskCritical = QStringLiteral(
    "Є доступні ВАЖЛИВІ оновлення програми!\nДля коректного заповнення додатків ВКРАЙ НЕОБХІДНО оновити "
    "версію!\n\nСкачати?");
const QString kAskRecommended =
    QStringLiteral("Є доступні оновлення програми! Рекомендується оновити версію!\n\nСкачати?");
const QString kStopped = QStringLiteral("Завантаження зупинено");
const QString kFailed = QStringLiteral("Не вдалося скачати нову версію програми");
const QString kDownloaded = QStringLiteral(
    "Нову версію програми завантажено у %1.\n\nВийдіть із програми та запустіть скачаний інсталятор.");
const QByteArray kOld = "the installer of last year";
constexpr int kStallMs = 500;

QByteArray Info(const QByteArray& version, const QByteArray& importance, const QByteArray& setup) {
  QByteArray text = "[Mirvalt]\r\nLastVersion=" + version + "\r\n";
  if (!importance.isNull()) text += "Importance=" + importance + "\r\n";
  if (!setup.isNull()) text += "SetupFileName=" + setup + "\r\n";
  return text;
}

QByteArray Noise(int size) {
  QByteArray bytes(size, Qt::Uninitialized);
  for (int i = 0; i < size; ++i) bytes[i] = char((unsigned(i) * 7919u) >> 3);
  return bytes;
}

// The save dialog's preset and filter as the procedure hands them over.
class TRecordingDialogs : public TFakeDialogs {
 public:
  QStringList saveDirs;
  QString saveFileName(QWidget* parent, const QString& title, const QString& dir,
                       const QString& filter) override {
    saveDirs << dir;
    return TFakeDialogs::saveFileName(parent, title, dir, filter);
  }
};

struct TUpdateWindow : TTestWindow {
  TRecordingDialogs* rec = new TRecordingDialogs;
  TUpdateWindow() {
    w.SetDialogs(std::unique_ptr<IDialogs>(rec));
    dialogs = rec;
  }
  // On screen; the silent check after activation stays out of the way unless asked for.
  void StartQuiet() {
    Start();
    w.cbAutoCheckUpdate->setChecked(false);
  }
  QStringList Texts() const {
    QStringList texts;
    for (const auto& m : rec->messages) texts << m.text;
    return texts;
  }
};

// Acts on the window every few milliseconds while a procedure runs, until act says it is done.
class TMeanwhile {
 public:
  explicit TMeanwhile(std::function<bool()> act) : FAct(std::move(act)) {
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      if (FAct()) FTimer.stop();
    });
    FTimer.start(5);
  }

 private:
  std::function<bool()> FAct;
  QTimer FTimer;
};

// A folder's content besides what is expected: a download leaves no temporary file behind.
QStringList Entries(const QString& dir) {
  return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}
}  // namespace

class TstUpdate : public QObject {
  Q_OBJECT
  TLocalHttpServer FServer;
  QByteArray FInstaller = Noise(512 * 1024);

  void Publish(const QByteArray& info) {
    FServer.SetRoute("/last_versions.ini", TLocalHttpServer::Body(info));
  }
  qsizetype InfoRequests() const { return FServer.RequestedPaths().count("/last_versions.ini"); }
  qsizetype DownloadRequests() const {
    qsizetype n = 0;
    for (const QByteArray& p : FServer.RequestedPaths())
      if (p.startsWith("/downloads/")) ++n;
    return n;
  }

 private Q_SLOTS:
  void initTestCase() {
    UseUkrainianTestEnvironment();
    TFetchToFile::SetStallTimeout(kStallMs);
    QVERIFY(FServer.Listen());
    qputenv("MIRVALT_UPDATE_URL", FServer.BaseUrl().toLatin1());

    using R = TLocalHttpServer;
    R::TRoute slow = R::Body(FInstaller);
    slow.chunkSize = 16 * 1024;
    slow.chunkDelayMs = 15;
    FServer.SetRoute("/downloads/Mirvalt2023_setup.exe", slow);
    R::TRoute dropped = slow;
    dropped.dropAfter = 200 * 1024;
    FServer.SetRoute("/downloads/dropped.exe", dropped);
    R::TRoute stalled = slow;
    stalled.stallAfter = 200 * 1024;
    FServer.SetRoute("/downloads/stalled.exe", stalled);
    FServer.SetRoute("/moved/last_versions.ini",
                     R::Body(Info("2023-11.0.1.1", QByteArray(), "Mirvalt2023_setup.exe")));
    R::TRoute silent;
    silent.silent = true;
    FServer.SetRoute("/silent/last_versions.ini", silent);
  }

  // What the check tells, by the server's answer and the mode. "redirect", "silent server",
  // "oversized", "error" and "no server" stand for answers that are not a plain file.
  void checkOutcomes_data() {
    QTest::addColumn<QByteArray>("info");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QString>("text");  // empty: nothing shown
    QTest::addColumn<int>("icon");
    const int info = QMessageBox::Information, warn = QMessageBox::Warning, error = QMessageBox::Critical;
    const QByteArray equal = Info("2023-11.0.1.0", "Critical", "Mirvalt2023_setup.exe");
    const QByteArray critical = Info("2023-11.0.1.1", "Critical", "Mirvalt2023_setup.exe");
    const QByteArray smallCritical = Info("2023-11.0.1.1", "critical", "Mirvalt2023_setup.exe");
    const QByteArray noSetup = Info("2023-11.0.1.1", "Critical", QByteArray());
    QTest::newRow("equal, manual") << equal << false << kUpToDate << info;
    QTest::newRow("equal, silent") << equal << true << QString() << 0;
    QTest::newRow("newer Critical, manual") << critical << false << kAskCritical << warn;
    QTest::newRow("newer Critical, silent") << critical << true << kAskCritical << warn;
    QTest::newRow("newer critical, manual") << smallCritical << false << kAskRecommended << warn;
    QTest::newRow("newer, no importance, silent")
        << Info("2023-11.0.2.0", QByteArray(), "s.exe") << true << kAskRecommended << warn;
    QTest::newRow("newer without installer, manual") << noSetup << false << kUpToDate << info;
    QTest::newRow("newer without installer, silent") << noSetup << true << QString() << 0;
    QTest::newRow("installer climbs up, manual")
        << Info("2023-11.0.1.1", "Critical", "../Mirvalt.exe") << false << kUpToDate << info;
    QTest::newRow("installer climbs up, silent")
        << Info("2023-11.0.1.1", "Critical", "../Mirvalt.exe") << true << QString() << 0;
    QTest::newRow("installer in a subfolder")
        << Info("2023-11.0.1.1", "", "a/b.exe") << false << kUpToDate << info;
    QTest::newRow("installer with a backslash")
        << Info("2023-11.0.1.1", "", "a\\b.exe") << false << kUpToDate << info;
    QTest::newRow("installer with a control character")
        << Info("2023-11.0.1.1", "", "a\x1b.exe") << false << kUpToDate << info;
    QTest::newRow("file without the section, manual")
        << QByteArray("[Other]\r\nLastVersion=2099\r\n") << false << kUpToDate << info;
    QTest::newRow("redirect followed") << QByteArray("redirect") << false << kAskRecommended << warn;
    QTest::newRow("no server, manual") << QByteArray("no server") << false << kOops << error;
    QTest::newRow("no server, silent") << QByteArray("no server") << true << QString() << 0;
    QTest::newRow("server error, manual") << QByteArray("error") << false << kOops << error;
    QTest::newRow("server never answers, manual") << QByteArray("silent server") << false << kOops << error;
    QTest::newRow("server never answers, silent") << QByteArray("silent server") << true << QString() << 0;
    QTest::newRow("oversized information file") << QByteArray("oversized") << false << kOops << error;
  }
  void checkOutcomes() {
    QFETCH(QByteArray, info);
    QFETCH(bool, silent);
    QFETCH(QString, text);
    QFETCH(int, icon);
    using R = TLocalHttpServer;
    const QByteArray server = qgetenv("MIRVALT_UPDATE_URL");
    if (info == "redirect")
      FServer.SetRoute("/last_versions.ini", R::Redirect("/moved/last_versions.ini"));
    else if (info == "silent server")
      FServer.SetRoute("/last_versions.ini", R::Redirect("/silent/last_versions.ini"));
    else if (info == "error")
      FServer.SetRoute("/last_versions.ini", R::Body("broken", 500));
    else if (info == "oversized")
      Publish(Info("2023-11.0.1.1", "Critical", "s.exe") + QByteArray(MaxUpdateInfoSize, ';'));
    else if (info == "no server")
      qputenv("MIRVALT_UPDATE_URL", "http://127.0.0.1:1");
    else
      Publish(info);

    TUpdateWindow t;
    t.StartQuiet();
    t.w.sPageControl1->setCurrentWidget(t.w.tshData);
    t.rec->answers << QMessageBox::No;
    QElapsedTimer clock;
    clock.start();
    t.w.CheckForUpdates(silent);
    qputenv("MIRVALT_UPDATE_URL", server);

    QCOMPARE(t.Texts(), text.isEmpty() ? QStringList() : QStringList{text});
    if (!text.isEmpty()) QCOMPARE(int(t.rec->messages[0].icon), icon);
    const bool asked = text == kAskCritical || text == kAskRecommended;
    if (asked) QCOMPARE(t.rec->messages[0].buttons, QMessageBox::Yes | QMessageBox::No);
    // The question is asked over the help tab; nothing else moves the tabs.
    QCOMPARE(t.w.sPageControl1->currentWidget(), asked ? t.w.tshHelp : t.w.tshData);
    // No answer but Yes goes further.
    QVERIFY(t.rec->saveDirs.isEmpty());
    QVERIFY(clock.elapsed() < 10 * kStallMs);
    QVERIFY(t.w.acCheckUpdate->isEnabled());
  }

  // Each check replaces the local copy in the data folder whole; a failed one leaves it.
  void localCopyOfTheInformationFile() {
    TUpdateWindow t;
    t.StartQuiet();
    const QString copy = t.w.DataFolder + QStringLiteral("last_versions.ini");
    QVERIFY(WriteAll(copy, Info("2023-11.0.0.1", "", "old.exe") + QByteArray(4000, ';')));
    const QByteArray equal = Info("2023-11.0.1.0", "", "s.exe");
    Publish(equal);
    t.w.CheckForUpdates(false);
    QCOMPARE(ReadAll(copy), equal);
    FServer.SetRoute("/last_versions.ini", TLocalHttpServer::Body("gone", 404));
    t.w.CheckForUpdates(false);
    QCOMPARE(t.Texts(), (QStringList{kUpToDate, kOops}));
    QCOMPARE(ReadAll(copy), equal);
    QCOMPARE(Entries(t.w.DataFolder).filter(QStringLiteral("last_versions")),
             QStringList{"last_versions.ini"});
  }

  // Yes, then the save dialog: all files, the installer's name preset; Cancel ends quietly.
  void saveDialog() {
    Publish(Info("2023-11.0.1.1", "Critical", "Mirvalt2023_setup.exe"));
    TUpdateWindow t;
    t.StartQuiet();
    const qsizetype before = DownloadRequests();
    t.rec->answers << QMessageBox::Yes;
    t.w.CheckForUpdates(false);
    QCOMPARE(t.rec->openFilters, QStringList{QStringLiteral("Всі файли (*)")});
    QCOMPARE(t.rec->saveDirs.size(), 1);
    QCOMPARE(QFileInfo(t.rec->saveDirs[0]).fileName(), QStringLiteral("Mirvalt2023_setup.exe"));
    QVERIFY(QFileInfo(t.rec->saveDirs[0]).isAbsolute());
    QCOMPARE(t.Texts(), QStringList{kAskCritical});
    QCOMPARE(DownloadRequests(), before);
  }

  // The download with its wait panel, by how the transfer goes and what was at the path.
  void download_data() {
    QTest::addColumn<QByteArray>("setup");
    QTest::addColumn<bool>("olderFile");
    QTest::addColumn<bool>("pressStop");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QByteArray>("result");  // the path's content afterwards; null: no file
    const int info = QMessageBox::Information, warn = QMessageBox::Warning, error = QMessageBox::Critical;
    const QByteArray none;
    QTest::newRow("whole") << QByteArray("Mirvalt2023_setup.exe") << false << false << kDownloaded << info
                           << FInstaller;
    QTest::newRow("whole, over an older file")
        << QByteArray("Mirvalt2023_setup.exe") << true << false << kDownloaded << info << FInstaller;
    QTest::newRow("stopped half-way")
        << QByteArray("Mirvalt2023_setup.exe") << false << true << kStopped << warn << none;
    QTest::newRow("stopped half-way, older file kept")
        << QByteArray("Mirvalt2023_setup.exe") << true << true << kStopped << warn << kOld;
    QTest::newRow("connection drops, older file kept")
        << QByteArray("dropped.exe") << true << false << kFailed << error << kOld;
    QTest::newRow("connection drops, no file")
        << QByteArray("dropped.exe") << false << false << kFailed << error << none;
    QTest::newRow("server stalls, older file kept")
        << QByteArray("stalled.exe") << true << false << kFailed << error << kOld;
    QTest::newRow("installer missing on the server")
        << QByteArray("absent.exe") << true << false << kFailed << error << kOld;
  }
  void download() {
    QFETCH(QByteArray, setup);
    QFETCH(bool, olderFile);
    QFETCH(bool, pressStop);
    QFETCH(QString, text);
    QFETCH(int, icon);
    QFETCH(QByteArray, result);
    Publish(Info("2023-11.0.1.1", "", setup));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chosen.exe"));
    if (olderFile) QVERIFY(WriteAll(path, kOld));

    TUpdateWindow t;
    t.StartQuiet();
    t.rec->answers << QMessageBox::Yes;
    t.rec->saveAnswers << path;
    TWaitPanel* panel = t.w.WaitPanel;
    // What the panel shows while bytes arrive.
    QString status, details;
    int barMaximum = -1, barValue = -1;
    bool detailsShown = false, stopPressed = false;
    TMeanwhile meanwhile([&] {
      if (!t.w.DownloadInProgress || panel->ProgressBar->value() <= 0) return false;
      status = panel->lblWaitStatus->text();
      details = panel->lblWaitDetails->text();
      detailsShown = panel->lblWaitDetails->isVisible();
      barMaximum = panel->ProgressBar->maximum();
      barValue = panel->ProgressBar->value();
      if (pressStop && barValue >= 128 * 1024) {
        QTest::mouseClick(panel->btnStop, Qt::LeftButton);
        stopPressed = true;
        return true;
      }
      return false;
    });
    t.w.CheckForUpdates(false);

    QCOMPARE(t.Texts().size(), 2);
    QCOMPARE(t.Texts()[1],
             text.contains(QLatin1String("%1")) ? text.arg(QDir::toNativeSeparators(path)) : text);
    QCOMPARE(int(t.rec->messages[1].icon), icon);
    QCOMPARE(pressStop, stopPressed);
    if (result.isNull())
      QVERIFY(!QFileInfo::exists(path));
    else
      QCOMPARE(ReadAll(path), result);
    QCOMPARE(Entries(dir.path()),
             result.isNull() ? QStringList() : QStringList{QStringLiteral("chosen.exe")});

    if (setup != "absent.exe") {
      QCOMPARE(status, QStringLiteral("Завантаження оновлення..."));
      QVERIFY(detailsShown);
      QVERIFY2(details.startsWith(QStringLiteral("Середня швидкість ")) &&
                   details.contains(QStringLiteral("Залишилось")),
               qPrintable(details));
      QCOMPARE(barMaximum, FInstaller.size());
      QVERIFY(barValue > 0 && barValue <= barMaximum);
    }
    // Afterwards: panel and details gone, the flags down, the command back.
    QVERIFY(!panel->isVisible());
    QVERIFY(!panel->lblWaitDetails->isVisible());
    QVERIFY(!t.w.DownloadInProgress);
    QVERIFY(!t.w.StopRequested);
    QVERIFY(t.w.acCheckUpdate->isEnabled());
  }

  // While a download runs, no second check starts: not from the command, the timer or a call.
  void noSecondCheckMeanwhile() {
    Publish(Info("2023-11.0.1.1", "", "Mirvalt2023_setup.exe"));
    QTemporaryDir dir;
    TUpdateWindow t;
    t.StartQuiet();
    t.w.cbAutoCheckUpdate->setChecked(true);
    t.rec->answers << QMessageBox::Yes << QMessageBox::Yes;
    t.rec->saveAnswers << dir.filePath(QStringLiteral("a.exe")) << dir.filePath(QStringLiteral("b.exe"));
    const qsizetype infoBefore = InfoRequests();
    bool tried = false, commandEnabled = true;
    TMeanwhile meanwhile([&] {
      if (!t.w.DownloadInProgress) return false;
      commandEnabled = t.w.acCheckUpdate->isEnabled();
      t.w.acCheckUpdate->trigger();
      t.w.CheckForUpdates(false);
      t.w.UpdateTimerFired();
      tried = true;
      return true;
    });
    t.w.CheckForUpdates(false);
    QVERIFY(tried);
    QVERIFY(!commandEnabled);
    QCOMPARE(InfoRequests(), infoBefore + 1);
    QCOMPARE(t.Texts(), (QStringList{kAskRecommended,
                                     kDownloaded.arg(QDir::toNativeSeparators(dir.filePath("a.exe")))}));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("b.exe"))));
  }

  // The window closed in the middle of a download: the transfer ends at once, nothing more is
  // shown, no file is left.
  void windowClosedDuringDownload() {
    Publish(Info("2023-11.0.1.1", "", "Mirvalt2023_setup.exe"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chosen.exe"));
    TUpdateWindow t;
    t.StartQuiet();
    t.rec->answers << QMessageBox::Yes;
    t.rec->saveAnswers << path;
    bool closed = false;
    TMeanwhile meanwhile([&] {
      if (!t.w.DownloadInProgress || t.w.WaitPanel->ProgressBar->value() <= 0) return false;
      closed = t.w.close();
      return true;
    });
    QElapsedTimer clock;
    clock.start();
    t.w.CheckForUpdates(false);
    QVERIFY(closed);
    QVERIFY(clock.elapsed() < 5000);  // the whole transfer would take longer than this
    QCOMPARE(t.Texts(), QStringList{kAskRecommended});
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(Entries(dir.path()).isEmpty());
    QVERIFY(!t.w.DownloadInProgress);
    // The server sees the connection go.
    QTRY_COMPARE(FServer.OpenConnections(), 0);
  }

  // Five seconds after the window becomes active, the silent check runs when allowed; again
  // after each new activation; not while a modal dialog is open; not when switched off.
  void silentCheckAfterActivation() {
    Publish(Info("2023-11.0.1.1", "", "Mirvalt2023_setup.exe"));
    TUpdateWindow t;
    t.rec->answers << QMessageBox::No << QMessageBox::No << QMessageBox::No;
    QCOMPARE(t.w.UpdateTimer->interval(), 5000);
    QVERIFY(t.w.UpdateTimer->isSingleShot());
    QVERIFY(!t.w.UpdateTimer->isActive());  // off until the window is active
    QElapsedTimer clock;
    clock.start();
    t.Start();
    t.w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&t.w));
    QVERIFY(t.w.cbAutoCheckUpdate->isChecked());  // on when the settings say nothing
    QTRY_VERIFY_WITH_TIMEOUT(!t.rec->messages.isEmpty(), 8000);
    // A coarse timer may fire up to 5 % early.
    QVERIFY2(clock.elapsed() >= 4700, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(t.Texts(), QStringList{kAskRecommended});
    QVERIFY(!t.w.UpdateTimer->isActive());

    // The same again after the window is left and activated anew (a shorter delay here).
    t.w.UpdateTimer->setInterval(50);
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    t.w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&t.w));
    QTRY_COMPARE(t.rec->messages.size(), 2);

    // A modal dialog open: the check waits until it is gone.
    QDialog modal(&t.w);
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    const qsizetype asked = InfoRequests();
    t.w.UpdateTimer->start();
    QTest::qWait(300);
    QCOMPARE(InfoRequests(), asked);
    QCOMPARE(t.rec->messages.size(), 2);
    modal.close();
    QTRY_COMPARE(t.rec->messages.size(), 3);

    // Switched off: activation arms the timer, the check does not run.
    t.w.cbAutoCheckUpdate->setChecked(false);
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    t.w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&t.w));
    QVERIFY(t.w.UpdateTimer->isActive());
    QTest::qWait(300);
    QCOMPARE(InfoRequests(), asked + 1);
    QCOMPARE(t.rec->messages.size(), 3);
  }

  // The help tab's group: the option and the button that runs the check.
  void updateGroup() {
    Publish(Info("2023-11.0.1.0", "", "s.exe"));
    TUpdateWindow t;
    t.StartQuiet();
    auto* group = t.w.tshHelp->findChild<QGroupBox*>(QStringLiteral("gbUpdates"));
    QVERIFY(group);
    QCOMPARE(group->title(), QStringLiteral("Доступні оновлення"));
    QCOMPARE(t.w.cbAutoCheckUpdate->parentWidget(), group);
    QVERIFY(!group->findChild<QLabel*>(QStringLiteral("imgUpdates"))->pixmap().isNull());
    QCOMPARE(t.w.cbAutoCheckUpdate->text(), QStringLiteral("Перевіряти автоматично"));
    auto* button = group->findChild<QPushButton*>(QStringLiteral("btnCheckUpdate"));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("Перевірити зараз..."));
    QCOMPARE(t.w.acCheckUpdate->text(), QStringLiteral("Перевірити доступні оновлення зараз..."));
    t.w.sPageControl1->setCurrentWidget(t.w.tshHelp);
    QVERIFY(QTest::qWaitForWindowExposed(&t.w));
    QVERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(t.Texts(), QStringList{kUpToDate});
  }
};

QTEST_MAIN(TstUpdate)
#include "tst_update.moc"
