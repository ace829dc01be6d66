// The .xls reader: the compound file around the workbook stream and the BIFF records in it,
// read once by one reader. Crafted files (XlsCraft.h) show that only the stream the format
// defines is read, that chains and counts a file states cannot make it loop, allocate or
// read elsewhere, that a cell longer than Excel allows is refused by its name, and that
// mutated records, chains and directory entries end in a read or a Ukrainian message, fast.
#include <QElapsedTimer>
#include <functional>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "TemplatePath.h"
#include "TestKit.h"
#include "XlsCraft.h"
#include "data/CfbReader.h"
#include "data/ReadBudget.h"
#include "data/Workbook.h"
#include "platform/AppError.h"

using namespace XlsCraft;

namespace {

struct TOutcome {
  bool read = false;
  QString error;  // the message of the TAppError, when refused
  TSheetGrid grid;
  qint64 ms = 0;
};

QString Path(const QString& name) { return Fixture(QStringLiteral("data/fixtures/") + name); }

// Opens and reads a file as the import does; anything but TAppError escapes to the test.
TOutcome ReadXls(const QString& path) {
  TOutcome out;
  QElapsedTimer timer;
  timer.start();
  try {
    std::unique_ptr<TWorkbook> book = OpenWorkbook(path);
    if (book) {
      out.grid = book->ReadSheetRange(1, 1, 0, 0);
      out.read = true;
    } else {
      out.error = QStringLiteral("(no workbook)");
    }
  } catch (const TAppError& e) {
    out.error = e.message();
  }
  out.ms = timer.elapsed();
  return out;
}

class TScratch {
public:
  QString write(const QByteArray& data, const QString& name = QStringLiteral("book.xls")) {
    const QString path = FDir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size()) return {};
    return path;
  }
  TOutcome read(const QByteArray& data) { return ReadXls(write(data)); }

private:
  QTemporaryDir FDir;
};

// The graduates of a class sheet: column B from row 4 on.
QStringList Names(const TSheetGrid& grid) {
  QStringList names;
  for (int r = 4; r <= grid.rowCount() && grid.colCount() >= 2 && !grid.at(r, 2).isEmpty(); ++r)
    names << grid.at(r, 2);
  return names;
}

bool IsUkrainian(const QString& message) {
  return std::any_of(message.begin(), message.end(),
                     [](QChar c) { return c.unicode() >= 0x0400 && c.unicode() <= 0x04FF; });
}

const QStringList Two = {QStringLiteral("Іваненко Марія"), QStringLiteral("Петренко Олег")};
const QStringList Three = {QStringLiteral("Чужий Один"), QStringLiteral("Чужий Два"),
                           QStringLiteral("Чужий Три")};

QByteArray OneSheet(const QByteArray& cells, const QStringList& sst = {}, const QByteArray& globals = {}) {
  TBook book;
  book.sst = sst;
  book.globals = globals;
  book.sheets = {TSheet{cells}};
  return book.stream();
}
QByteArray Xls(const QByteArray& stream) { return Compound({{QStringLiteral("Workbook"), stream}}); }

// ---------------------------------------------------------------------------- mutations

struct TRecordAt {
  qsizetype pos;
  quint16 id;
  quint16 size;
};

QList<TRecordAt> RecordsOf(const QByteArray& stream) {
  QList<TRecordAt> out;
  for (qsizetype pos = 0; pos + 4 <= stream.size();) {
    const quint16 id = GetU16(stream, pos);
    const quint16 size = GetU16(stream, pos + 2);
    if ((id == 0 && size == 0) || pos + 4 + size > stream.size()) break;
    out.append({pos, id, size});
    pos += 4 + size;
  }
  return out;
}

using TSink = std::function<void(const QByteArray&)>;

