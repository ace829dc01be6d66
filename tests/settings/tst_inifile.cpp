// The profile-file class: Windows profile semantics, encodings and the typed values.
#include <QTemporaryDir>
#include <QtTest>

#include "TestKit.h"
#include "platform/IniFile.h"

// Each slot builds a TIniFile from bytes or from writes and checks what the reads return. Every
// _data slot feeds rows to the slot of the same name without the suffix, which QtTest runs once
// per row.
class TstIniFile : public QObject {
  Q_OBJECT
 private slots:
  // QtTest runs this once before the other slots, so whatever UseUkrainianTestEnvironment sets up
  // is in force for every row below, the comma decimals and dd.MM.yyyy dates included.
  void initTestCase() { UseUkrainianTestEnvironment(); }

  void namesIgnoreLetterCaseAndSpaces() {
    TIniFile ini;
    // The spaces before the key and around the value are dropped, so the key reads as XCORR and
    // the value as 1,5.
    ini.LoadFromBytes("[BlankSettings]\r\n  XCORR = 1,5 \r\n[fio1line]\r\nx=40\r\n");
    QCOMPARE(ini.ReadString("blanksettings", "Xcorr"), QStringLiteral("1,5"));
    // The default 0 would come back only if the section or key lookup failed, so 40 shows that
    // both names match without regard to case.
    QCOMPARE(ini.ReadInteger("Fio1Line", "X", 0), 40);
    QVERIFY(ini.SectionExists("FIO1LINE"));
    QVERIFY(ini.ValueExists("BLANKSETTINGS", "xcorr"));
    QVERIFY(!ini.ValueExists("Fio1Line", "Y"));
    // Writing under another spelling replaces the same key, it does not add one.
    ini.WriteInteger("FIO1LINE", "X", 41);
    // The one key now carries the spelling of the latest write, "X" in place of the loaded "x",
    // while the section keeps its loaded spelling. savingKeepsEverythingElseInPlace shows the same
    // with "a".
    QCOMPARE(ini.Keys("Fio1Line"), QStringList{"X"});
    QCOMPARE(ini.ReadInteger("fio1line", "x", 0), 41);
  }

