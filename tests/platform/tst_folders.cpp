// The files that ship with the program, such as the sheet template, found beside the executable
// (build tree, Windows) or in the installed data folder next to the program's folder (Linux).
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "TestKit.h"
#include "platform/Folders.h"

class TstFolders : public QObject {
  Q_OBJECT
 private slots:
  void programFile_data() {
    QTest::addColumn<QString>("beside");  // "file", "folder" or "" (nothing) beside the executable
    QTest::addColumn<bool>("installed");  // the file in the installed data folder
    QTest::addColumn<bool>("foundInstalled");
    QTest::newRow("beside only") << "file" << false << false;
    QTest::newRow("installed only") << "" << true << true;
    QTest::newRow("both: beside first") << "file" << true << false;
    QTest::newRow("neither: the place beside") << "" << false << false;
    QTest::newRow("a folder of that name beside") << "folder" << true << true;
  }
  void programFile() {
    QFETCH(QString, beside);
    QFETCH(bool, installed);
    QFETCH(bool, foundInstalled);
    const QString name = QStringLiteral(MIRVALT_TEMPLATE_NAME);
    QTemporaryDir root;
    const QString program = root.filePath(QStringLiteral("usr/bin/"));
    const QString data =
        QDir::cleanPath(program + QStringLiteral(MIRVALT_DATA_FROM_PROGRAM)) + QLatin1Char('/');
    QVERIFY(QDir().mkpath(program));
    QVERIFY(QDir().mkpath(data));
    if (beside == QLatin1String("file")) QVERIFY(WriteAll(program + name, "beside"));
    if (beside == QLatin1String("folder")) QVERIFY(QDir().mkpath(program + name));
    if (installed) QVERIFY(WriteAll(data + name, "installed"));

    QCOMPARE(ProgramFilePath(program, name), foundInstalled ? data + name : program + name);
  }
};

QTEST_MAIN(TstFolders)
#include "tst_folders.moc"
