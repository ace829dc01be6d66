// The files that ship with the program, such as the sheet template, found beside the executable
// (build tree, Windows) or in the installed data folder next to the program's folder (Linux).
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "TestKit.h"
#include "data/SheetTemplate.h"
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
    const QString name = TemplateFileName();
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

  // The data folder can be put anywhere for the whole process (each test program has its own);
  // one that cannot be made means no data folder, not a folder that fails at every save.
  void dataFolderOverride_data() {
    QTest::addColumn<bool>("makeable");
    QTest::newRow("a new folder") << true;
    QTest::newRow("below a file") << false;
  }
  void dataFolderOverride() {
    QFETCH(bool, makeable);
    QTemporaryDir root;
    QVERIFY(WriteAll(root.filePath(QStringLiteral("file")), "x"));
    const QString folder = root.filePath(makeable ? QStringLiteral("Дані/Mirvalt") : QStringLiteral("file/Mirvalt"));
    OverrideDataFolder(folder);
    const QString resolved = ResolveDataFolder();
    OverrideDataFolder(QString());
    if (!makeable) {
      QCOMPARE(resolved, QString());
      return;
    }
    QCOMPARE(resolved, folder + QLatin1Char('/'));
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(ResolveDataFolder() != resolved);  // back to the user's
  }
};

QTEST_MAIN(TstFolders)
#include "tst_folders.moc"