// Variants of a workbook stream, each with one record bent the way a writer's bug or an
// attacker would: its length, its id, a count, index or option byte in it, its presence or
// its place. About `budget` of them, spread over the whole stream, go to the sink.
void MutateRecords(const QByteArray& stream, quint32 seed, int budget, const TSink& sink) {
  static const quint16 ids[] = {0x003C, 0x0809, 0x000A, 0x00FC, 0x00FD, 0x00BD, 0x0006, 0x0207,
                                0x0085, 0x0204, 0x00D6, 0x003D, 0x00E0, 0x041E, 0x002F, 0x0203};
  static const quint16 interesting[] = {0x0809, 0x000A, 0x00FC, 0x003C, 0x00FD, 0x00BD,
                                        0x0006, 0x0207, 0x0085, 0x0204, 0x00D6, 0x003D,
                                        0x00E0, 0x041E, 0x0203, 0x027E, 0x0205, 0x0042};
  enum TKind { Length, Id, Word, Dword, Byte, Remove, Repeat, Cut };
  struct TEdit {
    TRecordAt r;
    TKind kind;
    int at = 0;
    quint32 value = 0;
  };
  auto random = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8); };
  QList<TEdit> edits;
  for (const TRecordAt& r : RecordsOf(stream)) {
    const bool wanted =
        std::find(std::begin(interesting), std::end(interesting), r.id) != std::end(interesting);
    if (!wanted && random() % 10 != 0) continue;
    for (quint32 len : {0u, 1u, r.size - 1u, r.size + 1u, 0xFFFFu, 8224u, 8225u})
      edits.append({r, Length, 0, len});
    for (quint16 id : ids) edits.append({r, Id, 0, id});
    for (int at = 0; at + 2 <= r.size && at <= 10; at += 2)
      for (quint32 v : {0u, 1u, 0x7FFFu, 0x8000u, 0xFFFFu, GetU16(stream, r.pos + 4 + at) + 1u})
        edits.append({r, Word, at, v});
    for (int at : {0, 4, 6, 8})
      if (at + 4 <= r.size)
        for (quint32 v : {0u, 1u, 0x7FFFFFFFu, 0xFFFFFFFFu, GetU32(stream, r.pos + 4 + at) + 1u,
                          quint32(stream.size()), quint32(r.pos)})
          edits.append({r, Dword, at, v});
    for (int at : {2, 6, 8, 12})  // option bytes of texts: wide, rich, phonetic
      if (at < r.size)
        for (quint32 v : {0x00u, 0x01u, 0x08u, 0x0Du, 0xFFu}) edits.append({r, Byte, at, v});
    edits.append({r, Remove});
    edits.append({r, Repeat});
    edits.append({r, Cut});
  }
  for (const TEdit& e : edits) {
    if (qint64(random() % quint32(edits.size())) >= budget) continue;
    QByteArray s = stream;
    const qsizetype data = e.r.pos + 4 + e.at;
    switch (e.kind) {
      case Length: PutU16(s, e.r.pos + 2, quint16(e.value)); break;
      case Id: PutU16(s, e.r.pos, quint16(e.value)); break;
      case Word: PutU16(s, data, quint16(e.value)); break;
      case Dword: PutU32(s, data, e.value); break;
      case Byte: s[data] = char(e.value); break;
      case Remove: s.remove(e.r.pos, 4 + e.r.size); break;
      case Repeat: s.insert(e.r.pos, stream.mid(e.r.pos, 4 + e.r.size)); break;
      case Cut: s.truncate(e.r.pos + 4 + e.r.size / 2); break;
    }
    sink(s);
  }
}

// Variants of a compound file, each with one field of its structure bent: a header field,
// a FAT or mini FAT entry, a DIFAT entry, a directory entry's type, name length, siblings,
// start or size.
void MutateContainer(const QByteArray& file, const TSink& sink) {
  const quint32 sectors = quint32((file.size() - 512) / 512);
  const QList<quint32> values = {0,          1,          2,          sectors - 1, sectors,    sectors + 1,
                                 0x7FFFFFFF, 0xFFFFFFFA, 0xFFFFFFFB, 0xFFFFFFFC,  0xFFFFFFFD, 0xFFFFFFFE,
                                 0xFFFFFFFF, 4095,       4096,       4097,        64,         63};
  auto with32 = [&](qsizetype at) {
    for (quint32 v : values) {
      QByteArray copy = file;
      PutU32(copy, at, v);
      sink(copy);
    }
  };
  for (qsizetype at : {0x1A, 0x1E, 0x20})
    for (quint16 v : {0, 3, 4, 6, 9, 12, 0xFFFF}) {
      QByteArray copy = file;
      PutU16(copy, at, v);
      sink(copy);
    }
  for (qsizetype at = 0x2C; at <= 0x48; at += 4) with32(at);
  for (int i = 0; i < 3; ++i) with32(0x4C + 4 * i);
  // The FAT: every entry of the sectors in use, and the mini FAT's first entries.
  const quint32 firstFat = GetU32(file, 0x4C);
  for (quint32 i = 0; i < std::min<quint32>(sectors, 128); ++i) with32(SectorAt(firstFat) + 4 * i);
  const quint32 miniFat = GetU32(file, 0x3C);
  if (miniFat < sectors)
    for (int i = 0; i < 16; ++i) with32(SectorAt(miniFat) + 4 * i);
  // The entries of the first directory sector.
  const quint32 dir = GetU32(file, 0x30);
  for (int e = 0; e < 4; ++e) {
    const qsizetype at = SectorAt(dir) + 128 * e;
    for (char type : {char(0), char(1), char(2), char(3), char(5), char(0x7F)}) {
      QByteArray copy = file;
      copy[at + 0x42] = type;
      sink(copy);
    }
    for (quint16 len : {0, 1, 2, 17, 64, 66, 0xFFFF}) {
      QByteArray copy = file;
      PutU16(copy, at + 0x40, len);
      sink(copy);
    }
    for (int field : {0x44, 0x48, 0x4C, 0x74, 0x78, 0x7C}) with32(at + field);
  }
}

}  // namespace

