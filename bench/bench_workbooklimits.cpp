// What the import's budget lets a workbook cost: the median time (of 5 runs) of opening and
// reading a large real class, and of files crafted to use up one allowance each at the
// default limits, with the outcome and the peak resident memory.
//
//   bench_workbooklimits [folder]   the workbooks are made there (kept) or in a temporary folder
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "BenchKit.h"
#include "../tests/common/ClassSheetWriter.h"
#include "../tests/data/WorkbookKit.h"
#include "data/ReadBudget.h"
#include "data/Workbook.h"
#include "platform/AppError.h"

using namespace WorkbookKit;

namespace {

// Five runs per case; with the times sorted shortest first, MedianOf picks index 5 / 2 = 2, the
// third.
constexpr int Runs = 5;

// One workbook to measure: the label printed on its line, the file name inside the folder, and
// make, which writes that file and returns false if it could not. main calls make only when the
// file is absent.
struct TCase {
  QString name;
  QString file;
  std::function<bool(const QString&)> make;
};

// An .ods class as a spreadsheet application writes it: every cell with its value type.
QList<TEntry> OdsClass(int graduates, int subjects) {
  // One graduate row: a float cell 1 and a string cell with the name, then subjects + 8 float
  // cells of 10. For 30 subjects that is 2 + 38 = 40 cells per row.
  QByteArray row = "<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"1\" "
                   "calcext:value-type=\"float\"><text:p>1</text:p></table:table-cell>"
                   "<table:table-cell office:value-type=\"string\" calcext:value-type=\"string\"><text:p>Випускник "
                   "Прізвище Ім'я</text:p></table:table-cell>";
  for (int s = 0; s < subjects + 8; ++s)
    row += "<table:table-cell office:value-type=\"float\" office:value=\"10\" calcext:value-type=\"float\">"
           "<text:p>10</text:p></table:table-cell>";
  row += "</table:table-row>";
  const QByteArray head = QByteArray(XmlHead) + "<office:document-content" + OdsNamespaces +
                          " xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\">"
                          "<office:body><office:spreadsheet><table:table table:name=\"Відомість\">";
  // The mimetype entry is listed first and flagged stored, as an ODF package keeps it uncompressed
  // at its start.
  TEntry mimetype{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"};
  mimetype.stored = true;
  // content.xml is the head, then the row repeated graduates times, then the tail that closes the
  // table.
  return {mimetype, {"content.xml", head, row, graduates, "</table:table>" + ContentTail()}};
}

QList<TCase> Cases() {
  // Each crafted file goes just past one of these default allowances, so the refusal, not the
  // reading, is what gets timed.
  const TReadLimits limits = TReadBudget::DefaultLimits();
  // Returns a maker for one file: the parts of a minimal .xlsx, with one part built from head,
  // then repeat written times times, then tail.
  auto xlsx = [](const QString& part, const QByteArray& head, const QByteArray& repeat, qint64 times,
                 const QByteArray& tail) {
    return [=](const QString& path) {
      QList<TEntry> parts = Xlsx({});
      Put(parts, {part, head, repeat, times, tail});
      return WriteZip(path, parts);
    };
  };
  const QString sheet = QStringLiteral("xl/worksheets/sheet1.xml");
  return {
      {"class of 100000 x 30, .xlsx", "class.xlsx", [](const QString& p) { return ClassSheet::Write(p, 100000, 30); }},
      {"class of 100000 x 30, .ods", "class.ods", [](const QString& p) { return WriteZip(p, OdsClass(100000, 30)); }},
      {"one cell written past the cells", "samecell.xlsx",
       xlsx(sheet, SheetHead() + "<row r=\"1\">", "<c r=\"A1\"><v>1</v></c>", limits.cells + 1, "</row>" + SheetTail())},
      {"empty elements past the elements", "elements.xlsx",
       xlsx(sheet, SheetHead(), "<x/>", limits.elements + 1, SheetTail())},
      {"white space past the bytes", "bytes.xlsx", xlsx(sheet, SheetHead(), QByteArray(1024, ' '), limits.bytes / 1024 + 1, SheetTail())},
      {"three parts of a third of the bytes", "parts.xlsx",
       [=](const QString& path) {
         QList<TEntry> parts = Xlsx({});
         // Each of the three parts gets just over a third of the byte allowance, so none passes it
         // alone but the three together do.
         const qint64 third = limits.bytes / 3 / 1024 + 1;
         Put(parts, {sheet, SheetHead(), QByteArray(1024, ' '), third, SheetTail()});
         Put(parts, {"xl/sharedStrings.xml", SharedHead(), QByteArray(1024, ' '), third, SharedTail()});
         Put(parts, {"xl/styles.xml", StylesHead(), QByteArray(1024, ' '), third, StylesTail()});
         return WriteZip(path, parts);
       }},
      {"attributes past the bytes", "attributes.xlsx",
       [=](const QString& path) {
         // A single element with 1000 attributes, repeated just enough times that the sheet passes
         // the byte allowance with few elements.
         QByteArray element = "<x";
         for (int i = 0; i < 1000; ++i) element += " a" + QByteArray::number(i) + "=\"1\"";
         element += "/>";
         QList<TEntry> parts = Xlsx({});
         Put(parts, {sheet, SheetHead(), element, limits.bytes / element.size() + 1, SheetTail()});
         return WriteZip(path, parts);
       }},
      {"escaped text past the bytes", "entities.xlsx",
       xlsx(sheet, SheetHead() + "<row r=\"1\"><c r=\"A1\" t=\"str\"><v>", "&amp;&#x456;", limits.bytes / 11 + 1,
            "</v></c></row>" + SheetTail())},
      {"unused shared strings past the strings", "strings.xlsx",
       xlsx("xl/sharedStrings.xml", SharedHead(), "<si><t>x</t></si>", limits.strings + 1, SharedTail())},
      {"20 million unclosed elements", "deep.xlsx", xlsx(sheet, SheetHead(), "<a>", 20'000'000, {})},
      {"10-million-character name", "name.xlsx",
       xlsx(sheet, SheetHead() + "<row r=\"4\"><c r=\"B4\" t=\"inlineStr\"><is><t>", "я", 10'000'000,
            "</t></is></c></row>" + SheetTail())},
      {"repeated ods cells past the cells", "repeated.ods",
       [=](const QString& path) {
         // A few bytes on disk that claim (cells / 1000 + 1) rows of 1000 repeated cells each,
         // which is more than the cell allowance.
         return WriteZip(path, Ods(Table("Відомість", "<table:table-row table:number-rows-repeated=\"" +
                                                          QByteArray::number(limits.cells / 1000 + 1) +
                                                          "\"><table:table-cell table:number-columns-repeated=\"1000\" "
                                                          "office:value-type=\"float\" office:value=\"1\"/></table:table-row>")));
       }},
      {"ods settings naming a missing table", "missing.ods",
       [](const QString& path) {
         // The real 100000-graduate class plus a settings.xml whose active table names one that
         // content.xml does not have.
         QList<TEntry> parts = OdsClass(100000, 30);
         parts.append({"settings.xml", SettingsWithActiveTable("Немає")});
         return WriteZip(path, parts);
       }},
  };
}

// Opens and reads the file as the import does; returns the grid size it got, or the refusal text.
QString Outcome(const QString& path) {
  try {
    std::unique_ptr<TWorkbook> book = OpenWorkbook(path);
    const TSheetGrid grid = book->ReadSheetRange(1, 1, 0, 0);
    return QStringLiteral("read %1x%2").arg(grid.rowCount()).arg(grid.colCount());
  } catch (const TAppError& e) {
    // section from field 1 keeps the message from its second line on, empty if it has one line;
    // left(60) keeps the printed row short.
    return QStringLiteral("refused: ") + e.message().section(u'\n', 1).left(60);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir temporary;
  // With no folder named, the files live in the temporary folder and are removed with it when main
  // returns.
  const QString folder = argc > 1 ? QDir(QString::fromLocal8Bit(argv[1])).absolutePath() : temporary.path();
  QDir().mkpath(folder);
  for (const TCase& c : Cases()) {
    const QString path = folder + u'/' + c.file;
    // A file already in the folder is reused and never rewritten, so a kept folder skips the slow
    // writing of the large classes.
    if (!QFileInfo::exists(path) && !c.make(path)) {
      std::fprintf(stderr, "could not write %s\n", qPrintable(path));
      return 1;
    }
    QString outcome;
    // Each run opens the file from disk again.
    const QList<double> times = SortedTimesMs(Runs, [&] { outcome = Outcome(path); });
    std::printf("%-40s median %7.0f ms (min %.0f, max %.0f; %lld KB file) %s\n", qPrintable(c.name), MedianOf(times),
                times.first(), times.last(), QFileInfo(path).size() / 1024, qPrintable(outcome));
    // Flushed so each case's line shows before the next case, which can take seconds, starts.
    std::fflush(stdout);
  }
  // The peak over the whole process, so it reflects the most costly case, not the last one.
  std::printf("%s\n", qPrintable(PeakRssText()));
  return 0;
}
