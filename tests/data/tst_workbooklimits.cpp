// How the .xlsx and .ods readers hold out against crafted files: nesting, long cells, work that
// grows out of all proportion to the file, and overflowing durations. Every refusal is a
// Ukrainian message naming the file. The crafted inputs are made here, at the sizes that froze
// the program or ate gigabytes before the bounds.
#include <QTemporaryDir>
#include <QtTest>

#include "TestKit.h"
#include "WorkbookKit.h"
#include "data/ReadBudget.h"
#include "data/Workbook.h"
#include "platform/AppError.h"

using namespace WorkbookKit;

namespace {

// Makes count copies of ch. This is the filler for long cells and padded strings, and the qint64
// count is narrowed to qsizetype for QByteArray.
QByteArray Chars(qint64 count, char ch = 'x') { return QByteArray(qsizetype(count), ch); }

// Limits small enough to reach with a small file; the rest as usual.
TReadLimits Lowered(const QString& which, qint64 value) {
  // Starts from the default limits so that only the named allowance is lowered. A name that
  // matches none of the five returns the defaults unchanged, so a misspelt allowance in a data row
  // would let the file read and fail the "завеликий" check instead.
  TReadLimits limits = TReadBudget::DefaultLimits();
  if (which == u"bytes") limits.bytes = value;
  if (which == u"elements") limits.elements = value;
  if (which == u"cells") limits.cells = value;
  if (which == u"strings") limits.strings = value;
  if (which == u"chars") limits.chars = value;
  return limits;
}

}  // namespace

