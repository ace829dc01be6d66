// Nothing the user drops on the window ends in silence: every file that cannot be opened as a
// workbook gives a Ukrainian message that names it and says why (empty, a folder, missing, a
// pipe, no permission, not a workbook, damaged container, password, a reference out of the
// package).
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>  // mkfifo: named pipes are POSIX
#endif

#include "TestKit.h"
#include "WorkbookKit.h"

using namespace WorkbookKit;

namespace {

QByteArray Chars(qint64 count, char ch = 'x') { return QByteArray(qsizetype(count), ch); }

// A compound file holding the two streams an Office document saved with a password consists
// of; 4 KB each, so that they sit in regular sectors and no mini stream is needed.
QByteArray EncryptedOfficeDocument() {
  constexpr int Sector = 512;
  constexpr quint32 Free = 0xFFFFFFFF, End = 0xFFFFFFFE, FatSector = 0xFFFFFFFD, NoStream = 0xFFFFFFFF;
  QByteArray file(Sector * 19, '\0');
  auto put16 = [&](qsizetype at, quint16 v) { qToLittleEndian(v, file.data() + at); };
  auto put32 = [&](qsizetype at, quint32 v) { qToLittleEndian(v, file.data() + at); };
  file.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
  put16(24, 0x3E);
  put16(26, 3);
  put16(28, 0xFFFE);
  put16(30, 9);
  put16(32, 6);
  put32(44, 1);       // FAT sectors
  put32(48, 1);       // first directory sector
  put32(56, 4096);    // mini stream cut-off
  put32(60, End);     // no mini FAT
  put32(68, End);     // no DIFAT sectors
  put32(76, 0);       // the FAT is sector 0
  for (int i = 1; i < 109; ++i) put32(76 + 4 * i, Free);
  // FAT (sector 0, at file offset 512): sector 0 itself, the directory, two chains of 8.
  const qsizetype fat = Sector;
  for (int i = 0; i < Sector / 4; ++i) put32(fat + 4 * i, Free);
  put32(fat, FatSector);
  put32(fat + 4, End);
  for (int s = 2; s < 18; ++s) put32(fat + 4 * s, (s == 9 || s == 17) ? End : quint32(s + 1));
  // Directory (sector 1): root, EncryptionInfo, EncryptedPackage.
  auto entry = [&](int index, const QString& name, quint8 type, quint32 left, quint32 right, quint32 child,
                   quint32 start, quint32 size) {
    const qsizetype at = 2 * Sector + 128 * index;
    for (int i = 0; i < name.size(); ++i) put16(at + 2 * i, name[i].unicode());
    put16(at + 64, quint16(2 * (name.size() + 1)));
    file[at + 66] = char(type);
    file[at + 67] = 1;  // black
    put32(at + 68, left);
    put32(at + 72, right);
    put32(at + 76, child);
    put32(at + 116, start);
    put32(at + 120, size);
  };
  entry(0, QStringLiteral("Root Entry"), 5, NoStream, NoStream, 1, End, 0);
  entry(1, QStringLiteral("EncryptionInfo"), 2, NoStream, 2, NoStream, 2, 4096);
  entry(2, QStringLiteral("EncryptedPackage"), 2, NoStream, NoStream, NoStream, 10, 4096);
  for (int i = 3; i < 4; ++i) {
    const qsizetype at = 2 * Sector + 128 * i;
    put32(at + 68, NoStream);
    put32(at + 72, NoStream);
    put32(at + 76, NoStream);
  }
  return file;
}

}  // namespace

class TestWorkbookOpen : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    UseUkrainianTestEnvironment();
    QVERIFY(FDir.isValid());
  }

  // Nothing ends in silence: each file that cannot be opened says why, naming it.
  void explainsWhyNotOpened_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("words");
    QTest::newRow("empty file") << "empty.xlsx" << "порожній";
    QTest::newRow("folder") << "folder.xlsx" << "папка";
    QTest::newRow("missing file") << "missing.xlsx" << "немає";
#ifdef Q_OS_UNIX
    QTest::newRow("pipe") << "pipe.xlsx" << "не звичайний файл";
