// One fetch from a real HTTP server on 127.0.0.1 into a file: what ends up at the path, and what
// stays there, when the server answers well, slowly, wrongly, falls silent or breaks off.
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include "LocalHttpServer.h"
#include "TestKit.h"
#include "update/FetchToFile.h"

namespace {
QByteArray Noise(int size) {
  QByteArray bytes(size, Qt::Uninitialized);
  QRandomGenerator gen(size);
  for (char& b : bytes) b = char(gen.bounded(256));
  return bytes;
}

const QByteArray kOld = "the installer downloaded last year";
constexpr int kStallMs = 400;
}  // namespace

class TstDownload : public QObject {
  Q_OBJECT
  TLocalHttpServer FServer;
  TLocalHttpServer FOther;  // another origin, for redirects that leave the first
  QByteArray FBody = Noise(300 * 1024);

  struct TRun {
    TFetchToFile::TOutcome outcome = TFetchToFile::Running;
    qint64 announced = -2;  // begun() not emitted
    QList<qint64> progress;
  };

  TRun Fetch(const QString& url, const QString& path, qint64 maxBytes,
             const std::function<void(TFetchToFile&, qint64)>& onProgress = {}) {
    TRun run;
    TFetchToFile fetch;
    connect(&fetch, &TFetchToFile::begun, this, [&run](qint64 total) { run.announced = total; });
    connect(&fetch, &TFetchToFile::progressed, this, [&](qint64 n) {
      run.progress << n;
      if (onProgress) onProgress(fetch, n);
    });
    fetch.Start(QUrl(url), path, maxBytes);
    run.outcome = fetch.Wait();
    return run;
  }

  // What a folder holds besides the target: a fetch must leave no temporary file behind.
  static QStringList Entries(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  }

 private Q_SLOTS:
  void initTestCase() {
    UseUkrainianTestEnvironment();
    TFetchToFile::SetStallTimeout(kStallMs);
    QVERIFY(FServer.Listen());
    QVERIFY(FOther.Listen());
    using R = TLocalHttpServer;
    FServer.SetRoute("/whole", R::Body(FBody));
    R::TRoute slow = R::Body(FBody);
    slow.chunkSize = 16 * 1024;
    slow.chunkDelayMs = 5;
    FServer.SetRoute("/slow", slow);
    R::TRoute noSize = R::Body(FBody);
    noSize.announceLength = false;
    noSize.chunkSize = 64 * 1024;
    FServer.SetRoute("/nosize", noSize);
    FServer.SetRoute("/moved", R::Redirect("/whole"));
    FServer.SetRoute("/moved-away", R::Redirect(FOther.BaseUrl().toLatin1() + "/elsewhere", 307));
    FOther.SetRoute("/elsewhere", R::Body(FBody));
    FServer.SetRoute("/loop", R::Redirect("/loop"));
    FServer.SetRoute("/to-local-file",
                     R::Redirect(QUrl::fromLocalFile(QCoreApplication::applicationFilePath()).toEncoded()));
    FServer.SetRoute(
        "/with-password",
        R::Redirect("http://user:secret@127.0.0.1:" + QByteArray::number(FServer.Port()) + "/whole"));
    FServer.SetRoute("/error", R::Body("oops", 500));
    R::TRoute dropped = R::Body(FBody);
    dropped.chunkSize = 32 * 1024;
    dropped.dropAfter = 100 * 1024;
    FServer.SetRoute("/dropped", dropped);
    dropped.dropGracefully = true;
    FServer.SetRoute("/closed-early", dropped);

    R::TRoute stalled = R::Body(FBody);
    stalled.chunkSize = 32 * 1024;
    stalled.stallAfter = 100 * 1024;
    FServer.SetRoute("/stalled", stalled);
    R::TRoute silent;
    silent.silent = true;
    FServer.SetRoute("/silent", silent);
    R::TRoute huge = R::Body("small body, big claim");
    huge.announcedLength = 10 * 1024 * 1024;
    FServer.SetRoute("/announced-huge", huge);
    R::TRoute endless = R::Body(Noise(200 * 1024));
    endless.announceLength = false;
    FServer.SetRoute("/unannounced-huge", endless);
  }