// Each slot builds a workbook package with WorkbookKit, writes it into FDir, imports it and then
// checks either the refusal message or the cells of the resulting grid.
class TestWorkbookLimits : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    // The refusals are checked against Ukrainian text, so the environment is switched first; every
    // slot writes its files into FDir, so the directory must exist before any of them run.
    UseUkrainianTestEnvironment();
    QVERIFY(FDir.isValid());
  }

  // Twenty million unclosed elements in a few KB once took gigabytes: every XML part the
  // readers look at refuses nesting past a small depth as damaged, naming the part.
  void refusesDeepNesting_data() {
    // The part is the zip entry that gets replaced, head is its text up to the deep point, and
    // open is the start tag that is repeated there without ever being closed.
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("open");
    // Both relationship rows share this head, so they differ only in which part holds it and which
    // tag is nested.
    const QByteArray rels = QByteArray(XmlHead) + "<Relationships xmlns=\"" + NsPackageRel + "\">";
    QTest::newRow("sheet") << "xlsx" << "xl/worksheets/sheet1.xml" << SheetHead() << QByteArray("<row>");
    QTest::newRow("text of a cell") << "xlsx" << "xl/worksheets/sheet1.xml"
                                    << SheetHead() + "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is>" << QByteArray("<r>");
    QTest::newRow("package relationships") << "xlsx" << "_rels/.rels" << rels << QByteArray("<Relationship>");
    QTest::newRow("workbook relationships") << "xlsx" << "xl/_rels/workbook.xml.rels" << rels << QByteArray("<a>");
    QTest::newRow("workbook") << "xlsx" << "xl/workbook.xml" << WorkbookHead() << QByteArray("<bookViews>");
    QTest::newRow("shared strings") << "xlsx" << "xl/sharedStrings.xml" << SharedHead() + "<si>" << QByteArray("<r>");
    QTest::newRow("styles") << "xlsx" << "xl/styles.xml" << StylesHead() << QByteArray("<numFmts>");
    QTest::newRow("content") << "ods" << "content.xml" << ContentHead() + "<table:table><table:table-row>"
                             << QByteArray("<table:table-row-group>");
    QTest::newRow("text of an ods cell") << "ods" << "content.xml"
                                         << ContentHead() + "<table:table><table:table-row><table:table-cell><text:p>"
                                         << QByteArray("<text:span>");
    QTest::newRow("settings") << "ods" << "settings.xml"
                              << QByteArray(XmlHead) + "<office:document-settings" + OdsNamespaces + ">"
                              << QByteArray("<config:config-item-set>");
  }
  void refusesDeepNesting() {
    QFETCH(QString, format);
    QFETCH(QString, part);
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, open);
    // The base package is valid with one cell, so the only damage is the deep part put in below.
    QList<TEntry> parts = format == u"xlsx" ? Xlsx("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>")
                                            : Ods(Table("Відомість", OdsRow({"1"})));
    // The part becomes head followed by twenty million copies of open with no tail. No element is
    // closed, and the depth keeps growing to the end of the part.
    Put(parts, {part, head, open, 20'000'000});
    const QString path = Written(FDir, format + QStringLiteral("-deep.") + format, parts);
    // An empty path means the package could not be written; without this check the import would
    // run on nothing.
    QVERIFY(!path.isEmpty());
    const TOutcome outcome = Import(path);
    QVERIFY2(outcome.message.contains(QStringLiteral("пошкоджений")), qPrintable(outcome.message));
    // The part is the program's business; the secretary learns what to do with the file.
    QVERIFY2(!outcome.message.contains(part), qPrintable(outcome.message));
    // The advice names the save-as type of the file's own format, so each format is checked
    // against its own wording.
    const QString saveAs = format == u"xlsx" ? QStringLiteral("як «Книга Excel (*.xlsx)»")
                                             : QStringLiteral("як «Електронна таблиця ODF (.ods)»");
    QVERIFY2(outcome.message.contains(saveAs), qPrintable(outcome.message));
    QVERIFY2(outcome.message.contains(QFileInfo(path).fileName()), qPrintable(outcome.message));
  }

  // The depth bound leaves room for what real files nest: extension lists, grouped rows.
  void readsOrdinaryNesting_data() {
    QTest::addColumn<QString>("format");
    QTest::newRow("xlsx") << "xlsx";
    QTest::newRow("ods") << "ods";
  }
  void readsOrdinaryNesting() {
    QFETCH(QString, format);
    // Forty levels stand for what real files nest. If the depth bound is lowered to near this plus
    // the surrounding elements, these rows start to fail.
    const int levels = 40;
    QList<TEntry> parts;
    if (format == u"xlsx") {
      parts = Xlsx({});
      // Forty nested ext elements inside sheetPr come before sheetData, so the reader has to pass
      // all of them to reach the cell.
      const QByteArray extensions = "<sheetPr><extLst>" + QByteArray("<ext>").repeated(levels) +
                                    QByteArray("</ext>").repeated(levels) + "</extLst></sheetPr>";
      // This part is written whole, with no repeated piece. Its text sits in B2, after the nested
      // extensions.
      Put(parts, {"xl/worksheets/sheet1.xml",
                  QByteArray(XmlHead) + "<worksheet xmlns=\"" + NsMain + "\">" + extensions +
                      "<sheetData><row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><r><t>глибоко</t></r></is></c></row>" +
                      SheetTail()});
    } else {
      const QByteArray groups = QByteArray("<table:table-row-group>").repeated(levels);
      const QByteArray closes = QByteArray("</table:table-row-group>").repeated(levels);
      // An empty row, then forty row groups around a row whose second cell holds the text. This
      // puts the text at row 2, column 2, the same place as in the xlsx case.
      parts = Ods(Table("Відомість", OdsRow({}) + groups + OdsRow({"", "глибоко"}) + closes));
    }
    const TOutcome outcome = Import(Written(FDir, QStringLiteral("nested.") + format, parts));
    QVERIFY2(outcome.message.isNull(), qPrintable(outcome.message));
    // The grid is indexed from 1 as (row, column), so (2, 2) is B2.
    QVERIFY(outcome.grid.contains(2, 2));
    QCOMPARE(outcome.grid.at(2, 2), QStringLiteral("глибоко"));
  }

  // A cell holds 32,767 characters at most, as in the spreadsheet application; a longer one
  // (a 10-million-character name took half a minute) refuses the file naming the cell.
  void refusesLongCellText_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QByteArray>("shared");
    QTest::addColumn<QString>("cell");
    // Ten million characters, far past the 32,767 a cell may hold.
    const QByteArray huge = Chars(10'000'000);
    QTest::newRow("inline string") << "xlsx" << "<row r=\"5\"><c r=\"B5\" t=\"inlineStr\"><is><t>" + huge + "</t></is></c></row>"
                                   << QByteArray() << "B5";
    QTest::newRow("shared string") << "xlsx" << QByteArray("<row r=\"7\"><c r=\"C7\" t=\"s\"><v>0</v></c></row>")
                                   << "<si><t>" + huge + "</t></si>" << "C7";
    // 32,768 characters, one past the limit, in a shared string that A1 uses.
    QTest::newRow("shared string one past") << "xlsx" << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>")
                                            << "<si><t>" + Chars(32768) + "</t></si>" << "A1";
    // Each run holds 20,000 characters and is within the limit alone, but together they make
    // 40,000. The bound therefore applies to the joined text of the cell.
    QTest::newRow("rich text runs together") << "xlsx" << QByteArray("<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c></row>")
                                             << "<si><r><t>" + Chars(20000) + "</t></r><r><t>" + Chars(20000) + "</t></r></si>"
                                             << "A2";
    // A cached formula result of 40,000 characters in D2; the formula itself is short.
    QTest::newRow("formula text") << "xlsx" << "<row r=\"2\"><c r=\"D2\" t=\"str\"><f>A1</f><v>" + Chars(40000) + "</v></c></row>"
                                  << QByteArray() << "D2";
    // Each _x0041_ escape is seven bytes and decodes to one 'A'. 32,768 escapes decode to 32,768
    // characters, so the limit counts decoded characters and not the 229,376 bytes in the file.
    QTest::newRow("escaped characters") << "xlsx"
                                        << "<row r=\"3\"><c r=\"E3\" t=\"str\"><v>" + QByteArray("_x0041_").repeated(32768) +
                                               "</v></c></row>"
                                        << QByteArray() << "E3";
    QTest::newRow("ods paragraph") << "ods" << OdsRow({"", huge}) << QByteArray() << "B1";
    QTest::newRow("ods two paragraphs") << "ods"
                                        << "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>" +
                                               Chars(20000) + "</text:p><text:p>" + Chars(20000) +
                                               "</text:p></table:table-cell></table:table-row>"
                                        << QByteArray() << "A1";
    // A few bytes of markup claim a billion spaces between "a" and "b", which would make a cell
    // text of 1,000,000,002 characters. The third cell of the row is C1.
    QTest::newRow("ods repeated spaces") << "ods"
                                         << QByteArray("<table:table-row><table:table-cell/><table:table-cell/><table:table-cell>"
                                                       "<text:p>a<text:s text:c=\"1000000000\"/>b</text:p>"
                                                       "</table:table-cell></table:table-row>")
                                         << QByteArray() << "C1";
    // The text is in the office:string-value attribute rather than a paragraph, and it is 40,000
    // characters long.
    QTest::newRow("ods string value") << "ods"
                                      << "<table:table-row><table:table-cell office:value-type=\"string\" office:string-value=\"" +
                                             Chars(40000) + "\"/></table:table-row>"
                                      << QByteArray() << "A1";
  }
  void refusesLongCellText() {
    QFETCH(QString, format);
    QFETCH(QByteArray, rows);
    QFETCH(QByteArray, shared);
    QFETCH(QString, cell);
    const QList<TEntry> parts = format == u"xlsx" ? Xlsx(rows, shared) : Ods(Table("Відомість", rows));
    const TOutcome outcome = Import(Written(FDir, QStringLiteral("long.") + format, parts));
    // The trailing space keeps a short reference from matching a longer one, for example A1 inside
    // "A10".
    QVERIFY2(outcome.message.contains(QStringLiteral("у клітинці %1 ").arg(cell)), qPrintable(outcome.message));
    // The message must also give the limit itself.
    QVERIFY2(outcome.message.contains(QStringLiteral("32767")), qPrintable(outcome.message));
  }

  // Exactly the limit still reads, whole; a long shared string that no cell shows is no harm.
  void readsCellAtTheLimit_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QByteArray>("shared");
    QTest::addColumn<QString>("text");
    // Exactly 32,767 characters, which must still be read and kept whole.
    const QByteArray limit = Chars(32767, 'a');
    QTest::newRow("inline string") << "xlsx" << "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + limit + "</t></is></c></row>"
                                   << QByteArray() << QString::fromLatin1(limit);
    // The value 1 selects the second shared string. The first one has 100,000 characters but no
    // cell refers to it, and the file must still read.
    QTest::newRow("shared string") << "xlsx" << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>1</v></c></row>")
                                   << "<si><t>" + Chars(100000) + "</t></si><si><t>" + limit + "</t></si>"
                                   << QString::fromLatin1(limit);
    QTest::newRow("escaped characters") << "xlsx"
                                        << "<row r=\"1\"><c r=\"A1\" t=\"str\"><v>" + QByteArray("_x0041_").repeated(32767) +
                                               "</v></c></row>"
                                        << QByteArray() << QString(32767, u'A');
    // Each &#x0456; is eight bytes and decodes to one UTF-16 character. 32,767 of them give
    // exactly the limit.
    QTest::newRow("entities") << "xlsx"
                              << "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + QByteArray("&#x0456;").repeated(32767) +
                                     "</t></is></c></row>"
                              << QByteArray() << QString(32767, QChar(0x0456));
    QTest::newRow("ods") << "ods" << OdsRow({limit}) << QByteArray() << QString::fromLatin1(limit);
  }
  void readsCellAtTheLimit() {
    QFETCH(QString, format);
    QFETCH(QByteArray, rows);
    QFETCH(QByteArray, shared);
    QFETCH(QString, text);
    const QList<TEntry> parts = format == u"xlsx" ? Xlsx(rows, shared) : Ods(Table("Відомість", rows));
    const TOutcome outcome = Import(Written(FDir, QStringLiteral("limit.") + format, parts));
    QVERIFY2(outcome.message.isNull(), qPrintable(outcome.message));
    // The whole text is compared, so any cut at the limit would fail here.
    QCOMPARE(outcome.grid.at(1, 1), text);
  }

  // The work of one import is bounded as a whole, whatever each part or cell claims. The
  // allowances are lowered here so that small files reach them; the defaults are the same
  // code with larger numbers (bench_workbooklimits shows what they cost).
  void boundsTotalWork_data() {
    // Per row: the allowance named and its lowered value go to Lowered. The part is rebuilt as
    // head, then repeat written times times, then tail.
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("allowance");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("repeat");
    QTest::addColumn<qint64>("times");
    QTest::addColumn<QByteArray>("tail");
    // 20,000 cells that all name A1, against an allowance of 10,000. Cells are counted as they are
    // read, not as distinct places.
    QTest::newRow("one cell written again and again")
        << "xlsx" << "cells" << qint64(10000) << "xl/worksheets/sheet1.xml" << SheetHead() + "<row r=\"1\">"
        << QByteArray("<c r=\"A1\"><v>1</v></c>") << qint64(20000) << "</row>" + SheetTail();
    // 20,000 empty elements against an allowance of 10,000 elements.
    QTest::newRow("elements that hold nothing")
        << "xlsx" << "elements" << qint64(10000) << "xl/worksheets/sheet1.xml" << SheetHead() << QByteArray("<x/>")
        << qint64(20000) << SheetTail();
    // 5,000 shared strings that no cell uses, against an allowance of 1,000.
    QTest::newRow("shared strings that no cell uses")
        << "xlsx" << "strings" << qint64(1000) << "xl/sharedStrings.xml" << SharedHead()
        << QByteArray("<si><t>x</t></si>") << qint64(5000) << SharedTail();
    // 100 strings of 2,000 characters make 200,000 characters, against an allowance of 100,000.
    QTest::newRow("characters of shared strings")
        << "xlsx" << "chars" << qint64(100000) << "xl/sharedStrings.xml" << SharedHead()
        << "<si><t>" + Chars(2000) + "</t></si>" << qint64(100) << SharedTail();
    // One row element with 100 rows repeated and 500 columns claims 50,000 cells, against an
    // allowance of 10,000. The repeat happens once, so the whole claim sits in a single element.
    QTest::newRow("repeated ods cells")
        << "ods" << "cells" << qint64(10000) << "content.xml" << ContentHead() + "<table:table>"
        << QByteArray("<table:table-row table:number-rows-repeated=\"100\"><table:table-cell "
                      "table:number-columns-repeated=\"500\" office:value-type=\"float\" office:value=\"1\"/>"
                      "</table:table-row>")
        << qint64(1) << "</table:table>" + ContentTail();
    // 200 rows of 1,000 characters make 200,000 characters, against an allowance of 100,000.
    QTest::newRow("characters of ods cells")
        << "ods" << "chars" << qint64(100000) << "content.xml" << ContentHead() + "<table:table>"
        << OdsRow({Chars(1000)}) << qint64(200) << "</table:table>" + ContentTail();
  }
  void boundsTotalWork() {
    QFETCH(QString, format);
    QFETCH(QString, allowance);
    QFETCH(qint64, value);
    QFETCH(QString, part);
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, repeat);
    QFETCH(qint64, times);
    QFETCH(QByteArray, tail);
    // The base package holds no rows, so the repeated part is the only load.
    QList<TEntry> parts = format == u"xlsx" ? Xlsx({}) : Ods(Table("Відомість", {}));
    Put(parts, {part, head, repeat, times, tail});
    const QString path = Written(FDir, QStringLiteral("work.") + format, parts);
    {
      // The same file within the default allowances reads: the bound, not the file, refuses it.
      const TOutcome outcome = Import(path);
      QVERIFY2(outcome.message.isNull(), qPrintable(outcome.message));
    }
    // From here on, the import below runs under the single lowered allowance that this row names.
    const TReadLimitsOverride lowered(Lowered(allowance, value));
    const TOutcome outcome = Import(path);
    QVERIFY2(outcome.message.contains(QStringLiteral("завеликий")), qPrintable(outcome.message));
    QVERIFY2(outcome.message.contains(QFileInfo(path).fileName()), qPrintable(outcome.message));
  }

  // Inflated bytes are counted across all parts: three parts each well within the bound of
  // one part are refused together.
  void boundsBytesOfAllParts() {
    // Each part gets 450,000 newlines, about 450 KB. The three together make about 1,350,000 bytes
    // against an allowance of 1,000,000, while each part alone is under it.
    const QByteArray blank = QByteArray("\n");
    QList<TEntry> parts = Xlsx({});
    Put(parts, {"xl/worksheets/sheet1.xml", SheetHead(), blank, 450'000, SheetTail()});
    Put(parts, {"xl/sharedStrings.xml", SharedHead(), blank, 450'000, SharedTail()});
    Put(parts, {"xl/styles.xml", StylesHead(), blank, 450'000, StylesTail()});
    const QString path = Written(FDir, QStringLiteral("parts.xlsx"), parts);
    TReadLimits limits = TReadBudget::DefaultLimits();
    limits.bytes = 1'000'000;
    const TReadLimitsOverride lowered(limits);
    const TOutcome outcome = Import(path);
    QVERIFY2(outcome.message.contains(QStringLiteral("завеликий")), qPrintable(outcome.message));
  }

  // Settings naming a table that is not there: the content is read once, not once more for
  // the first table (a file of 11 seconds). A budget of one and a half readings shows it.
  void readsContentOnce_data() {
    QTest::addColumn<QByteArray>("active");
    QTest::addColumn<QString>("corner");
    // The active table named in the settings does not exist, so the first table is what opens and
    // its corner reads "перша".
    QTest::newRow("missing table") << QByteArray("Немає такої") << "перша";
    QTest::newRow("second table") << QByteArray("Друга") << "друга";
    QTest::newRow("first table") << QByteArray("Перша") << "перша";
  }
  void readsContentOnce() {
    QFETCH(QByteArray, active);
    QFETCH(QString, corner);
    // The first table holds a corner row plus 5,000 rows of 200 characters each. It is large
    // enough that reading it twice costs clearly more than reading it once.
    const QByteArray first = Table("Перша", OdsRow({"перша"}) + OdsRow({Chars(200)}).repeated(5000));
    QList<TEntry> parts = Ods(first + Table("Друга", OdsRow({"друга"})));
    parts.append({"settings.xml", SettingsWithActiveTable(active)});
    const QString path = Written(FDir, QStringLiteral("active.ods"), parts);
    TReadLimits limits = TReadBudget::DefaultLimits();
    // The byte budget is one and a half times the size of the first table. One reading of the
    // content fits, but a second pass over the first table would exceed the budget and refuse the
    // file.
    limits.bytes = first.size() * 3 / 2;
    const TReadLimitsOverride lowered(limits);
    const TOutcome outcome = Import(path);
    QVERIFY2(outcome.message.isNull(), qPrintable(outcome.message));
    QCOMPARE(outcome.grid.at(1, 1), corner);
  }

  // A first table too large for the grid, read in case the active one is missing, does not
  // keep the active one from opening; it is refused when it is what opens.
  void readsActiveTablePastALargeFirst_data() {
    QTest::addColumn<QByteArray>("active");
    // A null corner means this row expects a refusal.
    QTest::addColumn<QString>("corner");  // null: refused
    QTest::newRow("active second table") << QByteArray("Друга") << "друга";
    QTest::newRow("active table missing") << QByteArray("Немає такої") << QString();
  }
  void readsActiveTablePastALargeFirst() {
    QFETCH(QByteArray, active);
    QFETCH(QString, corner);
    // A single row element repeats 300,000 times. Its file is tiny, but it claims more rows than
    // the grid may hold.
    const QByteArray large = "<table:table-row table:number-rows-repeated=\"300000\"><table:table-cell "
                             "office:value-type=\"float\" office:value=\"1\"/></table:table-row>";
    QList<TEntry> parts = Ods(Table("Перша", large) + Table("Друга", OdsRow({"друга"})));
    parts.append({"settings.xml", SettingsWithActiveTable(active)});
    const TOutcome outcome = Import(Written(FDir, QStringLiteral("large-first.ods"), parts));
    // When the active table is missing, the large first table is what opens, so the import must
    // refuse it rather than read it.
    if (corner.isNull()) {
      QVERIFY2(outcome.message.contains(QStringLiteral("завеликий")), qPrintable(outcome.message));
    } else {
      QVERIFY2(outcome.message.isNull(), qPrintable(outcome.message));
      QCOMPARE(outcome.grid.at(1, 1), corner);
    }
  }

  // A duration of 2^62 seconds overflowed the sum of seconds (undefined behaviour, a wrong
  // time in the release build): durations with too many digits show the cell's text.
  void readsDurations_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("time of day") << QByteArray("PT08H30M00S") << "08:30:00";
    // The fraction is written with a comma and is expected to show as 00:00:02.
    QTest::newRow("fraction of a second") << QByteArray("PT00H00M01,5S") << "00:00:02";
    // Durations that reach a day or more are not shown as a time of day; the cell's own text
    // "показано" is shown instead.
    QTest::newRow("a day") << QByteArray("P1DT0H0M0S") << "показано";
    // 213,503,982,334,602 days times 86,400 seconds is 18,446,744,073,709,612,800. That lies just
    // past 2^64, so the seconds fit no 64-bit integer.
    QTest::newRow("days past the range") << QByteArray("P213503982334602DT0H0M0S") << "показано";
    // The hour count is 2^63 − 1, the largest qint64, so converting it to seconds must overflow.
    QTest::newRow("hours past the range") << QByteArray("PT9223372036854775807H") << "показано";
    QTest::newRow("seconds past the range") << QByteArray("PT99999999999999999999999999S") << "показано";
    QTest::newRow("negative") << QByteArray("-PT1H") << "показано";
  }
  void readsDurations() {
    QFETCH(QByteArray, value);
    QFETCH(QString, text);
    // The cell carries both the duration and the paragraph "показано", so when the duration is not
    // turned into a time, the text is what the grid holds.
    const QByteArray row = "<table:table-row><table:table-cell office:value-type=\"time\" office:time-value=\"" + value +
                           "\"><text:p>показано</text:p></table:table-cell></table:table-row>";
    const TOutcome outcome = Import(Written(FDir, QStringLiteral("time.ods"), Ods(Table("Відомість", row))));
    QVERIFY2(outcome.message.isNull(), qPrintable(outcome.message));
    QCOMPARE(outcome.grid.at(1, 1), text);
  }

private:
  // All slots write into this directory. Rows reuse file names such as "long.xlsx", so each row
  // overwrites the file of the one before.
  QTemporaryDir FDir;
};

QTEST_MAIN(TestWorkbookLimits)
#include "tst_workbooklimits.moc"