  // Each row is one raw line placed under [S], and expected is what ReadString returns. The value
  // is trimmed, then one pair of double quotes that opens and closes it is removed; single quotes
  // and inner quotes stay.
  void valuesAsRead_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("expected");
    QTest::newRow("quoted") << QByteArray("k=\"Ліцей\"") << QStringLiteral("Ліцей");
    QTest::newRow("quotes inside stay")
        << QByteArray("k=Ліцей \"Оберіг\"") << QStringLiteral("Ліцей \"Оберіг\"");
    QTest::newRow("one pair stripped") << QByteArray("k=\"\"Оберіг\"\"") << QStringLiteral("\"Оберіг\"");
    // A single quote character is not a pair, so it comes back as it is.
    QTest::newRow("lone quote") << QByteArray("k=\"") << QStringLiteral("\"");
    QTest::newRow("apostrophes stay") << QByteArray("k='Кам'янка'") << QStringLiteral("'Кам'янка'");
    QTest::newRow("spaces around") << QByteArray("k=   a b   ") << QStringLiteral("a b");
    QTest::newRow("spaces kept inside quotes") << QByteArray("k=\"  a \"") << QStringLiteral("  a ");
    // An empty value still counts as present: the read returns an empty string, not the "default"
    // that valuesAsRead passes.
    QTest::newRow("empty") << QByteArray("k=") << QString();
    // Only the first = splits the key from the value.
    QTest::newRow("equals in value") << QByteArray("k=a=b") << QStringLiteral("a=b");
  }
  void valuesAsRead() {
    QFETCH(QByteArray, line);
    QFETCH(QString, expected);
    TIniFile ini;
    // The row's bytes become the only key of section S, so each row tests one line on its own.
    ini.LoadFromBytes("[S]\r\n" + line + "\r\n");
    QCOMPARE(ini.ReadString("S", "k", "default"), expected);
  }

  // Rows go through WriteString, ToBytes and a fresh load. Quotes and edge spaces survive, so what
  // WriteString emits must guard them against the reader's trimming and pair stripping. CR, LF and
  // CRLF each become one space.
  void writtenValuesReadBack_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << QStringLiteral("Іваненко І.І.") << QStringLiteral("Іваненко І.І.");
    QTest::newRow("enclosed in quotes") << QStringLiteral("\"Оберіг\"") << QStringLiteral("\"Оберіг\"");
    QTest::newRow("leading and trailing spaces") << QStringLiteral("  ліцей ") << QStringLiteral("  ліцей ");
    // CRLF counts as one break, so "a\r\nb" gives "a b" and not two spaces.
    QTest::newRow("line breaks become spaces") << QStringLiteral("a\r\nb\nc\rd") << QStringLiteral("a b c d");
    // Without the flattening, the written text would start a section [Other] with a key k; the
    // Sections check in writtenValuesReadBack sees only S.
    QTest::newRow("no key smuggled in")
        << QStringLiteral("x\n[Other]\nk=1") << QStringLiteral("x [Other] k=1");
  }
  void writtenValuesReadBack() {
    QFETCH(QString, value);
    QFETCH(QString, expected);
    TIniFile ini;
    ini.WriteString("S", "k", value);
    TIniFile again;
    // A separate object reads the bytes, so nothing the writer holds in memory can make the read
    // pass.
    again.LoadFromBytes(ini.ToBytes());
    QCOMPARE(again.ReadString("S", "k"), expected);
    QCOMPARE(again.Sections(), QStringList{"S"});
  }

  // Lines the object does not change are written back as they were, with LF endings written out as
  // CRLF.
  void savingKeepsEverythingElseInPlace() {
    TIniFile ini;
    ini.LoadFromBytes("; written on Windows\n[First]\nA=1\nUnknown=keep me\n\n[Second]\nB=2\n");  // LF only
    ini.WriteString("first", "a", "10");                                                          // in place
    ini.WriteString("First", "New", "n");  // after the section's last entry, before the blank
    ini.WriteString("Second", "B", "20");  // in place
    ini.WriteString("Third", "C", "3");    // new section at the end
    // The comment line and the Unknown entry survive, a is rewritten in place under its new
    // spelling, New goes in before the blank line that ends [First], and [Third] is added after
    // the last section.
    QCOMPARE(ini.ToBytes(),
             QByteArray("; written on Windows\r\n[First]\r\na=10\r\nUnknown=keep me\r\nNew=n\r\n"
                        "\r\n[Second]\r\nB=20\r\n[Third]\r\nC=3\r\n"));
  }

  // With duplicates, reads use the first [S] block and its first k. The later [s] block has the
  // same name once case is ignored, but it is not merged, so its key other is not found.
  void firstSectionAndKeyWin() {
    TIniFile ini;
    ini.LoadFromBytes("[S]\r\nk=first\r\nk=second\r\n[s]\r\nk=third\r\nother=x\r\n");
    QCOMPARE(ini.ReadString("S", "k"), QStringLiteral("first"));
    QVERIFY(!ini.ValueExists("S", "other"));
    // Sections lists both blocks in file order with their own spellings, although reads reach only
    // the first.
    QCOMPARE(ini.Sections(), (QStringList{"S", "s"}));
  }

  // Every row carries the same text as k under [S]. The loader must tell the encoding from the
  // bytes alone.
  void encodings_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QString text = QStringLiteral("Ліцей №1 «Ґрунт» їжак Єва");
    // The same text as the Windows profile routines write it on a Ukrainian system.
    const QByteArray cp1251 = QByteArray::fromHex("cbb3f6e5e920b93120aba5f0f3edf2bb20bfe6e0ea20aae2e0");
    QTest::newRow("UTF-8") << QByteArray("[S]\r\nk=" + text.toUtf8() + "\r\n");
    QTest::newRow("UTF-8 with byte-order mark")
        << QByteArray("\xEF\xBB\xBF[S]\r\nk=" + text.toUtf8() + "\r\n");
    QTest::newRow("Windows-1251") << QByteArray("[S]\r\nk=" + cp1251 + "\r\n");
    QTest::newRow("Windows-1251, LF") << QByteArray("[S]\nk=" + cp1251 + "\n");
    // The UTF-16 row is built by hand: the FF FE mark, then the text's UTF-16 units copied raw at
    // two bytes each, size() * 2 in all.
    QByteArray utf16("\xFF\xFE", 2);
    const QString whole = QStringLiteral("[S]\r\nk=") + text + QStringLiteral("\r\n");
    utf16.append(reinterpret_cast<const char*>(whole.utf16()), whole.size() * 2);
    QTest::newRow("UTF-16 with byte-order mark") << utf16;
  }
  void encodings() {
    QFETCH(QByteArray, bytes);
    TIniFile ini;
    ini.LoadFromBytes(bytes);
    QCOMPARE(ini.ReadString("S", "k"), QStringLiteral("Ліцей №1 «Ґрунт» їжак Єва"));
    // Our own files are UTF-8.
    QVERIFY(ini.ToBytes().contains(QStringLiteral("Ґрунт").toUtf8()));
  }

  // ReadBool follows ReadInteger: text that parses as an integer is true unless it is 0. Text that
  // does not parse gives the default, 77 for integers and true for booleans.
  void integersAndBooleans_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("integer");
    QTest::addColumn<bool>("boolean");  // read with the default true
    QTest::newRow("0") << "0" << 0 << false;
    QTest::newRow("1") << "1" << 1 << true;
    QTest::newRow("any other integer is true") << "-3" << -3 << true;
    QTest::newRow("not a number") << "yes" << 77 << true;
    QTest::newRow("empty") << "" << 77 << true;
    // 1,5 is not an integer, and the read neither rounds nor truncates it; the default 77 comes
    // back.
    QTest::newRow("fraction") << "1,5" << 77 << true;
  }
  void integersAndBooleans() {
    QFETCH(QString, text);
    QFETCH(int, integer);
    QFETCH(bool, boolean);
    TIniFile ini;
    ini.WriteString("S", "k", text);
    QCOMPARE(ini.ReadInteger("S", "k", 77), integer);
    QCOMPARE(ini.ReadBool("S", "k", true), boolean);
    // A missing key gives the default, here false.
    QCOMPARE(ini.ReadBool("S", "missing", false), false);
  }

  // Comma and dot are both accepted as the decimal separator. A value with both, or one that is
  // not finite, gives the default -99.
  void reals_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");  // read with the default -99
    QTest::newRow("comma") << "1,5" << 1.5;
    QTest::newRow("dot, written on another computer") << "1.5" << 1.5;
    QTest::newRow("negative") << "-0,25" << -0.25;
    QTest::newRow("whole") << "120" << 120.0;
    QTest::newRow("exponent") << "1e-07" << 1e-07;
    // Group and decimal separators together are not accepted, so this gives -99, not 1000.5.
    QTest::newRow("two separators") << "1.000,5" << -99.0;
    QTest::newRow("text") << "abc" << -99.0;
    QTest::newRow("not a number") << "nan" << -99.0;
    QTest::newRow("infinite") << "inf" << -99.0;
    QTest::newRow("empty") << "" << -99.0;
  }
  void reals() {
    QFETCH(QString, text);
    QFETCH(double, expected);
    TIniFile ini;
    ini.WriteString("S", "k", text);
    QCOMPARE(ini.ReadFloat("S", "k", -99.0), expected);
  }

  void numbersAndDatesAreWrittenInTheSystemsForm() {
    TIniFile ini;
    ini.WriteFloat("S", "half", 50.5);
    ini.WriteFloat("S", "whole", 120.0);
    // 1.1f is written as 1,1 and not as the longer digits of its widened double, and reading it as
    // a double and narrowing gives the same float back.
    ini.WriteSingle("S", "single", 1.1f);
    ini.WriteDate("S", "date", QDate(2023, 5, 31));
    ini.WriteBool("S", "yes", true);
    QCOMPARE(ini.ReadString("S", "half"), QStringLiteral("50,5"));
    QCOMPARE(ini.ReadString("S", "whole"), QStringLiteral("120"));
    QCOMPARE(ini.ReadString("S", "single"), QStringLiteral("1,1"));
    QCOMPARE(float(ini.ReadFloat("S", "single", 0)), 1.1f);
    // Four-digit year, though Qt's own Ukrainian short format has two.
    QCOMPARE(ini.ReadString("S", "date"), QStringLiteral("31.05.2023"));
    // true is written as 1, which ReadBool reads back as true under the integer rule.
    QCOMPARE(ini.ReadString("S", "yes"), QStringLiteral("1"));
  }

  // Dates read as day.month.year, with or without leading zeros, or as ISO year-month-day.
  // Impossible days and two-digit years give the default 2000-01-01.
  void dates_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");  // read with the default 2000-01-01
    QTest::newRow("short format") << "31.05.2023" << QDate(2023, 5, 31);
    QTest::newRow("no leading zeros") << "5.6.2024" << QDate(2024, 6, 5);
    QTest::newRow("ISO") << "2024-06-05" << QDate(2024, 6, 5);
    QTest::newRow("no such day") << "31.02.2023" << QDate(2000, 1, 1);
    // 31.05.23 gives no century, so the read returns the default rather than picking one.
    QTest::newRow("two-digit year is not guessed") << "31.05.23" << QDate(2000, 1, 1);
    QTest::newRow("text") << "завтра" << QDate(2000, 1, 1);
  }
  void dates() {
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    TIniFile ini;
    ini.WriteString("S", "k", text);
    QCOMPARE(ini.ReadDate("S", "k", QDate(2000, 1, 1)), expected);
  }

  // LoadFromFile returns false for a missing file, and the object can still be written and saved
  // afterwards.
  void files() {
    QTemporaryDir dir;
    const QString path = dir.filePath("layout.blf");
    TIniFile ini;
    QVERIFY(!ini.LoadFromFile(path));  // missing
    ini.WriteString("NonLinesData", "PageWidth", "200");
    QString error;
    QVERIFY(ini.SaveToFile(path, &error));
    TIniFile again;
    QVERIFY(again.LoadFromFile(path));
    QCOMPARE(again.ReadInteger("nonlinesdata", "pagewidth", 0), 200);

    // A file far beyond any settings or layout file is not read at all.
    QFile big(dir.filePath("big.ini"));
    QVERIFY(big.open(QIODevice::WriteOnly));
    QVERIFY(big.write("[S]\r\nk=1\r\n") > 0);
    // The file holds a valid section, then resize pads it with zero bytes to one past MaxFileSize,
    // so only the size can make the load fail.
    QVERIFY(big.resize(TIniFile::MaxFileSize + 1));
    big.close();
    QVERIFY(!again.LoadFromFile(big.fileName()));
    // again held the 200 from the earlier load. The empty Sections shows that a refused load also
    // clears what was there.
    QVERIFY(again.Sections().isEmpty());

    // Saving where no file can be made reports why.
    QVERIFY(!ini.SaveToFile(dir.filePath("no/such/folder/x.ini"), &error));
    // Only the presence of words in the out-parameter is checked, not the words themselves.
    QVERIFY(!error.isEmpty());
  }
};

// Generates main, which sets up the application object and runs every private slot in declaration
// order.
QTEST_MAIN(TstIniFile)
#include "tst_inifile.moc"