  // The target holds the whole body after a good fetch and the older file after any other;
  // nothing else is left in the folder.
  void fetchOutcomes_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<qint64>("announced");
    const qint64 size = FBody.size();
    const qint64 bound = 1024 * 1024;
    QTest::newRow("whole body") << "/whole" << bound << int(TFetchToFile::Done) << size;
    QTest::newRow("slowly in pieces") << "/slow" << bound << int(TFetchToFile::Done) << size;
    QTest::newRow("size not announced") << "/nosize" << bound << int(TFetchToFile::Done) << qint64(-1);
    QTest::newRow("redirect on the same server") << "/moved" << bound << int(TFetchToFile::Done) << size;
    QTest::newRow("redirect to another server") << "/moved-away" << bound << int(TFetchToFile::Done) << size;
    QTest::newRow("redirect to a local file")
        << "/to-local-file" << bound << int(TFetchToFile::Failed) << qint64(-2);
    QTest::newRow("redirect loop") << "/loop" << bound << int(TFetchToFile::Failed) << qint64(-2);
    QTest::newRow("redirect carrying a password")
        << "/with-password" << bound << int(TFetchToFile::Failed) << qint64(-2);
    QTest::newRow("not found") << "/absent" << bound << int(TFetchToFile::Failed) << qint64(-2);
    QTest::newRow("server error") << "/error" << bound << int(TFetchToFile::Failed) << qint64(-2);
    QTest::newRow("connection dropped half-way") << "/dropped" << bound << int(TFetchToFile::Failed) << size;
    QTest::newRow("connection closed short of the size")
        << "/closed-early" << bound << int(TFetchToFile::Failed) << size;
    QTest::newRow("server stalls half-way") << "/stalled" << bound << int(TFetchToFile::TimedOut) << size;
    QTest::newRow("server never answers") << "/silent" << bound << int(TFetchToFile::TimedOut) << qint64(-2);
    QTest::newRow("announced larger than the bound")
        << "/announced-huge" << bound << int(TFetchToFile::TooLarge) << qint64(-2);
    QTest::newRow("grows past the bound unannounced")
        << "/unannounced-huge" << qint64(64 * 1024) << int(TFetchToFile::TooLarge) << qint64(-1);
  }
  void fetchOutcomes() {
    QFETCH(QString, path);
    QFETCH(qint64, maxBytes);
    QFETCH(int, outcome);
    QFETCH(qint64, announced);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("installer.exe"));
    QVERIFY(WriteAll(target, kOld));

    QElapsedTimer clock;
    clock.start();
    const TRun run = Fetch(FServer.BaseUrl() + path, target, maxBytes);
    QCOMPARE(int(run.outcome), outcome);
    QCOMPARE(run.announced, announced);
    if (outcome == TFetchToFile::Done) {
      QCOMPARE(ReadAll(target), FBody);
      QCOMPARE(run.progress.last(), qint64(FBody.size()));
      QVERIFY(std::is_sorted(run.progress.begin(), run.progress.end()));
    } else {
      QCOMPARE(ReadAll(target), kOld);
    }
    QCOMPARE(Entries(dir), QStringList{QStringLiteral("installer.exe")});
    // A stall is given up after the time-out, not after the platform's own minutes.
    if (outcome == TFetchToFile::TimedOut)
      QVERIFY2(clock.elapsed() < 10 * kStallMs, qPrintable(QString::number(clock.elapsed())));
  }

  // A transfer broken off short of the announced size is never taken for the whole file, also
  // when the network layer reports it as ended in good order (it does so now and then when the
  // break comes right behind the last bytes): tried many times, since that is a race.
  void brokenOffNeverWhole() {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("installer.exe"));
    QVERIFY(WriteAll(target, kOld));
    for (int i = 0; i < 20; ++i) {
      for (const char* path : {"/dropped", "/closed-early"}) {
        QCOMPARE(Fetch(FServer.BaseUrl() + QLatin1String(path), target, 1024 * 1024).outcome,
                 TFetchToFile::Failed);
        QCOMPARE(ReadAll(target), kOld);
      }
    }
    QCOMPARE(Entries(dir), QStringList{QStringLiteral("installer.exe")});
  }

  // Stopped half-way: at once, the older file kept, no partial file.
  void stopHalfWay() {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("installer.exe"));
    QVERIFY(WriteAll(target, kOld));
    const TRun run = Fetch(FServer.BaseUrl() + QStringLiteral("/slow"), target, 1024 * 1024,
                           [](TFetchToFile& fetch, qint64 n) {
                             if (n >= 64 * 1024) fetch.Stop();
                           });
    QCOMPARE(run.outcome, TFetchToFile::Stopped);
    QVERIFY(run.progress.last() < FBody.size());
    // Nothing arrives after the stop.
    QTest::qWait(100);
    QCOMPARE(ReadAll(target), kOld);
    QCOMPARE(Entries(dir), QStringList{QStringLiteral("installer.exe")});
  }

  // A new file where there was none: stopped, it never appears.
  void stoppedLeavesNoFile() {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("new.exe"));
    const TRun run = Fetch(FServer.BaseUrl() + QStringLiteral("/slow"), target, 1024 * 1024,
                           [](TFetchToFile& fetch, qint64) { fetch.Stop(); });
    QCOMPARE(run.outcome, TFetchToFile::Stopped);
    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(Entries(dir).isEmpty());
  }

  void nobodyListening() {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("new.exe"));
    auto gone = std::make_unique<TLocalHttpServer>();
    QVERIFY(gone->Listen());
    const QString url = gone->BaseUrl() + QStringLiteral("/whole");
    gone.reset();  // the port is closed again
    QCOMPARE(Fetch(url, target, 1024).outcome, TFetchToFile::Failed);
    QVERIFY(Entries(dir).isEmpty());
  }

  // A target that cannot be written fails before anything is asked of the server.
  void unwritableTarget_data() {
    QTest::addColumn<QString>("relative");
    QTest::newRow("folder missing") << "missing/installer.exe";
    QTest::newRow("a folder is in the way") << "folder";
  }
  void unwritableTarget() {
    QFETCH(QString, relative);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const qsizetype asked = FServer.Requests().size();
    const TRun run = Fetch(FServer.BaseUrl() + QStringLiteral("/whole"), dir.filePath(relative), 1024 * 1024);
    QCOMPARE(run.outcome, TFetchToFile::Failed);
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("folder"))).isDir());
    QCOMPARE(Entries(dir), QStringList{QStringLiteral("folder")});
    if (relative.contains(QLatin1Char('/'))) QCOMPARE(FServer.Requests().size(), asked);
  }
};

QTEST_MAIN(TstDownload)
#include "tst_download.moc"