#endif
    QTest::newRow("text") << "text.xlsx" << "не книга";
    QTest::newRow("zip that cannot be opened") << "broken.xlsx" << "пошкоджений";
    QTest::newRow("compound file that cannot be opened") << "broken.xls" << "пошкоджен";
    QTest::newRow("workbook with a password") << "secret.xlsx" << "паролем";
    QTest::newRow("text document") << "letter.docx" << "не книга";
  }
  void explainsWhyNotOpened() {
    QFETCH(QString, name);
    QFETCH(QString, words);
    const QString path = FDir.filePath(name);
    QFile::remove(path);
    auto write = [&](const QByteArray& data) {
      QFile file(path);
      return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
    };
    if (name == u"empty.xlsx") QVERIFY(write({}));
    if (name == u"folder.xlsx") QVERIFY(QDir(FDir.path()).mkpath(name));
#ifdef Q_OS_UNIX
    if (name == u"pipe.xlsx") QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
    if (name == u"text.xlsx") QVERIFY(write("Прізвище;Ім'я\n"));
    if (name == u"broken.xlsx") QVERIFY(write(QByteArray("PK\x03\x04", 4) + Chars(300, '\x01')));
    if (name == u"broken.xls") QVERIFY(write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + Chars(600, '\x07')));
    if (name == u"secret.xlsx") QVERIFY(write(EncryptedOfficeDocument()));
    if (name == u"letter.docx") {
      QList<TEntry> parts{{"_rels/.rels", Rels(Rel("rId1", "officeDocument", "word/document.xml"))},
                         {"word/document.xml", QByteArray(XmlHead) +
                                                   "<w:document xmlns:w=\"http://schemas.openxmlformats.org/"
                                                   "wordprocessingml/2006/main\"><w:body/></w:document>"}};
      QVERIFY(WriteZip(path, parts));
    }
    const TOutcome outcome = Import(path);
    QVERIFY2(outcome.message.contains(words), qPrintable(outcome.message));
    QVERIFY2(outcome.message.contains(QStringLiteral("«%1»").arg(name)), qPrintable(outcome.message));
  }

  // A file the user may not read is named as such (root reads everything, so it is skipped there).
  void explainsFileWithoutPermission() {
    const QString path = FDir.filePath(QStringLiteral("locked.xlsx"));
    QVERIFY(WriteZip(path, Xlsx({})));
#ifdef Q_OS_WIN
    QSKIP("Windows has no read permission to take away with QFile::setPermissions, only the read-only flag");
#endif
    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    QFile probe(path);
    if (probe.open(QIODevice::ReadOnly)) QSKIP("this user reads files without read permission");
    const TOutcome outcome = Import(path);
    QVERIFY2(outcome.message.contains(QStringLiteral("дозволу")), qPrintable(outcome.message));
  }

  // A relationship leading out of the package is refused, never followed to a part of a
  // similar name; targets from the package root still work.
  void refusesTargetsOutOfThePackage_data() {
    QTest::addColumn<QString>("rels");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("words");
    const QByteArray sheetRel = Rel("rId2", "sharedStrings", "sharedStrings.xml") + Rel("rId3", "styles", "styles.xml");
    auto sheetAt = [&](const QByteArray& target) { return Rels(Rel("rId1", "worksheet", target) + sheetRel); };
    const QString outside = QStringLiteral("посилається на дані поза самим файлом");
    QTest::newRow("up past the root") << "xl/_rels/workbook.xml.rels" << sheetAt("../../etc/passwd") << outside;
    QTest::newRow("absolute, then up") << "xl/_rels/workbook.xml.rels" << sheetAt("/xl/../../etc/passwd") << outside;
    QTest::newRow("escaped dots") << "xl/_rels/workbook.xml.rels" << sheetAt("%2e%2e/%2e%2e/etc/passwd") << outside;
    QTest::newRow("file URL") << "xl/_rels/workbook.xml.rels" << sheetAt("file:///etc/passwd") << outside;
    QTest::newRow("shared strings outside") << "xl/_rels/workbook.xml.rels"
                                            << Rels(Rel("rId1", "worksheet", "worksheets/sheet1.xml") +
                                                    Rel("rId2", "sharedStrings", "../../sharedStrings.xml"))
                                            << outside;
    QTest::newRow("workbook outside") << "_rels/.rels" << Rels(Rel("rId1", "officeDocument", "../xl/workbook.xml")) << outside;
    QTest::newRow("sheet not there") << "xl/_rels/workbook.xml.rels" << sheetAt("worksheets/sheet9.xml") << "пошкоджений";
    QTest::newRow("from the root") << "xl/_rels/workbook.xml.rels" << sheetAt("/xl/worksheets/sheet1.xml") << QString();
    QTest::newRow("dots that stay inside") << "xl/_rels/workbook.xml.rels" << sheetAt("../xl/./worksheets/sheet1.xml")
                                           << QString();
  }
  void refusesTargetsOutOfThePackage() {
    QFETCH(QString, rels);
    QFETCH(QByteArray, content);
    QFETCH(QString, words);
    QList<TEntry> parts = Xlsx("<row r=\"1\"><c r=\"A1\"><v>7</v></c></row>");
    Put(parts, {rels, content});
    const TOutcome outcome = Import(Written(FDir, QStringLiteral("rels.xlsx"), parts));
    if (words.isEmpty()) {
      QVERIFY2(outcome.message.isNull(), qPrintable(outcome.message));
      QCOMPARE(outcome.grid.at(1, 1), QStringLiteral("7"));
    } else {
      QVERIFY2(outcome.message.contains(words), qPrintable(outcome.message));
    }
  }

private:
  QTemporaryDir FDir;
};

QTEST_MAIN(TestWorkbookOpen)
#include "tst_workbookopen.moc"
