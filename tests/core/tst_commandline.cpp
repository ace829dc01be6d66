// Files named when the program starts ("mirvalt file.xlsx", the desktop's "Open with"): which
// arguments are files, and that they are taken as a drop once the start has loaded the settings.
#include <QDir>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include "TestKit.h"
#include "TestWindow.h"
#include "platform/CommandLine.h"

namespace {
const QString kNotWorkbook = QStringLiteral("Це не файл Excel та не файл налаштуваннь макету бланка");
// Two layouts fitted to other blanks: the name lines 7 mm and 15 mm right of the defaults.
const QByteArray kOpened = "[Fio1Line]\r\nX=12\r\n";
const QByteArray kRemembered = "[Fio1Line]\r\nX=20\r\n";

QString InCurrent(const QString& name) {
  return QDir::cleanPath(QDir::currentPath() + QLatin1Char('/') + name);
}
// An absolute path on this system ("/tmp/..." has no drive on Windows, so it is not one there).
QString Absolute(const QString& name) { return QDir::cleanPath(QDir::tempPath() + QLatin1Char('/') + name); }
}  // namespace

class TstCommandLine : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { UseUkrainianTestEnvironment(); }

  void filesFromArguments_data() {
    QTest::addColumn<QStringList>("arguments");  // after the program's name
    QTest::addColumn<QStringList>("files");
    QTest::newRow("none") << QStringList{} << QStringList{};
    QTest::newRow("an absolute path")
        << QStringList{Absolute("Клас 9-А.xlsx")} << QStringList{Absolute("Клас 9-А.xlsx")};
    QTest::newRow("relative to the start folder")
        << QStringList{"Клас 9-А.xlsx"} << QStringList{InCurrent("Клас 9-А.xlsx")};
    QTest::newRow("relative upwards")
        << QStringList{"../макети/Ліцей.blf"} << QStringList{InCurrent("../макети/Ліцей.blf")};
    QTest::newRow("options are no files")
        << QStringList{"--verbose", "-x", "a.xlsx"} << QStringList{InCurrent("a.xlsx")};
    QTest::newRow("after --, a name with a dash is a file")
        << QStringList{"--", "-a.xlsx", "--"} << QStringList{InCurrent("-a.xlsx"), InCurrent("--")};
    QTest::newRow("a file: address")
        << QStringList{QUrl::fromLocalFile(Absolute("Клас.ods")).toString(QUrl::FullyEncoded)}
        << QStringList{Absolute("Клас.ods")};
    QTest::newRow("empty arguments skipped")
        << QStringList{"", "a.xlsx", ""} << QStringList{InCurrent("a.xlsx")};
    QTest::newRow("several, in order")
        << QStringList{"b.blf", Absolute("a.xlsx")} << QStringList{InCurrent("b.blf"), Absolute("a.xlsx")};
  }
  void filesFromArguments() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, files);
    arguments.prepend(QCoreApplication::applicationFilePath());
    QCOMPARE(FilesFromArguments(arguments), files);
  }

  // Before the start the file waits for the settings, so the layout they remember does not
  // replace a layout file opened this way; after the start it is taken at once. Either way it
  // is handled as a drop: a workbook imported, a layout loaded, anything else refused.
  void openAtStart_data() {
    QTest::addColumn<QString>("file");  // "@name": a file of that name in a temporary folder
    QTest::addColumn<bool>("beforeStart");
    QTest::addColumn<bool>("layoutOpened");
    QTest::addColumn<int>("pupils");
    QTest::addColumn<QString>("message");
    QTest::newRow("layout file") << "@Ліцей 2024.blf" << true << true << 0 << QString();
    QTest::newRow("layout file, window started") << "@Ліцей 2024.blf" << false << true << 0 << QString();
    QTest::newRow("workbook") << Fixture(QStringLiteral("core/fixtures/grade9.xlsx")) << true << false << 2
                              << QString();
    QTest::newRow("neither") << "@Нотатки.txt" << true << false << 0 << kNotWorkbook;
  }
  void openAtStart() {
    QFETCH(QString, file);
    QFETCH(bool, beforeStart);
    QFETCH(bool, layoutOpened);
    QFETCH(int, pupils);
    QFETCH(QString, message);
    QTemporaryDir dir;
    if (file.startsWith(QLatin1Char('@'))) {
      file = dir.filePath(file.mid(1));
      QVERIFY(WriteAll(file, kOpened));
    }
    const QString remembered = dir.filePath(QStringLiteral("Запам'ятований.blf"));
    QVERIFY(WriteAll(remembered, kRemembered));
    TTestWindow t;
    TCommonSettings s = TCommonSettings::Defaults();
    s.LastFileName = remembered;
    s.AutoCheckUpdate = false;
    QVERIFY(SaveCommonSettings(t.w.DataFolder, s));

    if (beforeStart) {
      t.w.OpenAtStart({file});
      QCoreApplication::processEvents();
      QVERIFY(t.w.Pupils.isEmpty());
      QVERIFY(t.dialogs->messages.isEmpty());
    }
    t.Start();
    if (!beforeStart) t.w.OpenAtStart({file});
    QTRY_VERIFY(t.w.LayoutDoc.FileName() != remembered || !t.w.Pupils.isEmpty() ||
                !t.dialogs->messages.isEmpty());

    QCOMPARE(t.w.LayoutDoc.FileName(), layoutOpened ? file : remembered);
    QCOMPARE(t.w.Layout.X(School1Line), layoutOpened ? 12 : 20);
    QCOMPARE(t.w.Pupils.size(), pupils);
    if (pupils) QCOMPARE(t.w.SheetFileName, file);
    QCOMPARE(t.dialogs->messages.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty()) QCOMPARE(t.dialogs->messages[0].text, message);
  }
};

QTEST_MAIN(TstCommandLine)
#include "tst_commandline.moc"