class TestXls : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { UseUkrainianTestEnvironment(); }

  // A crafted file may place the workbook's bytes where the format does not look for them;
  // the reader takes the stream only from where the format defines it, or refuses the file.
  void readsOnlyTheStreamTheFormatDefines_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("names");  // empty: refused as damaged
    // Shorter than 4096 bytes, so it must be in the mini stream, but the file has none: its
    // start sector holds another class in regular sectors.
    QTest::newRow("short stream, no mini FAT")
        << Compound({{QStringLiteral("Workbook"), ClassStream(Three), true}}) << QStringList();
    // Exactly 4096 bytes: regular sectors, whatever the mini stream holds.
    QTest::newRow("stream of exactly 4096 bytes")
        << Compound({{QStringLiteral("Decoy"), ClassStream(Three)},
                     {QStringLiteral("Workbook"), ClassStream(Two, 4096)}})
        << Two;
    QTest::newRow("stream of 4095 bytes") << Compound({{QStringLiteral("Decoy"), ClassStream(Three)},
                                                       {QStringLiteral("Workbook"), ClassStream(Two, 4095)}})
                                          << Two;
    // The workbook is the second stream in the mini stream.
    QTest::newRow("workbook second in the mini stream")
        << Compound({{QStringLiteral("Decoy"), ClassStream(Three)},
                     {QStringLiteral("Workbook"), ClassStream(Two)}})
        << Two;
    QTest::newRow("workbook first in the mini stream")
        << Compound({{QStringLiteral("Workbook"), ClassStream(Two)},
                     {QStringLiteral("Decoy"), ClassStream(Three)}})
        << Two;
    // A 4096-byte stream whose directory entry says 4000: it is in the mini stream by its
    // stated size, and its start names no mini sector that holds it.
    QByteArray shrunk = Compound({{QStringLiteral("Workbook"), ClassStream(Two, 4096)}});
    TLayout layout;
    Compound({{QStringLiteral("Workbook"), ClassStream(Two, 4096)}}, &layout);
    PutU32(shrunk, EntryAt(layout, 1) + 0x78, 4000);
    QTest::newRow("regular stream claiming 4000 bytes") << shrunk << QStringList();
  }
  void readsOnlyTheStreamTheFormatDefines() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, names);
    TScratch scratch;
    const TOutcome out = scratch.read(file);
    if (names.isEmpty()) {
      QVERIFY2(!out.read, qPrintable(Names(out.grid).join(u',')));
      QVERIFY2(out.error.contains(QStringLiteral("пошкоджений")), qPrintable(out.error));
    } else {
      QVERIFY2(out.read, qPrintable(out.error));
      QCOMPARE(Names(out.grid), names);
    }
  }

  // The FAT a file states is bounded by its sectors and its DIFAT chain is walked once: a
  // chain pointing at itself is refused at once, without allocating for the count it claims.
  void refusesLoopingDifat_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("reads");
    // The header names sectors 0-108 as FAT sectors and the file's last sector as the first
    // DIFAT sector, which names itself as the next one.
    auto selfReferencing = [](quint32 fatCount, qsizetype padTo, bool namesItselfAsFat) {
      QByteArray file = Xls(ClassStream(Two, padTo));
      const quint32 difat = quint32(file.size() / 512 - 2);
      PutU32(file, 0x2C, fatCount);
      PutU32(file, 0x44, difat);
      PutU32(file, 0x48, fatCount > 109 ? (fatCount - 109 + 126) / 127 : 0);
      for (int i = 0; i < 109; ++i) PutU32(file, 0x4C + 4 * i, quint32(i));
      for (int i = 0; i < 127; ++i)
        PutU32(file, SectorAt(difat) + 4 * i, namesItselfAsFat ? difat : quint32(109 + i));
      PutU32(file, SectorAt(difat) + 4 * 127, difat);
      return file;
    };
    QTest::newRow("6 KB file claiming 2000 FAT sectors") << selfReferencing(2000, 5000, false) << false;
    QTest::newRow("6 KB file claiming 2^32-1 FAT sectors")
        << selfReferencing(0xFFFFFFFF, 5000, false) << false;
    // Enough sectors for the counts to be possible: the loop itself must be caught.
    QTest::newRow("DIFAT sector naming itself as FAT sector")
        << selfReferencing(110, 64 * 1024, true) << false;
    QTest::newRow("DIFAT chain back to itself") << selfReferencing(109 + 2 * 127, 200 * 1024, false) << false;
    // A real DIFAT: a workbook of 7.5 MB needs 115 FAT sectors.
    QTest::newRow("genuine DIFAT") << Xls(ClassStream(Two, 7'500'000)) << true;
  }
  void refusesLoopingDifat() {
    QFETCH(QByteArray, file);
    QFETCH(bool, reads);
    if (reads) QVERIFY(GetU32(file, 0x48) > 0);
    TScratch scratch;
    const TOutcome out = scratch.read(file);
    QVERIFY2(out.ms < 1000, qPrintable(QString::number(out.ms)));
    if (reads) {
      QVERIFY2(out.read, qPrintable(out.error));
      QCOMPARE(Names(out.grid), Two);
    } else {
      QVERIFY(!out.read);
      QVERIFY2(out.error.contains(QStringLiteral("пошкоджений")), qPrintable(out.error));
    }
  }

  // A date format on a number past the year 9999 leaves the number as it is, at once.
  void farDateStaysANumber() {
    const QByteArray cells = Number(0, 0, 2147483648.0, 1) + Rk(0, 1, 536870911, 1) + Number(0, 2, 45092, 1) +
                             Number(0, 3, 1e308, 1) + Number(0, 4, -1, 1);
    TScratch scratch;
    const TOutcome out = scratch.read(Xls(OneSheet(cells)));
    QVERIFY2(out.read, qPrintable(out.error));
    QVERIFY2(out.ms < 1000, qPrintable(QString::number(out.ms)));
    QCOMPARE(out.grid.at(1, 1), QStringLiteral("2147483648"));
    QCOMPARE(out.grid.at(1, 2), QStringLiteral("536870911"));
    QCOMPARE(out.grid.at(1, 3), QStringLiteral("15.06.2023"));
    QCOMPARE(out.grid.at(1, 4), QStringLiteral("1E+308"));
    QCOMPARE(out.grid.at(1, 5), QStringLiteral("-1"));
  }

  // A cell holds at most 32,767 characters in Excel; a longer one refuses the file, and the
  // message names the cell, whichever record holds the text.
  void overlongCellNamesTheCell_data() {
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<int>("length");  // of B7's text when it reads
    const QString longest(32767, u'я');
    const QString tooLong(32768, u'a');
    QTest::newRow("shared string, 32768")
        << OneSheet(LabelSst(6, 1, 1), {QStringLiteral("x"), tooLong}) << -1;
    QTest::newRow("shared string, 32767") << OneSheet(LabelSst(6, 1, 0), {longest}) << 32767;
    QTest::newRow("label over CONTINUE records, 32768") << OneSheet(Label8(6, 1, tooLong)) << -1;
    QTest::newRow("wide label, 32768") << OneSheet(Label8(6, 1, QString(32768, u'ї'))) << -1;
    QTest::newRow("label, 32767") << OneSheet(Label8(6, 1, longest)) << 32767;
    QTest::newRow("formula text, 32768") << OneSheet(FormulaText(6, 1, tooLong)) << -1;
    QTest::newRow("formula text, 32767") << OneSheet(FormulaText(6, 1, longest)) << 32767;
    // The count says 65535 but the record ends long before: refused before reading.
    QTest::newRow("label claiming 65535")
        << OneSheet(Rec(0x0204, TBytes().u16(6).u16(1).u16(0).u16(0xFFFF).u8(0).raw("abc"))) << -1;
  }
  void overlongCellNamesTheCell() {
    QFETCH(QByteArray, stream);
    QFETCH(int, length);
    TScratch scratch;
    const TOutcome out = scratch.read(Xls(stream));
    if (length < 0) {
      QVERIFY(!out.read);
      QVERIFY2(out.error.contains(QStringLiteral("B7")) && out.error.contains(QStringLiteral("32767")),
               qPrintable(out.error));
    } else {
      QVERIFY2(out.read, qPrintable(out.error));
      QCOMPARE(out.grid.at(7, 2).size(), length);
    }
  }

  // The shared string table must hold every string it counts: a larger count is damage,
  // found by reading, without allocating for the count.
  void sharedStringTableMustHoldItsCount_data() {
    QTest::addColumn<QByteArray>("stream");
    TSstOptions three;
    three.claimed = 3;
    TSstOptions huge;
    huge.claimed = 0xFFFFFFFF;
    auto book = [](const TSstOptions& o) {
      TBook b;
      b.sst = Two;
      b.sstOptions = o;
      b.sheets = {TSheet{LabelSst(3, 1, 0) + LabelSst(4, 1, 1)}};
      return b.stream();
    };
    QTest::newRow("counts 3, holds 2") << book(three);
    QTest::newRow("counts 2^32-1, holds 2") << book(huge);
    QTest::newRow("cell names string 2 of 2") << OneSheet(LabelSst(3, 1, 2), Two);
  }
  void sharedStringTableMustHoldItsCount() {
    QFETCH(QByteArray, stream);
    TScratch scratch;
    const TOutcome out = scratch.read(Xls(stream));
    QVERIFY(!out.read);
    QVERIFY2(out.error.contains(QStringLiteral("пошкоджений")), qPrintable(out.error));
    QVERIFY2(out.ms < 1000, qPrintable(QString::number(out.ms)));
  }

  // Strings run on into CONTINUE records wherever a writer splits them: characters with a
  // fresh option byte (which may switch between one and two bytes a character), rich-text
  // runs and phonetic data anywhere.
  void textsAcrossContinueRecords_data() {
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QStringList>("texts");  // B1, B2, ...
    const QStringList strings = {QStringLiteral("Українська мова та література"), QString(300, u'z'),
                                 QStringLiteral("Математика"), QString(), QStringLiteral("Ґанок\nдвір")};
    QByteArray refs;
    for (int i = 0; i < strings.size(); ++i) refs += LabelSst(i, 1, i);
    for (int maxSize : {13, 64, 101, 8224}) {
      TBook book;
      book.sst = strings;
      book.sstOptions.maxSize = maxSize;
      book.sstOptions.runs = 3;
      book.sstOptions.phonetic = 7;
      book.sheets = {TSheet{refs}};
      QTest::addRow("shared strings in records of %d bytes", maxSize) << book.stream() << strings;
    }
    // "abc" in one byte each, then "Її" in two bytes each after the record break.
    const QByteArray label = Rec(0x0204, TBytes().u16(0).u16(1).u16(0).u16(5).u8(0).raw("abc")) +
                             Rec(0x003C, TBytes().u8(1).raw(Chars(QStringLiteral("Її"), true)));
    const QByteArray string = FormulaText(1, 1, QString(9000, u'ж'), 300);
    QTest::newRow("label and formula text")
        << OneSheet(label + string) << QStringList{"abcЇї", QString(9000, u'ж')};
  }
  void textsAcrossContinueRecords() {
    QFETCH(QByteArray, stream);
    QFETCH(QStringList, texts);
    TScratch scratch;
    const TOutcome out = scratch.read(Xls(stream));
    QVERIFY2(out.read, qPrintable(out.error));
    for (int i = 0; i < texts.size(); ++i)
      if (!texts[i].isEmpty()) QCOMPARE(out.grid.at(i + 1, 2), texts[i]);
  }

  // Values of every record kind, and a BIFF5 workbook ("Book" stream) with 8-bit texts in
  // code page 1251.
  void readsEveryValueRecord() {
    const QByteArray mulrk = Rec(0x00BD, TBytes()
                                             .u16(2)
                                             .u16(0)
                                             .u16(0)
                                             .u32(10u << 2 | 2)
                                             .u16(1)
                                             .u32(45092u << 2 | 2)
                                             .u16(0)
                                             .u32(1234u << 2 | 3)
                                             .u16(2));
    const QByteArray cells = Number(0, 0, 10.5) + Rk(0, 1, 12) + BoolErr(1, 0, 1, false) +
                             BoolErr(1, 1, 0x2A, true) + FormulaNumber(1, 2, 20) +
                             FormulaText(1, 3, QStringLiteral("так")) + mulrk + LabelSst(3, 0, 0) +
                             Rec(0x00D6, TBytes().u16(3).u16(1).u16(0).u16(3).u8(0).raw("abc").u16(0));
    TScratch scratch;
    const TOutcome out = scratch.read(Xls(OneSheet(cells, {QStringLiteral("спільний")})));
    QVERIFY2(out.read, qPrintable(out.error));
    QCOMPARE(out.grid.at(1, 1), QStringLiteral("10,5"));
    QCOMPARE(out.grid.at(1, 2), QStringLiteral("12"));
    QCOMPARE(out.grid.at(2, 1), QStringLiteral("TRUE"));
    QCOMPARE(out.grid.at(2, 2), QStringLiteral("#N/A"));
    QCOMPARE(out.grid.at(2, 3), QStringLiteral("20"));
    QCOMPARE(out.grid.at(2, 4), QStringLiteral("так"));
    QCOMPARE(out.grid.at(3, 1), QStringLiteral("10"));
    QCOMPARE(out.grid.at(3, 2), QStringLiteral("15.06.2023"));
    QCOMPARE(out.grid.at(3, 3), QStringLiteral("12,34"));
    QCOMPARE(out.grid.at(4, 1), QStringLiteral("спільний"));
    QCOMPARE(out.grid.at(4, 2), QStringLiteral("abc"));

    TBook biff5;
    biff5.biff5 = true;
    auto label5 = [](int row, int col, const QByteArray& bytes) {
      return Rec(0x0204, TBytes().u16(row).u16(col).u16(0).u16(quint32(bytes.size())).raw(bytes));
    };
    biff5.sheets = {TSheet{label5(0, 0, "\xb2\xe2\xe0\xed\xe5\xed\xea\xee\x20\xcc\xe0\xf0\xb3\xff") +
                           label5(1, 0, "\xa5\xf3\xe4\xe7\xfc\x20\xaa\xe2\xe3\xe5\xed\xb3\xff") +
                           Number(2, 0, 45092, 1)}};
    const TOutcome old = scratch.read(Compound({{QStringLiteral("Book"), biff5.stream()}}));
    QVERIFY2(old.read, qPrintable(old.error));
    QCOMPARE(old.grid.at(1, 1), QStringLiteral("Іваненко Марія"));
    QCOMPARE(old.grid.at(2, 1), QStringLiteral("Ґудзь Євгенія"));
    QCOMPARE(old.grid.at(3, 1), QStringLiteral("15.06.2023"));
  }

  // What the reader cannot or may not read, it says in Ukrainian.
  void explainsRefusal_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("words");
    QTest::newRow("password (FILEPASS)")
        << Xls(OneSheet(Number(0, 0, 1), {}, Rec(0x002F, TBytes().u16(1).zeros(52)))) << "паролем";
    QTest::newRow("password (Excel 2007 and later)")
        << Compound({{QStringLiteral("EncryptionInfo"), QByteArray(200, 'i')},
                     {QStringLiteral("EncryptedPackage"), QByteArray(5000, 'p')}})
        << "паролем";
    QTest::newRow("a document, not a workbook")
        << Compound({{QStringLiteral("WordDocument"), QByteArray(5000, 'w')}}) << "не книга";
    QTest::newRow("globals without sheets") << Xls(TBook().stream()) << "немає жодного аркуша";
    TBook unended;
    unended.sheets = {TSheet{Number(0, 0, 1)}};
    QByteArray cut = unended.stream();
    cut.chop(4);  // the sheet's EOF
    QTest::newRow("sheet without its end") << Xls(cut) << "пошкоджений";
    TBook lost;
    lost.sheets = {TSheet{Number(0, 0, 1)}, TSheet{Number(0, 0, 2)}};
    QByteArray moved = lost.stream();
    const QList<TRecordAt> records = RecordsOf(moved);
    const auto second =
        std::find_if(records.begin(), records.end(), [](const TRecordAt& r) { return r.id == 0x0085; }) + 1;
    PutU32(moved, second->pos + 4, GetU32(moved, second->pos + 4) + 4);  // into the middle of a record
    QTest::newRow("sheet listed inside another record") << Xls(moved) << "пошкоджений";
    TBook chart;
    chart.sheets = {TSheet{Number(0, 0, 1)}, TSheet{QByteArray(), 0x20, 2}};
    chart.active = 1;
    QTest::newRow("active sheet is a chart") << Xls(chart.stream()) << "не таблиця з клітинками";
  }
  void explainsRefusal() {
    QFETCH(QByteArray, file);
    QFETCH(QString, words);
    TScratch scratch;
    const TOutcome out = scratch.read(file);
    QVERIFY(!out.read);
    QVERIFY2(out.error.contains(words) && out.error.contains(QStringLiteral("«book.xls»")), qPrintable(out.error));
  }

  // Files once kept from the former reader by checks of their own: those with real damage
  // are refused, the rest are read as they are (the claimed extent, a repeated DIMENSION
  // and a repeated cell mean nothing to a reader that takes the cells as they come).
  void formerFixtures_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("reads");
    QTest::newRow("more rows claimed than BIFF has") << "bad_dimension.xls" << true;
    QTest::newRow("65536 rows claimed") << "huge_dimension.xls" << true;
    QTest::newRow("two dimensions") << "xls_two_dimensions.xls" << true;
    QTest::newRow("sheet entry inside a sheet") << "xls_sheet_entry_in_sheet.xls" << true;
    QTest::newRow("cell given two values") << "xls_cell_twice.xls" << true;
    QTest::newRow("date in the year 2 million") << "xls_far_date.xls" << true;
    QTest::newRow("no sheets") << "no_sheets.xls" << false;
    QTest::newRow("entry name past its field") << "xls_long_entry_name.xls" << false;
    QTest::newRow("shared string past its record") << "xls_sst_overrun.xls" << false;
    QTest::newRow("record hiding a sheet's start") << "xls_record_hides_sheet.xls" << false;
    QTest::newRow("sheet entry too short for a name") << "xls_short_sheet_entry.xls" << false;
  }
  void formerFixtures() {
    QFETCH(QString, file);
    QFETCH(bool, reads);
    const TOutcome out = ReadXls(Path(file));
    if (!reads) {
      QVERIFY(!out.read);
      QVERIFY2(out.error.contains(QStringLiteral("пошкоджений")), qPrintable(out.error));
      return;
    }
    QVERIFY2(out.read, qPrintable(out.error));
    QVERIFY(out.grid.rowCount() >= 6 && out.grid.colCount() == 8);
    QCOMPARE(out.grid.at(6, 8), QStringLiteral("кінець"));
    if (file == QLatin1String("xls_far_date.xls")) QCOMPARE(out.grid.at(7, 1), QStringLiteral("1000000000"));
    if (file == QLatin1String("xls_cell_twice.xls"))
      QCOMPARE(out.grid.at(3, 7), QStringLiteral("два  пробіли\nдругий рядок"));
  }

  // Records, shared strings, characters and cells are charged to the import's budget.
  void chargesTheBudget_data() {
    QTest::addColumn<QString>("allowance");
    QTest::newRow("records") << "elements";
    QTest::newRow("shared strings") << "strings";
    QTest::newRow("characters") << "chars";
    QTest::newRow("cells") << "cells";
    QTest::newRow("bytes") << "bytes";
  }
  void chargesTheBudget() {
    QFETCH(QString, allowance);
    QByteArray cells;
    for (int r = 0; r < 50; ++r) cells += Number(r, 0, r) + LabelSst(r, 1, r % 20);
    QStringList sst;
    for (int i = 0; i < 20; ++i) sst << QString(50, QChar(u'а' + i));
    const QByteArray file = Xls(OneSheet(cells, sst));
    TScratch scratch;
    QVERIFY(scratch.read(file).read);
    TReadLimits limits = TReadBudget::DefaultLimits();
    if (allowance == "elements") limits.elements = 60;
    if (allowance == "strings") limits.strings = 19;
    if (allowance == "chars") limits.chars = 900;
    if (allowance == "cells") limits.cells = 99;
    if (allowance == "bytes") limits.bytes = 1000;
    TReadLimitsOverride bound(limits);
    const TOutcome out = scratch.read(file);
    QVERIFY(!out.read);
    QVERIFY2(out.error.endsWith(BudgetMessages::TooLarge()), qPrintable(out.error));
  }

  // Valid workbooks bent one structure at a time (records, counts, chains, directory
  // entries, header fields, not random bytes): each either reads or is refused with a
  // Ukrainian message, and quickly. The sanitizer build watches the memory side.
  void structureAwareMutations() {
    struct TSeed {
      const char* name;
      QByteArray stream;
    };
    QList<TSeed> seeds;
    for (const QString& file :
         {Path("values.xls"), Path("template_sample.xls"), SourceTemplatePath()}) {
      TCfbReader container;
      QVERIFY(container.open(ReadAll(file)));
      const std::optional<QByteArray> stream =
          container.stream(container.findRootStream(QStringLiteral("Workbook")));
      QVERIFY(stream);
      seeds.append({"fixture", *stream});
    }
    {
      TBook small;  // shared strings over CONTINUE records, formulas, the mini stream
      small.sst = {QStringLiteral("Українська мова"), QString(200, u'ї'), QStringLiteral("Математика")};
      small.sstOptions.maxSize = 90;
      small.sstOptions.runs = 2;
      small.sheets = {
          TSheet{ClassSheet(Two) + LabelSst(3, 5, 0) + LabelSst(3, 6, 1) + FormulaText(3, 7, "ok", 10) +
                 FormulaNumber(3, 8, 9) + BoolErr(3, 9, 1, false) + Number(3, 10, 45092, 1)},
          TSheet{QByteArray(), 0x20, 2}};
      seeds.append({"small", small.stream()});
      TBook biff5;
      biff5.biff5 = true;
      biff5.sheets = {
          TSheet{Rec(0x0204, TBytes().u16(3).u16(1).u16(0).u16(4).raw("\xbf\xe6\xe0\xea")) + Rk(3, 2, 7)}};
      seeds.append({"biff5", biff5.stream()});
    }
    TScratch scratch;
    qint64 inputs = 0, read = 0, refused = 0, slowest = 0;
    QMap<QString, int> reasons;
    const TSink run = [&](const QByteArray& file) {
      if (QTest::currentTestFailed()) return;  // the first failure is the one to read
      const TOutcome out = scratch.read(file);
      ++inputs;
      slowest = std::max(slowest, out.ms);
      QVERIFY2(out.ms < 1000, qPrintable(QStringLiteral("input %1 took %2 ms").arg(inputs).arg(out.ms)));
      if (out.read) {
        ++read;
        return;
      }
      ++refused;
      QVERIFY2(IsUkrainian(out.error) && out.error.contains(QStringLiteral("«book.xls»")), qPrintable(out.error));
      reasons[out.error.section(u'\n', -1).section(u':', 0, 0).left(48)]++;
    };
    quint32 seed = 2023;
    for (const TSeed& s : seeds) {
      const QString name =
          s.name == QByteArray("biff5") ? QStringLiteral("Book") : QStringLiteral("Workbook");
      const QByteArray file = Compound({{name, s.stream}});
      MutateRecords(s.stream, seed++, 3000, [&](const QByteArray& v) { run(Compound({{name, v}})); });
      MutateContainer(file, run);
    }
    // The fixtures' own containers, bent there.
    for (const QString& f : {Path("values.xls"), SourceTemplatePath()})
      MutateContainer(ReadAll(f), run);
    qInfo("%lld mutated inputs: %lld read, %lld refused; slowest %lld ms", inputs, read, refused, slowest);
    for (auto it = reasons.cbegin(); it != reasons.cend(); ++it)
      qInfo("  %5d  %s", it.value(), qPrintable(it.key()));
    QVERIFY(inputs > 5000);
    QVERIFY(read > 0 && refused > 0);
  }
};

QTEST_MAIN(TestXls)
#include "tst_xls.moc"
