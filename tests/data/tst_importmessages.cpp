// The words a secretary reads when a sheet cannot be imported: the file is named, the fault is
// told in plain Ukrainian with what to do, and nothing from inside the program shows through.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

#include "TestKit.h"
#include "WorkbookKit.h"
#include "data/SheetLoad.h"
#include "data/ZipPart.h"

using namespace WorkbookKit;

namespace {

// Names given without the '@' mark resolve to a checked-in fixture under data/fixtures/ through
// the kit's Fixture helper.
QString Path(const QString& name) { return Fixture(QStringLiteral("data/fixtures/") + name); }

// What must never reach the secretary: names and lines of the parts inside a package, the
// words of a library or of the language, and any Latin word but the formats' own names.
QStringList Internals(const QString& message, const QString& fileName) {
  // Every occurrence of the file name is cut out first, so Latin letters in a name such as
  // «not_a_workbook.xlsx» are not taken for leaked words; only the rest of the message is judged.
  QString text = message;
  text.remove(fileName);  // the file's own name may be anything
  QStringList found;
  for (const char* inside : {".xml", "line ", "рядок XML", "std::", "bad_alloc"})
    if (text.contains(QString::fromUtf8(inside), Qt::CaseInsensitive)) found << QString::fromUtf8(inside);
  // A Latin word is a run of four or more ASCII letters with no letter of any script on either
  // side. Worked through: «std::bad_alloc» gives the fragments «std::» and «bad_alloc» above and
  // the word «alloc» here, since «std» and «bad» have only three letters; «XFD4» and «.xls» give
  // nothing.
  static const QRegularExpression latinWord(QStringLiteral("(?<!\\p{L})[A-Za-z]{4,}(?!\\p{L})"),
                                            QRegularExpression::UseUnicodePropertiesOption);
  // The exemption is case-sensitive: «Excel» and «xlsx» pass, while «XLSX» or «excel» would be
  // reported.
  static const QStringList formatNames{QStringLiteral("Excel"), QStringLiteral("xlsx")};
  for (auto it = latinWord.globalMatch(text); it.hasNext();) {
    const QString word = it.next().captured();
    if (!formatNames.contains(word)) found << word;
  }
  return found;
}

// The cell carries its text inline (t="inlineStr") instead of pointing into a shared-strings
// table, so a test sheet can put any text in any cell on its own.
QByteArray InlineCell(const QByteArray& ref, const QByteArray& text) {
  return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

// Row 3 of an evaluation sheet as given; B1 holds class 9, no graduate follows.
QList<TEntry> SheetWithHeadings(const QList<QPair<QByteArray, QByteArray>>& row3) {
  QByteArray cells;
  for (const auto& [ref, text] : row3) cells += InlineCell(ref, text);
  return Xlsx("<row r=\"1\">" + InlineCell("B1", "9") + "</row><row r=\"3\">" + cells + "</row>");
}

const QString SaveAsXlsx = QStringLiteral("збережіть ще раз як «Книга Excel (*.xlsx)»");
const QString SaveAsXls = QStringLiteral("збережіть ще раз як «Книга Excel 97-2003 (*.xls)»");
const QString SaveAsOds = QStringLiteral("збережіть ще раз як «Електронна таблиця ODF (.ods)»");

}  // namespace

// Each data row names a file that must be refused, and the test loads it and checks the message.
// FDir holds the files made for '@' rows and lives as long as the test object, so paths from
// Prepared stay on disk until every row has run.
class TstImportMessages : public QObject {
  Q_OBJECT

  QTemporaryDir FDir;

