// The native workbook readers: the grid of texts they give for the active sheet of an .xlsx,
// .xls and .ods file, and how they refuse damaged, hostile and oversized files.
#include <QFile>
#include <QStringEncoder>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include "TemplatePath.h"
#include "TestKit.h"
#include "WorkbookKit.h"
#include "data/Workbook.h"
#include "data/ZipPart.h"
#include "platform/AppError.h"

namespace {

using TCells = QMap<QPair<int, int>, QString>;

// The active sheet of the values.* workbooks, written alike in all three formats (see
// fixtures/make_fixtures.py); every other cell from A1 to H6 is empty.
TCells ValuesSheet() {
  return {
      {{3, 3}, "10"},
      {{3, 4}, "10,5"},
      {{3, 5}, "1234567"},
      {{3, 6}, "15.06.2023"},
      {{3, 7}, "15.06.2023 08:30:00"},
      {{3, 8}, "два  пробіли\nдругий рядок"},
      {{4, 3}, "20"},
      {{4, 4}, "так"},
      {{4, 5}, "Іваненко Марія"},
      {{4, 6}, "Петренко"},
      {{4, 7}, "Жирний і звичайний"},
      {{5, 3}, "TRUE"},
      {{5, 4}, "#N/A"},
      {{5, 6}, "-0,25"},
      {{6, 8}, "кінець"},
  };
}

QString Path(const QString& name) { return Fixture(QStringLiteral("data/fixtures/") + name); }

// Every difference between a grid and the expected cells, one line each.
QStringList Differences(const TSheetGrid& grid, int rows, int cols, const TCells& expected) {
  QStringList out;
  if (grid.rowCount() != rows || grid.colCount() != cols)
    return {QStringLiteral("grid %1x%2, expected %3x%4").arg(grid.rowCount()).arg(grid.colCount()).arg(rows).arg(cols)};
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= cols; ++c)
      if (grid.at(r, c) != expected.value({r, c}))
        out << QStringLiteral("R%1C%2: '%3', expected '%4'").arg(r).arg(c).arg(grid.at(r, c), expected.value({r, c}));
  return out;
}

// The message of the TAppError a read throws; a null text when it reads without one.
QString ReadError(TWorkbook& book) {
  try {
    book.ReadSheetRange(1, 1, 0, 0);
  } catch (const TAppError& e) {
    return e.message();
  }
  return {};
}

// One row per format, each with its values.* workbook.
void AddFormatRows() {
  QTest::addColumn<QString>("file");
  QTest::newRow("xlsx") << "values.xlsx";
  QTest::newRow("xls") << "values.xls";
  QTest::newRow("ods") << "values.ods";
}

// The message of the TAppError that opening throws; a null text when the workbook opens.
QString OpenError(const QString& path, std::unique_ptr<TWorkbook>* opened = nullptr) {
  try {
    std::unique_ptr<TWorkbook> book = OpenWorkbook(path);
    if (opened) *opened = std::move(book);
  } catch (const TAppError& e) {
    return e.message();
  }
  return {};
}

}  // namespace

