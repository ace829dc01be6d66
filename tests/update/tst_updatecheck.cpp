// What the update check makes of the server's answer, without a network: the version order,
// the installer names refused, the information file read back, the server address, and the
// download's details line.
#include <QTemporaryDir>
#include <QtTest>

#include "TestKit.h"
#include "update/DownloadProgress.h"
#include "update/ServerUrls.h"
#include "update/UpdateCheck.h"
#include "update/Version.h"

// Qt Test runs these private slots in declaration order and calls each _data slot before its test.
// They exercise the check's parsing, naming, addressing and progress functions directly, with no
// server. Tests that touch MIRVALT_UPDATE_URL set it themselves, so their order does not matter.
class TstUpdateCheck : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // Runs once before every test; the expected texts below depend on it, with Ukrainian words and a
  // comma as decimal separator.
  void initTestCase() { UseUkrainianTestEnvironment(); }

  void versionsShownComeFromTheComparedOne() {
    QCOMPARE(QString::fromLatin1(OwnVersionString), QStringLiteral("2023-11.0.1.0"));
    QCOMPARE(ProgramVersion(), QStringLiteral("11.0.1.0"));
    QCOMPARE(ProductVersion(), QStringLiteral("11.0.1"));
  }

  void versionOrderIsTextOrder_data() {
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("newer");
    QTest::newRow("equal") << "2023-11.0.1.0" << false;
    QTest::newRow("next build") << "2023-11.0.1.1" << true;
    QTest::newRow("ten sorts after one") << "2023-11.0.10.0" << true;
    QTest::newRow("grade 9 sorts after 11 as text") << "2023-9.0.0.0" << true;
    QTest::newRow("older") << "2023-11.0.0.9" << false;
    QTest::newRow("older year") << "2022-11.0.5.0" << false;
    // When one text is a prefix of the other, the longer one counts as newer. An empty server text
    // is never newer.
    QTest::newRow("own text is a prefix: longer is newer") << "2023-11.0.1.0a" << true;
    QTest::newRow("prefix of own text: shorter is older") << "2023-11.0.1" << false;
    QTest::newRow("missing") << "" << false;
    QTest::newRow("letters after digits") << "2023-11.0.1.A" << true;
  }
  void versionOrderIsTextOrder() {
    QFETCH(QString, server);
    QFETCH(bool, newer);
    // The server's version is the first argument and the program's own version is the second.
    QCOMPARE(IsNewerVersion(server, QString::fromLatin1(OwnVersionString)), newer);
  }

  // Accepted names are a single file name. The rows refuse separators, "..", a colon, control and
  // direction characters, a lone surrogate, and empty or blank text.
  void installerNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safe");
    QTest::newRow("plain") << "Mirvalt2023_setup.exe" << true;
    QTest::newRow("spaces and Cyrillic") << "Мірвалт 2023 setup.exe" << true;
    QTest::newRow("single dot inside") << "setup.v2.exe" << true;
    QTest::newRow("climbs up") << "../setup.exe" << false;
    QTest::newRow("climbs up, Windows") << "..\\setup.exe" << false;
    QTest::newRow("double dot inside") << "setup..exe" << false;
    QTest::newRow("dot alone") << "." << false;
    QTest::newRow("subfolder") << "a/b" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    // A colon is refused wherever it appears, so both the drive form and the trailing stream form
    // fail.
    QTest::newRow("drive") << "C:setup.exe" << false;
    QTest::newRow("stream") << "setup.exe:hidden" << false;
    QTest::newRow("line break") << "setup\n.exe" << false;
    QTest::newRow("NUL") << QString(QStringLiteral("setup.exe") + QChar(0) + QStringLiteral(".txt")) << false;
    QTest::newRow("tab") << "setup\t.exe" << false;
    QTest::newRow("right-to-left override")
        << QString(QStringLiteral("setup") + QChar(0x202E) + QStringLiteral("exe.scr")) << false;
    QTest::newRow("lone surrogate") << QString(QStringLiteral("setup") + QChar(0xD800) +
                                               QStringLiteral(".exe"))
                                    << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank") << "   " << false;
  }
  void installerNames() {
    QFETCH(QString, name);
    QFETCH(bool, safe);
    QCOMPARE(IsSafeInstallerName(name), safe);
  }

  // The local copy as the check reads it.
  void informationFile_data() {
    // Section and key names are matched regardless of case, as the lower-case row shows. The
    // Importance value, however, must be exactly "Critical". A newer version without a usable
    // installer name reads as up to date, and the setup name is then empty.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("critical");
    const int upToDate = int(TCheckStatus::UpToDate);
    const int newer = int(TCheckStatus::NewerVersion);
    QTest::newRow("equal") << QByteArray("[Mirvalt]\r\nLastVersion=2023-11.0.1.0\r\nSetupFileName=s.exe\r\n")
                           << upToDate << "" << false;
    QTest::newRow("newer, Critical")
        << QByteArray(
               "[Mirvalt]\r\nLastVersion=2023-11.0.1.1\r\nImportance=Critical\r\nSetupFileName=s.exe\r\n")
        << newer << "s.exe" << true;
    QTest::newRow("newer, critical in small letters")
        << QByteArray(
               "[Mirvalt]\r\nLastVersion=2023-11.0.1.1\r\nImportance=critical\r\nSetupFileName=s.exe\r\n")
        << newer << "s.exe" << false;
    QTest::newRow("newer, no importance")
        << QByteArray("[mirvalt]\nlastversion=2023-11.0.1.1\nsetupfilename=s.exe\n") << newer << "s.exe"
        << false;
    QTest::newRow("newer without installer")
        << QByteArray("[Mirvalt]\r\nLastVersion=2023-11.0.1.1\r\nImportance=Critical\r\n") << upToDate << ""
        << false;
    QTest::newRow("newer, installer climbs up")
        << QByteArray("[Mirvalt]\r\nLastVersion=2023-11.0.1.1\r\nSetupFileName=../s.exe\r\n") << upToDate
        << "" << false;
    QTest::newRow("no section") << QByteArray("[Other]\r\nLastVersion=2099-1\r\nSetupFileName=s.exe\r\n")
                                << upToDate << "" << false;
    // Content that is not INI at all is simply a file without the section, so it reads as up to
    // date rather than failed.
    QTest::newRow("not an INI file at all") << QByteArray("<html>Moved</html>") << upToDate << "" << false;
    // Only this row yields Failed. One byte over MaxUpdateInfoSize is refused before any content
    // is looked at.
    QTest::newRow("larger than an information file")
        << QByteArray(MaxUpdateInfoSize + 1, ';') << int(TCheckStatus::Failed) << "" << false;
  }
  void informationFile() {
    QFETCH(QByteArray, content);
    QFETCH(int, status);
    QFETCH(QString, setup);
    QFETCH(bool, critical);
    QTemporaryDir dir;
    const QString path = dir.filePath(QLatin1String(UpdateInfoFileName));
    QVERIFY(WriteAll(path, content));
    // ReadUpdateInfo judges a file on disk, the local copy the check saves, rather than a network
    // reply.
    const TCheckResult r = ReadUpdateInfo(path, QString::fromLatin1(OwnVersionString));
    QCOMPARE(int(r.Status), status);
    QCOMPARE(r.SetupFileName, setup);
    // IsCritical is checked only for NewerVersion rows.
    if (r.Status == TCheckStatus::NewerVersion) QCOMPARE(r.IsCritical(), critical);
  }

  // A missing copy counts as Failed, unlike a present but unusable one.
  void missingLocalCopyIsAFailedCheck() {
    QTemporaryDir dir;
    QCOMPARE(ReadUpdateInfo(dir.filePath(QStringLiteral("none.ini")), QStringLiteral("2023-11.0.1.0")).Status,
             TCheckStatus::Failed);
  }

  // The environment names the server; the paths stay the program's own.
  void serverAddress_data() {
    // Only the scheme, host and port of the variable are used, and the paths are appended to them.
    // Any other scheme, or an empty value, falls back to the build's own server.
    QTest::addColumn<QByteArray>("environment");
    QTest::addColumn<QString>("info");
    QTest::addColumn<QString>("installer");
    QTest::newRow("mirror with port")
        << QByteArray("http://127.0.0.1:8123") << "http://127.0.0.1:8123/last_versions.ini"
        << "http://127.0.0.1:8123/downloads/Setup%202023.exe";
    // The space in the installer name is encoded as %20 in the address.
    QTest::newRow("path, query and user dropped") << QByteArray("https://user:pw@mirror.school.ua/x/y?z=1")
                                                  << "https://mirror.school.ua/last_versions.ini"
                                                  << "https://mirror.school.ua/downloads/Setup%202023.exe";
    // The helpers unset the variable while the rows are built, so these rows hold the build's own
    // addresses.
    QTest::newRow("not a web address: the build's server")
        << QByteArray("ftp://mirror.school.ua") << UpdateInfoUrlOfBuild() << InstallerUrlOfBuild();
    QTest::newRow("empty: the build's server")
        << QByteArray("") << UpdateInfoUrlOfBuild() << InstallerUrlOfBuild();
  }
  void serverAddress() {
    QFETCH(QByteArray, environment);
    QFETCH(QString, info);
    QFETCH(QString, installer);
    // The previous value is put back so the following tests see it. An empty value behaves like no
    // value, per the last row.
    const QByteArray before = qgetenv("MIRVALT_UPDATE_URL");
    qputenv("MIRVALT_UPDATE_URL", environment);
    QCOMPARE(UpdateInfoUrl().toString(QUrl::FullyEncoded), info);
    QCOMPARE(InstallerUrl(QStringLiteral("Setup 2023.exe")).toString(QUrl::FullyEncoded), installer);
    qputenv("MIRVALT_UPDATE_URL", before);
  }

  // A "%", "?" or "#" in a name stays in the file name, never becomes part of the address.
  void installerNameIsOnePathSegment() {
    qputenv("MIRVALT_UPDATE_URL", "http://127.0.0.1:8123");
    // The whole name becomes one path segment. "%" is encoded as %25, "?" as %3F and "#" as %23,
    // so "%2e%2e" never decodes to "..". No query or fragment appears.
    const QUrl url = InstallerUrl(QStringLiteral("a%2e%2e?b#c.exe"));
    QCOMPARE(url.path(QUrl::FullyDecoded), QStringLiteral("/downloads/a%2e%2e?b#c.exe"));
    QVERIFY(url.toString(QUrl::FullyEncoded).endsWith(QStringLiteral("/downloads/a%252e%252e%3Fb%23c.exe")));
    QVERIFY(url.query().isEmpty());
    QVERIFY(url.fragment().isEmpty());
    QCOMPARE(url.host(), QStringLiteral("127.0.0.1"));
  }

  // Speed has one decimal, a comma separator and no grouping. Time is written as h:mm:ss, each
  // field two wide and padded with a space, so 65 s becomes " 0: 1: 5". A time of -1 leaves only
  // "; " after the speed.
  void detailsLine_data() {
    QTest::addColumn<double>("speed");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("87.25 KB/s, 65 s left")
        << 87.25 << qint64(65) << "Середня швидкість 87,3 КБ/с; Залишилось  0: 1: 5";
    QTest::newRow("hours") << 1.0 << qint64(3 * 3600 + 25 * 60 + 7)
                           << "Середня швидкість 1,0 КБ/с; Залишилось  3:25: 7";
    QTest::newRow("fast, no group separator")
        << 12345.64 << qint64(0) << "Середня швидкість 12345,6 КБ/с; Залишилось  0: 0: 0";
    QTest::newRow("time not known") << 0.04 << qint64(-1) << "Середня швидкість 0,0 КБ/с; ";
  }
  void detailsLine() {
    QFETCH(double, speed);
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    // Speed is in KB per second, and seconds is the time left.
    QCOMPARE(DownloadDetailsText(speed, seconds), text);
  }

  // The average is the mean of the rate since the start and the previous average; the time
  // left is what remains of the announced size at that average.
  void averageAndTimeLeft() {
    TDownloadProgress p;
    // Begin takes the announced size in bytes. Work then takes the bytes received so far and the
    // seconds elapsed, and returns the details line.
    p.Begin(1024 * 1000);
    // 100 KB after 1 s: (100 + 0) / 2 = 50 KB/s; 900 KB left = 18 s.
    QCOMPARE(p.Work(100 * 1024, 1.0), QStringLiteral("Середня швидкість 50,0 КБ/с; Залишилось  0: 0:18"));
    // 300 KB after 2 s: (150 + 50) / 2 = 100 KB/s; 700 KB left = 7 s.
    QCOMPARE(p.Work(300 * 1024, 2.0), QStringLiteral("Середня швидкість 100,0 КБ/с; Залишилось  0: 0: 7"));
    // Average returns the current average in KB per second.
    QCOMPARE(p.Average(), 100.0);
    // No time passed yet: the average stays.
    p.Work(400 * 1024, 0);
    QCOMPARE(p.Average(), 100.0);
  }

  // Without an announced size the time left is not known rather than negative nonsense.
  void noSizeNoTimeLeft() {
    TDownloadProgress p;
    // A size of -1 means no size was announced.
    p.Begin(-1);
    // 10 KB in 1 s gives 10 KB/s, averaged with the previous 0, which is 5.0. No time part
    // follows.
    QCOMPARE(p.Work(10 * 1024, 1.0), QStringLiteral("Середня швидкість 5,0 КБ/с; "));
    QCOMPARE(p.RemainingSeconds(10 * 1024), qint64(-1));
  }

  // A crawl of a few bytes a second on a large file stays a readable figure.
  void timeLeftIsBounded() {
    TDownloadProgress p;
    p.Begin(MaxInstallerSize);
    p.Work(1, 1000.0);
    // One byte in 1000 s would leave years to go. The figure is capped at 99:59:59, that is 359999
    // s.
    QCOMPARE(p.RemainingSeconds(1), qint64(99 * 3600 + 59 * 60 + 59));
  }

 private:
  // Both helpers remove the variable so the build's built-in addresses are returned. The variable
  // stays unset afterwards.
  static QString UpdateInfoUrlOfBuild() {
    qunsetenv("MIRVALT_UPDATE_URL");
    return UpdateInfoUrl().toString(QUrl::FullyEncoded);
  }
  static QString InstallerUrlOfBuild() {
    qunsetenv("MIRVALT_UPDATE_URL");
    return InstallerUrl(QStringLiteral("Setup 2023.exe")).toString(QUrl::FullyEncoded);
  }
};

// Generates main(), which builds this object and runs its slots.
QTEST_MAIN(TstUpdateCheck)
#include "tst_updatecheck.moc"
