// Saving a file whole or not at all: another program holding the file for a moment does not
// make the save fail, and a save that cannot be done says why in Ukrainian and leaves the
// previous file and no temporary file behind.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <thread>

#include "TestKit.h"
#include "platform/SaveWhole.h"
#include "platform/SystemReason.h"

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {
QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}
}  // namespace

class TstSaveWhole : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { UseUkrainianTestEnvironment(); }

  // A folder standing where the file goes refuses the replace on every system, as a file held
  // open does on Windows; it goes away while the save is still trying.
  void aMomentaryHoldIsWaitedOut() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("налаштування.dat"));
    QVERIFY(QDir().mkpath(path));
    std::thread release([path] {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      QDir().rmdir(path);
    });
    QString error;
    const bool saved = WriteWholeFile(path, "новий вміст", &error);
    release.join();
    QVERIFY2(saved, qPrintable(error));
    QCOMPARE(ReadAll(path), QByteArray("новий вміст"));
    QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("налаштування.dat")});
  }

  void aFailureSaysWhyAndKeepsThePreviousFile_data() {
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder in the file's place") << "folder" << "за цим шляхом розташована папка, а не файл";
    QTest::newRow("no such folder") << "nofolder" << "папки «%1» не існує";
    QTest::newRow("a read-only file") << "readonly" << "файл захищений від запису";
  }
  void aFailureSaysWhyAndKeepsThePreviousFile() {
    QFETCH(QString, situation);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("файл.blf"));
    if (situation == "folder") QVERIFY(QDir().mkpath(path));
    if (situation == "nofolder") path = dir.filePath(QStringLiteral("немає/файл.blf"));
    if (situation == "readonly") {
#ifdef Q_OS_UNIX
      if (geteuid() == 0) QSKIP("the superuser writes read-only files");
#endif
      QVERIFY(WriteAll(path, "попередній"));
      QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser));
    }
    const QStringList before = Entries(dir.path());

    QString error;
    QVERIFY(!WriteWholeFile(path, "новий", &error));
    QCOMPARE(error, reason.arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
    QCOMPARE(Entries(dir.path()), before);  // no temporary file left behind
    if (situation == "readonly") {
      QCOMPARE(ReadAll(path), QByteArray("попередній"));
      QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
  }

  // The system's codes in Ukrainian, from either table whatever the system running the tests.
  void systemReasons_data() {
    QTest::addColumn<bool>("windows");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("errno: no right") << false << int(EACCES) << "немає дозволу на запис";
    QTest::newRow("errno: disk full") << false << int(ENOSPC) << "на диску немає місця";
    QTest::newRow("Windows: held by another program") << true << 32 << "файл відкритий іншою програмою";
    QTest::newRow("Windows: access denied") << true << 5 << "немає дозволу на запис";
    QTest::newRow("Windows: disk full") << true << 112 << "на диску немає місця";
    QTest::newRow("Windows: unknown code") << true << 99999 << "системна помилка (код 99999)";
  }
  void systemReasons() {
    QFETCH(bool, windows);
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(windows ? WindowsErrorReasonText(quint32(code)) : ErrnoReasonText(code), text);
  }
};

QTEST_MAIN(TstSaveWhole)
#include "tst_savewhole.moc"