class TestWorkbook : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { UseUkrainianTestEnvironment(); }

  // Values of every kind turn into the same texts in all three formats, and the sheet read is
  // the active one (the first sheet is larger and holds other texts), from A1 on.
  void readsActiveSheetAsText_data() { AddFormatRows(); }
  void readsActiveSheetAsText() {
    QFETCH(QString, file);
    std::unique_ptr<TWorkbook> book = OpenWorkbook(Path(file));
    QVERIFY(book);
    const QStringList diff = Differences(book->ReadSheetRange(1, 1, 0, 0), 6, 8, ValuesSheet());
    QVERIFY2(diff.isEmpty(), qPrintable(diff.join(u'\n')));
  }

  // Numbers and dates follow the default locale, whatever it is; the year keeps four digits.
  void followsDefaultLocale_data() { AddFormatRows(); }
  void followsDefaultLocale() {
    QFETCH(QString, file);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto restore = qScopeGuard([] { UseUkrainianTestEnvironment(); });
    std::unique_ptr<TWorkbook> book = OpenWorkbook(Path(file));
    QVERIFY(book);
    const TSheetGrid grid = book->ReadSheetRange(1, 1, 0, 0);
    QCOMPARE(grid.at(3, 4), QStringLiteral("10.5"));
    QCOMPARE(grid.at(3, 6), QStringLiteral("6/15/2023"));
    QCOMPARE(grid.at(5, 6), QStringLiteral("-0.25"));
  }

  // Bounds given as 0 come from the used range (C3:H6 here); the others are taken as given.
  void readsRequestedRange_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<int>>("bounds");  // first column, first row, last column, last row
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<QString>("topLeft");
    QTest::addColumn<QString>("bottomRight");
    for (const char* file : {"values.xlsx", "values.xls", "values.ods"}) {
      auto row = [file](const char* what) -> QTestData& { return QTest::addRow("%s %s", file, what) << QString::fromLatin1(file); };
      row("from A1") << QList<int>{1, 1, 0, 0} << 6 << 8 << "" << "кінець";
      row("used range") << QList<int>{0, 0, 0, 0} << 4 << 6 << "10" << "кінець";
      row("from C3") << QList<int>{3, 3, 0, 0} << 4 << 6 << "10" << "кінець";
      row("A1 to D4") << QList<int>{1, 1, 4, 4} << 4 << 4 << "" << "так";
      row("one cell") << QList<int>{6, 3, 6, 3} << 1 << 1 << "15.06.2023" << "15.06.2023";
      row("past the used columns") << QList<int>{9, 1, 0, 0} << 0 << 0 << "" << "";
    }
  }
  void readsRequestedRange() {
    QFETCH(QString, file);
    QFETCH(QList<int>, bounds);
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(QString, topLeft);
    QFETCH(QString, bottomRight);
    std::unique_ptr<TWorkbook> book = OpenWorkbook(Path(file));
    QVERIFY(book);
    const TSheetGrid grid = book->ReadSheetRange(bounds[0], bounds[1], bounds[2], bounds[3]);
    QCOMPARE(grid.rowCount(), rows);
    QCOMPARE(grid.colCount(), cols);
    if (grid.isEmpty()) return;
    QCOMPARE(grid.at(1, 1), topLeft);
    QCOMPARE(grid.at(rows, cols), bottomRight);
  }

  // A sheet whose only cell is formatted but holds nothing has no used range.
  void formattedCellsAreNotUsed() {
    std::unique_ptr<TWorkbook> book = OpenWorkbook(Path("empty_sheet.xlsx"));
    QVERIFY(book);
    QVERIFY(book->ReadSheetRange(1, 1, 0, 0).isEmpty());
  }

  // Number formats decide what is a date or a time; the rest stays a number.
  void numberFormats_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("text");
    QTest::newRow("built-in number redefined as 0.00") << "formats.xlsx" << 1 << "45092";
    QTest::newRow("colour and text section") << "formats.xlsx" << 2 << "15.06.2023";
    QTest::newRow("quoted d is text") << "formats.xlsx" << 3 << "45092";
    QTest::newRow("[h]:mm is a time") << "formats.xlsx" << 4 << "18:00:00";
    QTest::newRow("built-in h:mm") << "formats.xlsx" << 5 << "07:30:00";
    QTest::newRow("built-in date and time") << "formats.xlsx" << 6 << "15.06.2023 12:00:00";
    QTest::newRow("serial 60, the phantom 29 February") << "formats.xlsx" << 7 << "28.02.1900";
    QTest::newRow("serial 61") << "formats.xlsx" << 8 << "01.03.1900";
    QTest::newRow("serial 1") << "formats.xlsx" << 9 << "01.01.1900";
    QTest::newRow("general fraction") << "formats.xlsx" << 10 << "0,5";
    QTest::newRow("small number") << "formats.xlsx" << 11 << "1,5E-07";
    QTest::newRow("scientific E is no era") << "formats.xlsx" << 12 << "45092";
    QTest::newRow("ISO date cell") << "formats.xlsx" << 13 << "15.06.2023 08:30:00";
    QTest::newRow("time rounding to midnight") << "formats.xlsx" << 14 << "00:00:00";
    QTest::newRow("escaped characters") << "formats.xlsx" << 15 << "A_x0042_";
    QTest::newRow("ISO time rounding into the next day") << "formats.xlsx" << 16 << "16.06.2023";
    QTest::newRow("1904 system, day 0") << "formats1904.xlsx" << 1 << "01.01.1904";
    QTest::newRow("1904 system") << "formats1904.xlsx" << 2 << "15.06.2023";
  }
  void numberFormats() {
    QFETCH(QString, file);
    QFETCH(int, col);
    QFETCH(QString, text);
    std::unique_ptr<TWorkbook> book = OpenWorkbook(Path(file));
    QVERIFY(book);
    const TSheetGrid grid = book->ReadSheetRange(1, 1, 0, 0);
    QVERIFY(grid.contains(1, col));
    QCOMPARE(grid.at(1, col), text);
  }

  // Sheets as other writers put them: elements with a prefix, another encoding, CDATA,
  // Windows line ends, escaped underscores (decoded once, in inline and shared strings alike).
  void readsWriterVariants_data() {
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<QByteArray>("shared");
    QTest::addColumn<QString>("text");
    auto inlineCell = [](const QByteArray& t) {
      return WorkbookKit::SheetHead() + "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is>" + t + "</is></c></row>" +
             WorkbookKit::SheetTail();
    };
    const QByteArray sharedCell =
        WorkbookKit::SheetHead() + "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>" + WorkbookKit::SheetTail();
    QTest::newRow("prefixed elements")
        << QByteArray("<x:worksheet xmlns:x=\"") + WorkbookKit::NsMain +
               "\"><x:sheetData><x:row r=\"1\"><x:c r=\"A1\"><x:v>12</x:v></x:c></x:row></x:sheetData></x:worksheet>"
        << QByteArray() << "12";
    QTest::newRow("escaped underscore, inline") << inlineCell("<t>_x005F_x0041_</t>") << QByteArray() << "_x0041_";
    QTest::newRow("escaped underscore, shared") << sharedCell << QByteArray("<si><t>_x005F_x0041_</t></si>") << "_x0041_";
    QTest::newRow("CDATA") << inlineCell("<t><![CDATA[a<b & c]]></t>") << QByteArray() << "a<b & c";
    QTest::newRow("Windows line ends") << inlineCell("<t xml:space=\"preserve\">a\r\nb</t>") << QByteArray() << "a\nb";
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    QTest::newRow("UTF-16 sheet") << QByteArray(utf16(QString::fromUtf8(inlineCell("<t>Їжак</t>")).replace("UTF-8", "UTF-16")))
                                  << QByteArray() << QString::fromUtf8("Їжак");
  }
  void readsWriterVariants() {
    QFETCH(QByteArray, sheet);
    QFETCH(QByteArray, shared);
    QFETCH(QString, text);
    QList<WorkbookKit::TEntry> parts = WorkbookKit::Xlsx({}, shared);
    WorkbookKit::Put(parts, {"xl/worksheets/sheet1.xml", sheet});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("variant.xlsx"));
    QVERIFY(WorkbookKit::WriteZip(path, parts));
    std::unique_ptr<TWorkbook> book = OpenWorkbook(path);
    const TSheetGrid grid = book->ReadSheetRange(1, 1, 0, 0);
    QVERIFY(grid.contains(1, 1));
    QCOMPARE(grid.at(1, 1), text);
  }

  // The program's own template (Excel's BIFF8) opens and has the three stars of row 3.
  void readsTheTemplate() {
    std::unique_ptr<TWorkbook> book = OpenWorkbook(SourceTemplatePath());
    QVERIFY(book);
    const TSheetGrid grid = book->ReadSheetRange(1, 1, 0, 0);
    QVERIFY(grid.rowCount() >= 3);
    int stars = 0;
    for (int c = 1; c <= grid.colCount(); ++c) stars += grid.at(3, c) == QStringLiteral("*");
    QCOMPARE(stars, 3);
  }

  // What cannot be opened says so in Ukrainian, naming the file and the reason.
  void refusesToOpen_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("words");
    const QStringList notAWorkbook{"не книга електронних таблиць"};
    QTest::newRow("text named .xlsx") << Path("not_a_workbook.xlsx") << notAWorkbook;
    QTest::newRow("zip of something else") << Path("plain.zip") << notAWorkbook;
    QTest::newRow("xlsx without sheets") << Path("no_sheets.xlsx") << QStringList{"немає жодного аркуша"};
    QTest::newRow("xls without sheets") << Path("no_sheets.xls") << QStringList{};
    QTest::newRow("ods without tables") << Path("no_tables.ods") << QStringList{"немає жодного аркуша"};
    QTest::newRow("missing file") << Path("no_such_file.xlsx") << QStringList{"немає"};
  }
  void refusesToOpen() {
    QFETCH(QString, path);
    QFETCH(QStringList, words);
    const QString message = OpenError(path);
    QVERIFY2(!message.isNull(), "the file was opened");
    QVERIFY2(message.contains(QStringLiteral("«%1»").arg(QFileInfo(path).fileName())), qPrintable(message));
    for (const QString& word : words) QVERIFY2(message.contains(word), qPrintable(message));
  }

  // Damaged .xls files of kinds that made FreeXL read past a buffer, lose memory or count a
  // billion days one by one (found by damaging bytes at random): each is read or refused with
  // a message naming the file, never anything else; the sanitizer build checks the memory side.
  void survivesDamagedXls_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("more rows than BIFF has") << Path("bad_dimension.xls");
    QTest::newRow("claiming 65536 rows") << Path("huge_dimension.xls");
    QTest::newRow("entry name past its field") << Path("xls_long_entry_name.xls");
    QTest::newRow("shared string past its record") << Path("xls_sst_overrun.xls");
    QTest::newRow("record hiding a sheet's start") << Path("xls_record_hides_sheet.xls");
    QTest::newRow("sheet with two dimensions") << Path("xls_two_dimensions.xls");
    QTest::newRow("sheet entry inside a sheet") << Path("xls_sheet_entry_in_sheet.xls");
    QTest::newRow("sheet entry too short for a name") << Path("xls_short_sheet_entry.xls");
    QTest::newRow("cell given two values") << Path("xls_cell_twice.xls");
    QTest::newRow("date in the year 2 million") << Path("xls_far_date.xls");
  }
  void survivesDamagedXls() {
    QFETCH(QString, path);
    std::unique_ptr<TWorkbook> book;
    QString message = OpenError(path, &book);
    if (message.isNull()) message = ReadError(*book);
    if (!message.isNull())
      QVERIFY2(message.contains(QStringLiteral("«%1»").arg(QFileInfo(path).fileName())), qPrintable(message));
  }

  // A workbook that opens but whose sheet cannot be read says why, in Ukrainian.
  void explainsUnreadableSheet_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("broken sheet XML")
        << "corrupt_xml.xlsx" << QStringList{"пошкоджений", "збережіть ще раз як «Книга Excel (*.xlsx)»"};
    QTest::newRow("cell reference past XFD") << "bad_reference.xlsx" << QStringList{"пошкоджений"};
    QTest::newRow("shared string that is not there") << "bad_shared_index.xlsx" << QStringList{"пошкоджений"};
    QTest::newRow("a million rows") << "million_rows.xlsx" << QStringList{"завеликий", "1000000"};
    QTest::newRow("last column XFD") << "xfd_column.xlsx" << QStringList{"завеликий", "стовпця XFD"};
    QTest::newRow("a million repeated rows") << "million_rows.ods" << QStringList{"завеликий"};
  }
  void explainsUnreadableSheet() {
    QFETCH(QString, file);
    QFETCH(QStringList, words);
    std::unique_ptr<TWorkbook> book = OpenWorkbook(Path(file));
    QVERIFY(book);
    const QString message = ReadError(*book);
    QVERIFY2(!message.isNull(), "the sheet was read");
    for (const QString& word : words) QVERIFY2(message.contains(word), qPrintable(message));
  }

  // A part is bounded by the bytes it inflates to, counted while reading: the same 4 MiB
  // sheet (a few KB in the file) reads under a larger bound and fails under a smaller one.
  void boundsInflatedPart_data() {
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<bool>("reads");
    QTest::newRow("within the bound") << qint64(8 << 20) << true;
    QTest::newRow("past the bound") << qint64(1 << 20) << false;
  }
  void boundsInflatedPart() {
    QFETCH(qint64, limit);
    QFETCH(bool, reads);
    QVERIFY(QFileInfo(Path("bomb.xlsx")).size() < 64 * 1024);
    TZipPartLimitOverride bound(limit);
    std::unique_ptr<TWorkbook> book = OpenWorkbook(Path("bomb.xlsx"));
    QVERIFY(book);
    const QString message = ReadError(*book);
    if (reads) {
      QVERIFY2(message.isNull(), qPrintable(message));
      QCOMPARE(book->ReadSheetRange(1, 1, 0, 0).at(1, 1), QStringLiteral("1"));
    } else {
      QVERIFY2(
          message.contains(QStringLiteral("«bomb.xlsx»")) && message.contains(QStringLiteral("завеликий")),
          qPrintable(message));
    }
  }

  // A file cut short anywhere either does not open or, when only padding was lost, still
  // gives the whole sheet; a cut zip never opens, as its directory sits at the end.
  void survivesTruncation_data() { AddFormatRows(); }
  void survivesTruncation() {
    QFETCH(QString, file);
    const QByteArray data = ReadAll(Path(file));
    QVERIFY(!data.isEmpty());
    const bool zip = !file.endsWith(QLatin1String(".xls"));
    QTemporaryDir dir;
    const QString cut = dir.filePath(QStringLiteral("cut.") + QFileInfo(file).suffix());
    for (qsizetype size = 0; size < data.size(); size += std::max<qsizetype>(1, data.size() / 97)) {
      QFile out(cut);
      QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
      out.write(data.left(size));
      out.close();
      std::unique_ptr<TWorkbook> book;
      if (!OpenError(cut, &book).isNull()) continue;
      QVERIFY2(!zip, qPrintable(QStringLiteral("opened when cut to %1 bytes").arg(size)));
      const QString message = ReadError(*book);
      if (!message.isNull()) continue;
      const QStringList diff = Differences(book->ReadSheetRange(1, 1, 0, 0), 6, 8, ValuesSheet());
      QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("cut to %1 bytes: ").arg(size) + diff.join(u'\n')));
    }
  }

  // Damaged bytes anywhere in the file: the reader may refuse it or read something, but it
  // never crashes, hangs or throws anything but its own error (the sanitizer build checks
  // the memory side).
  void survivesDamagedBytes_data() { AddFormatRows(); }
  void survivesDamagedBytes() {
    QFETCH(QString, file);
    const QByteArray data = ReadAll(Path(file));
    QVERIFY(!data.isEmpty());
    QTemporaryDir dir;
    const QString damaged = dir.filePath(QStringLiteral("damaged.") + QFileInfo(file).suffix());
    quint32 seed = 12345;
    auto random = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8); };
    int opened = 0;
    for (int round = 0; round < 400; ++round) {
      QByteArray copy = data;
      const int hits = 1 + int(random() % 4);
      for (int h = 0; h < hits; ++h) {
        const qsizetype at = qsizetype(random() % quint32(copy.size()));
        const quint32 how = random() % 3;
        copy[at] = how == 0 ? char(0xFF) : how == 1 ? char(0) : char(copy[at] ^ (1 << (random() % 8)));
      }
      QFile out(damaged);
      QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
      out.write(copy);
      out.close();
      std::unique_ptr<TWorkbook> book;
      try {
        book = OpenWorkbook(damaged);
      } catch (const TAppError&) {
        continue;
      } catch (const std::exception& e) {
        QFAIL(qPrintable(QStringLiteral("round %1 threw %2 opening").arg(round).arg(QString::fromLocal8Bit(e.what()))));
      }
      ++opened;
      try {
        book->ReadSheetRange(1, 1, 0, 0);
      } catch (const TAppError&) {
      } catch (const std::exception& e) {
        QFAIL(qPrintable(QStringLiteral("round %1 threw %2").arg(round).arg(QString::fromLocal8Bit(e.what()))));
      }
    }
    // Some damage only touches cell texts: the run must have read damaged files, not just refused them.
    QVERIFY(opened > 0);
  }
};

QTEST_MAIN(TestWorkbook)
#include "tst_workbook.moc"