  // A file made here for the case: "@name" names what to write, anything else is a fixture.
  QString Prepared(const QString& what) {
    if (!what.startsWith(u'@')) return Path(what);
    const QString name = what.mid(1);
    // The path is worked out before anything is written, so «Немає такої.xlsx» can return it with
    // no file behind it and the load meets a missing file.
    const QString path = FDir.filePath(name);
    auto write = [&](const QByteArray& data) {
      QFile file(path);
      // A failed open or a short write yields an empty path, which the row reports as a case that
      // could not be written; with empty data, write returns 0, equal to the size, so an empty
      // file is made.
      return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() ? path : QString();
    };
    if (name == u"Порожня відомість.xlsx") return write({});
    // Bytes written as given for the rows that expect a package that cannot be opened: a few
    // leading bytes, then filler (300 bytes here, 600 for the .xls).
    if (name == u"Відомість 11-А.xlsx") return write(QByteArray("PK\x03\x04", 4) + QByteArray(300, '\x01'));
    if (name == u"Відомість 9-Б.xls")
      return write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\x07'));
    // mkpath makes a directory bearing the .xlsx name, so the load is handed a folder rather than
    // a file.
    if (name == u"Папка.xlsx") return QDir(FDir.path()).mkpath(name) ? path : QString();
    if (name == u"Немає такої.xlsx") return path;
    if (name == u"Зламана.ods") {
      QList<TEntry> parts = Ods(Table("Відомість", OdsRow({"1"})));
      // content.xml is given a text that stops inside an unclosed table-row tag, so the content
      // cannot be parsed to its end.
      Put(parts, {QStringLiteral("content.xml"), ContentHead() + "<table:table><table:table-row"});
      return Written(FDir, name, parts);
    }
    if (name == u"Посилання.xlsx") {
      QList<TEntry> parts = Xlsx("<row r=\"1\"><c r=\"A1\"><v>7</v></c></row>");
      // Only the worksheet relationship points at a target climbing out of the package; the
      // shared-strings and styles relationships stay ordinary, so the sheet's reference alone
      // causes the refusal.
      Put(parts,
          {QStringLiteral("xl/_rels/workbook.xml.rels"),
           Rels(Rel("rId1", "worksheet", "../../etc/passwd") +
                Rel("rId2", "sharedStrings", "sharedStrings.xml") + Rel("rId3", "styles", "styles.xml"))});
      return Written(FDir, name, parts);
    }
    if (name == u"Довга клітинка.xlsx")
      return Written(FDir, name, Xlsx("<row r=\"4\">" + InlineCell("B4", QByteArray(40000, 'x')) + "</row>"));
    if (name == u"Без випускників.xlsx")
      return Written(FDir, name, SheetWithHeadings({{"F3", "Мова"}, {"G3", "*"}, {"H3", "*"}, {"I3", "*"}}));
    if (name == u"Без зірочки.xlsx")
      return Written(FDir, name, SheetWithHeadings({{"A3", "*"}, {"B3", "*"}, {"C3", "*"}, {"F3", "Мова"}}));
    return {};
  }

 private slots:
  void initTestCase() {
    UseUkrainianTestEnvironment();
    QVERIFY(FDir.isValid());
  }

  // The check below must find what it looks for, or every refusal would pass it.
  void internalsAreFound_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("internal");
    QTest::newRow("part and line")
        << QStringLiteral("Файл пошкоджений: не вдалося прочитати «xl/worksheets/sheet1.xml» (рядок 12).")
        << true;
    QTest::newRow("library words") << QStringLiteral("Не вдалося прочитати файл «a.xlsx».\nstd::bad_alloc")
                                   << true;
    QTest::newRow("English error") << QStringLiteral(
                                          "Не вдалося відкрити файл «a.xlsx».\nInvalid zip archive")
                                   << true;
    // «mimetype» has no dot and is not among the fragments; it is caught only as a Latin word of
    // eight letters.
    QTest::newRow("a part without its extension") << QStringLiteral("Частина «mimetype» завелика.") << true;
    // Must pass: «XFD4» has three letters before a digit, «Excel» and «xlsx» are exempt, and «xls»
    // and «ods» are too short to be words.
    QTest::newRow("formats and a cell")
        << QStringLiteral("У клітинці XFD4 помилка. Збережіть як «Книга Excel (*.xlsx)» або .xls чи .ods.")
        << false;
  }
  void internalsAreFound() {
    QFETCH(QString, message);
    QFETCH(bool, internal);
    QCOMPARE(!Internals(message, QStringLiteral("a.xlsx")).isEmpty(), internal);
  }

  // Every refusal names the file, says what to do, and shows nothing of the inside; where the
  // file is to be saved again, the advice names the format it is in.
  void refusalsSpeakPlainly_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("advice");    // a part of the text that says what to do
    QTest::addColumn<qint64>("partLimit");  // bytes a part may inflate to; 0 for the usual bound
    QTest::newRow("text named .xlsx") << "not_a_workbook.xlsx"
                                      << "у форматі .xlsx, .xls або .ods" << qint64(0);
    QTest::newRow("zip of something else") << "plain.zip"
                                           << "у форматі .xlsx, .xls або .ods" << qint64(0);
    QTest::newRow("xlsx without sheets") << "no_sheets.xlsx" << SaveAsXlsx << qint64(0);
    QTest::newRow("xls without sheets") << "no_sheets.xls" << SaveAsXls << qint64(0);
    QTest::newRow("ods without tables") << "no_tables.ods" << SaveAsOds << qint64(0);
    QTest::newRow("broken sheet XML") << "corrupt_xml.xlsx" << SaveAsXlsx << qint64(0);
    QTest::newRow("cell reference past XFD") << "bad_reference.xlsx" << SaveAsXlsx << qint64(0);
    QTest::newRow("shared string not there") << "bad_shared_index.xlsx" << SaveAsXlsx << qint64(0);
    // 1 << 20 caps each inflated part at 1048576 bytes for this row alone.
    QTest::newRow("part inflating past its bound") << "bomb.xlsx"
                                                   << "збережіть його ще раз" << qint64(1 << 20);
    QTest::newRow("a million rows") << "million_rows.xlsx"
                                    << "Видаліть усе зайве" << qint64(0);
    QTest::newRow("a million repeated rows") << "million_rows.ods"
                                             << "Видаліть усе зайве" << qint64(0);
    QTest::newRow("last column XFD") << "xfd_column.xlsx"
                                     << "стовпця XFD" << qint64(0);
    QTest::newRow("empty file") << "@Порожня відомість.xlsx"
                                << "візьміть відомість ще раз" << qint64(0);
    QTest::newRow("zip that cannot be opened") << "@Відомість 11-А.xlsx" << SaveAsXlsx << qint64(0);
    QTest::newRow("compound file that cannot be opened") << "@Відомість 9-Б.xls" << SaveAsXls << qint64(0);
    QTest::newRow("ods cut short") << "@Зламана.ods" << SaveAsOds << qint64(0);
    QTest::newRow("folder") << "@Папка.xlsx"
                            << "Виберіть сам файл відомості" << qint64(0);
    QTest::newRow("missing file") << "@Немає такої.xlsx"
                                  << "Виберіть відомість ще раз" << qint64(0);
    QTest::newRow("reference out of the package") << "@Посилання.xlsx" << SaveAsXlsx << qint64(0);
    QTest::newRow("cell text too long") << "@Довга клітинка.xlsx"
                                        << "у клітинці B4 понад 32767 символів" << qint64(0);
    QTest::newRow("no graduates") << "@Без випускників.xlsx"
                                  << "Заповніть відомість" << qint64(0);
    QTest::newRow("row 3 without its star") << "@Без зірочки.xlsx"
                                            << "три клітинки з «*»" << qint64(0);
  }
  void refusalsSpeakPlainly() {
    QFETCH(QString, file);
    QFETCH(QString, advice);
    QFETCH(qint64, partLimit);
    std::optional<TZipPartLimitOverride> bound;
    // The override object is made only when a cap is given and stays alive in bound until this
    // function returns, covering the load below.
    if (partLimit > 0) bound.emplace(partLimit);
    const QString path = Prepared(file);
    QVERIFY2(!path.isEmpty(), "the case could not be written");
    const TSheetLoadResult result = LoadSheet(path, [] { return false; });
    QCOMPARE(result.outcome, TSheetLoadResult::Failed);
    // The name comes from the prepared path, so an '@' row is checked against «Папка.xlsx» and not
    // «@Папка.xlsx».
    const QString name = QFileInfo(path).fileName();
    QVERIFY2(result.error.contains(QStringLiteral("«%1»").arg(name)), qPrintable(result.error));
    QVERIFY2(result.error.contains(advice), qPrintable(result.error));
    const QStringList internals = Internals(result.error, name);
    QVERIFY2(internals.isEmpty(), qPrintable(internals.join(u", ") + QStringLiteral(" in: ") + result.error));
  }
};

QTEST_MAIN(TstImportMessages)
#include "tst_importmessages.moc"
