#pragma once
// Builders for .xls files made to measure in the tests: BIFF8 and BIFF5 records, workbook
// streams, and OLE2 compound files around them (version 3, 512-byte sectors), with every
// placement the format allows (mini stream, regular sectors, DIFAT) and handles to bend them.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtEndian>
#include <algorithm>

namespace XlsCraft {

// Little-endian bytes, appended in order.
class TBytes {
public:
  TBytes& u8(quint32 v) { FData.append(char(v & 0xFF)); return *this; }
  TBytes& u16(quint32 v) { return u8(v).u8(v >> 8); }
  TBytes& u32(quint32 v) { return u16(v & 0xFFFF).u16(v >> 16); }
  TBytes& f64(double v) {
    char b[8];
    qToLittleEndian(v, b);
    FData.append(b, 8);
    return *this;
  }
  TBytes& raw(const QByteArray& b) { FData.append(b); return *this; }
  TBytes& zeros(qsizetype n) { FData.append(QByteArray(n, '\0')); return *this; }
  operator QByteArray() const { return FData; }
  const QByteArray& data() const { return FData; }

private:
  QByteArray FData;
};

inline void PutU16(QByteArray& b, qsizetype at, quint16 v) { qToLittleEndian(v, b.data() + at); }
inline void PutU32(QByteArray& b, qsizetype at, quint32 v) { qToLittleEndian(v, b.data() + at); }
inline quint16 GetU16(const QByteArray& b, qsizetype at) {
  return qFromLittleEndian<quint16>(b.constData() + at);
}
inline quint32 GetU32(const QByteArray& b, qsizetype at) {
  return qFromLittleEndian<quint32>(b.constData() + at);
}

inline QByteArray Rec(quint16 id, const QByteArray& data) {
  return TBytes().u16(id).u16(quint32(data.size())).raw(data);
}

inline bool IsWide(const QString& s) {
  return std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() > 0xFF; });
}
inline QByteArray Chars(const QString& s, bool wide) {
  if (!wide) return s.toLatin1();
  QByteArray b(s.size() * 2, '\0');
  qToLittleEndian<char16_t>(s.utf16(), s.size(), b.data());
  return b;
}

// A record whose text may not fit: `head` and the text's count and option byte open it, the
// characters follow and run on into CONTINUE records of at most `maxSize` bytes, each opening
// with its own option byte (BIFF8).
inline QByteArray TextRecords(quint16 id, const QByteArray& head, const QString& text, int maxSize = 8224) {
  const bool wide = IsWide(text);
  const int unit = wide ? 2 : 1;
  QByteArray out;
  QByteArray cur = TBytes().raw(head).u16(quint32(text.size())).u8(wide ? 1 : 0);
  quint16 id0 = id;
  qsizetype done = 0;
  while (true) {
    const qsizetype n = std::min<qsizetype>(text.size() - done, (maxSize - cur.size()) / unit);
    cur += Chars(text.mid(done, n), wide);
    done += n;
    out += Rec(id0, cur);
    if (done >= text.size()) return out;
    id0 = 0x003C;
    cur = TBytes().u8(wide ? 1 : 0);
  }
}

// The shared string table split into SST and CONTINUE records of at most `maxSize` bytes.
// Strings with `runs` > 0 carry that many rich-text runs, `phonetic` > 0 that many bytes of
// phonetic data; both may be split anywhere, the characters only between two characters.
struct TSstOptions {
  int maxSize = 8224;
  int runs = 0;
  int phonetic = 0;
  qint64 claimed = -1;  // the count of strings the table states; -1: as many as it holds
};
inline QByteArray SstRecords(const QStringList& strings, const TSstOptions& o = {}) {
  QList<QByteArray> records;
  const quint32 count = o.claimed >= 0 ? quint32(o.claimed) : quint32(strings.size());
  QByteArray cur = TBytes().u32(count).u32(count);
  auto flush = [&] {
    records.append(cur);
    cur.clear();
  };
  auto raw = [&](QByteArray bytes) {
    while (!bytes.isEmpty()) {
      if (cur.size() == o.maxSize) flush();
      const qsizetype n = std::min<qsizetype>(bytes.size(), o.maxSize - cur.size());
      cur += bytes.left(n);
      bytes.remove(0, n);
    }
  };
  for (const QString& s : strings) {
    const bool wide = IsWide(s);
    const int unit = wide ? 2 : 1;
    TBytes header;
    header.u16(quint32(s.size())).u8((wide ? 1 : 0) | (o.runs ? 0x08 : 0) | (o.phonetic ? 0x04 : 0));
    if (o.runs) header.u16(quint32(o.runs));
    if (o.phonetic) header.u32(quint32(o.phonetic));
    if (cur.size() + header.data().size() + unit > o.maxSize) flush();
    cur += header.data();
    qsizetype done = 0;
    while (done < s.size()) {
      qsizetype n = std::min<qsizetype>(s.size() - done, (o.maxSize - cur.size()) / unit);
      if (n == 0) {
        flush();
        cur = TBytes().u8(wide ? 1 : 0);
        continue;
      }
      cur += Chars(s.mid(done, n), wide);
      done += n;
    }
    TBytes tail;
    for (int r = 0; r < o.runs; ++r) tail.u16(quint32(r)).u16(0);
    tail.zeros(o.phonetic);
    raw(tail);
  }
  flush();
  QByteArray out;
  for (qsizetype i = 0; i < records.size(); ++i) out += Rec(i == 0 ? 0x00FC : 0x003C, records[i]);
  return out;
}

// Cell records (row and column 0-based, as the records count).
inline QByteArray Number(int row, int col, double v, int xf = 0) {
  return Rec(0x0203, TBytes().u16(row).u16(col).u16(xf).f64(v));
}
inline QByteArray Rk(int row, int col, qint32 integer, int xf = 0) {
  return Rec(0x027E, TBytes().u16(row).u16(col).u16(xf).u32(quint32(integer) << 2 | 2));
}
inline QByteArray LabelSst(int row, int col, quint32 index, int xf = 0) {
  return Rec(0x00FD, TBytes().u16(row).u16(col).u16(xf).u32(index));
}
inline QByteArray Label8(int row, int col, const QString& text, int maxSize = 8224) {
  return TextRecords(0x0204, TBytes().u16(row).u16(col).u16(0), text, maxSize);
}
inline QByteArray BoolErr(int row, int col, int value, bool error) {
  return Rec(0x0205, TBytes().u16(row).u16(col).u16(0).u8(value).u8(error ? 1 : 0));
}
// A formula with a text result: the FORMULA record, then the STRING record with the text.
inline QByteArray FormulaText(int row, int col, const QString& text, int maxSize = 8224) {
  const QByteArray formula =
      Rec(0x0006, TBytes().u16(row).u16(col).u16(0).u8(0).zeros(5).u16(0xFFFF).u16(0).u32(0).u16(1).u8(0x17));
  return formula + TextRecords(0x0207, QByteArray(), text, maxSize);
}
inline QByteArray FormulaNumber(int row, int col, double v) {
  return Rec(0x0006, TBytes().u16(row).u16(col).u16(0).f64(v).u16(0).u32(0).u16(1).u8(0x17));
}

struct TSheet {
  QByteArray cells;        // the records between the sheet's BOF and EOF
  quint16 bofType = 0x10;  // worksheet; 0x20 chart
  quint8 listType = 0;     // as the workbook lists it: 0 worksheet, 2 chart
};

// A workbook stream: globals (BOF, code page, WINDOW1 naming the active sheet, the cell
// formats 0 = General and 1 = built-in date 14, `globals`, the shared strings, the list of
// sheets, EOF), then each sheet's substream.
struct TBook {
  QStringList sst;
  TSstOptions sstOptions;
  QList<TSheet> sheets;
  int active = 0;
  bool biff5 = false;
  int codePage = 1251;      // BIFF5 texts
  QByteArray globals;       // extra records: FORMAT, XF, DATEMODE, FILEPASS...
  qsizetype padTo = 0;      // zero padding after the last sheet, up to this size

  QByteArray stream() const {
    const quint16 version = biff5 ? 0x0500 : 0x0600;
    auto bof = [&](quint16 type) {
      return Rec(0x0809, biff5 ? TBytes().u16(version).u16(type).u16(0).u16(0).data()
                               : TBytes().u16(version).u16(type).u16(0).u16(0).u32(0).u32(0).data());
    };
    QByteArray g = bof(0x0005);
    g += Rec(0x0042, TBytes().u16(biff5 ? quint32(codePage) : 1200));
    g += Rec(0x003D, TBytes()
                         .u16(0)
                         .u16(0)
                         .u16(0x4000)
                         .u16(0x2000)
                         .u16(0x38)
                         .u16(quint32(active))
                         .u16(0)
                         .u16(1)
                         .u16(0x258));
    const QByteArray xfTail(biff5 ? 12 : 16, '\0');
    g += Rec(0x00E0, TBytes().u16(0).u16(0).raw(xfTail));
    g += Rec(0x00E0, TBytes().u16(0).u16(14).raw(xfTail));
    g += globals;
    if (!biff5 && (!sst.isEmpty() || sstOptions.claimed >= 0)) g += SstRecords(sst, sstOptions);
    QList<qsizetype> listAt;
    for (qsizetype i = 0; i < sheets.size(); ++i) {
      listAt.append(g.size() + 4);
      const QByteArray name = QByteArray("S") + QByteArray::number(i);
      TBytes d;
      d.u32(0).u8(0).u8(sheets[i].listType).u8(quint32(name.size()));
      if (!biff5) d.u8(0);
      g += Rec(0x0085, d.raw(name));
    }
    g += Rec(0x000A, QByteArray());
    for (qsizetype i = 0; i < sheets.size(); ++i) {
      PutU32(g, listAt[i], quint32(g.size()));
      g += bof(sheets[i].bofType) + sheets[i].cells + Rec(0x000A, QByteArray());
    }
    if (g.size() < padTo) g += QByteArray(padTo - g.size(), '\0');
    return g;
  }
};

// A class sheet: row 3 headings, graduates' names in column B from row 4.
inline QByteArray ClassSheet(const QStringList& names) {
  QByteArray cells = Label8(2, 1, QStringLiteral("ПІБ"));
  for (qsizetype i = 0; i < names.size(); ++i) cells += Label8(int(3 + i), 1, names[i]);
  return cells;
}
inline QByteArray ClassStream(const QStringList& names, qsizetype padTo = 0) {
  TBook book;
  book.sheets = {TSheet{ClassSheet(names)}};
  book.padTo = padTo;
  return book.stream();
}

// ---------------------------------------------------------------------------- compound file

constexpr quint32 FreeSect = 0xFFFFFFFF;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FatSect = 0xFFFFFFFD;
constexpr quint32 DifSect = 0xFFFFFFFC;
constexpr quint32 NoStream = 0xFFFFFFFF;

struct TStream {
  QString name;
  QByteArray data;
  bool regular = false;  // in regular sectors even when shorter than 4096 bytes
};

// Where the builder put things, for tests that bend them afterwards.
struct TLayout {
  QList<quint32> fatSectors;
  QList<quint32> difatSectors;
  quint32 firstDirectory = 0;
  QList<quint32> streamStart;  // per stream: first sector, or first mini sector
};

inline qsizetype SectorAt(quint32 sector) { return (qsizetype(sector) + 1) * 512; }
inline qsizetype EntryAt(const TLayout& layout, int entry) {
  return SectorAt(layout.firstDirectory) + 128 * entry;
}

// A version 3 compound file with the streams in the root storage, laid out as the format
// defines: streams shorter than 4096 bytes in the mini stream (unless `regular`), the rest in
// regular sectors, the FAT named by the header and, past 109 sectors, by DIFAT sectors.
inline QByteArray Compound(const QList<TStream>& streams, TLayout* layoutOut = nullptr) {
  TLayout layout;
  auto sectorsFor = [](qsizetype size, int unit) { return quint32((size + unit - 1) / unit); };
  // The mini stream and its FAT.
  QByteArray mini;
  QList<quint32> miniFat;
  QList<quint32> start(streams.size(), EndOfChain);
  for (qsizetype i = 0; i < streams.size(); ++i) {
    const TStream& s = streams[i];
    if (s.regular || s.data.size() >= 4096 || s.data.isEmpty()) continue;
    const quint32 first = quint32(miniFat.size());
    const quint32 n = sectorsFor(s.data.size(), 64);
    for (quint32 k = 0; k < n; ++k) miniFat.append(k + 1 < n ? first + k + 1 : EndOfChain);
    start[i] = first;
    mini += s.data;
    mini += QByteArray(qsizetype(n) * 64 - s.data.size(), '\0');
  }
  // Regular sectors, in order: directory, mini FAT, mini stream, the streams, FAT, DIFAT.
  const quint32 entries = quint32(streams.size() + 1);
  const quint32 dirSectors = sectorsFor(entries * 128, 512);
  const quint32 miniFatSectors = sectorsFor(miniFat.size() * 4, 512);
  const quint32 miniSectors = sectorsFor(mini.size(), 512);
  QList<quint32> fat;
  auto chain = [&fat](quint32 n) {
    const quint32 first = quint32(fat.size());
    for (quint32 k = 0; k < n; ++k) fat.append(k + 1 < n ? first + k + 1 : EndOfChain);
    return n ? first : EndOfChain;
  };
  layout.firstDirectory = chain(dirSectors);
  const quint32 firstMiniFat = chain(miniFatSectors);
  const quint32 firstMini = chain(miniSectors);
  for (qsizetype i = 0; i < streams.size(); ++i)
    if (start[i] == EndOfChain && !streams[i].data.isEmpty())
      start[i] = chain(sectorsFor(streams[i].data.size(), 512));
  const quint32 dataSectors = quint32(fat.size());
  quint32 fatCount = 1, difatCount = 0;
  for (;;) {
    const quint32 total = dataSectors + fatCount + difatCount;
    const quint32 needFat = sectorsFor(total, 128);
    const quint32 needDifat = needFat > 109 ? sectorsFor(needFat - 109, 127) : 0;
    if (needFat == fatCount && needDifat == difatCount) break;
    fatCount = needFat;
    difatCount = needDifat;
  }
  for (quint32 k = 0; k < fatCount; ++k) {
    layout.fatSectors.append(quint32(fat.size()));
    fat.append(FatSect);
  }
  for (quint32 k = 0; k < difatCount; ++k) {
    layout.difatSectors.append(quint32(fat.size()));
    fat.append(DifSect);
  }
  const quint32 total = quint32(fat.size());
  while (fat.size() < qsizetype(fatCount) * 128) fat.append(FreeSect);

  QByteArray file(SectorAt(total), '\0');
  auto put = [&file](quint32 first, const QByteArray& data) {
    std::copy(data.begin(), data.end(), file.begin() + SectorAt(first));
  };
  // Header.
  const uchar signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::copy(signature, signature + 8, file.begin());
  PutU16(file, 0x18, 0x003E);
  PutU16(file, 0x1A, 3);
  PutU16(file, 0x1C, 0xFFFE);
  PutU16(file, 0x1E, 9);
  PutU16(file, 0x20, 6);
  PutU32(file, 0x2C, fatCount);
  PutU32(file, 0x30, layout.firstDirectory);
  PutU32(file, 0x38, 4096);
  PutU32(file, 0x3C, miniFatSectors ? firstMiniFat : EndOfChain);
  PutU32(file, 0x40, miniFatSectors);
  PutU32(file, 0x44, difatCount ? layout.difatSectors.first() : EndOfChain);
  PutU32(file, 0x48, difatCount);
  for (int i = 0; i < 109; ++i)
    PutU32(file, 0x4C + 4 * i, i < qsizetype(fatCount) ? layout.fatSectors[i] : FreeSect);
  for (quint32 d = 0; d < difatCount; ++d) {
    const qsizetype at = SectorAt(layout.difatSectors[d]);
    for (int i = 0; i < 127; ++i) {
      const qsizetype k = 109 + qsizetype(d) * 127 + i;
      PutU32(file, at + 4 * i, k < layout.fatSectors.size() ? layout.fatSectors[k] : FreeSect);
    }
    PutU32(file, at + 4 * 127, d + 1 < difatCount ? layout.difatSectors[d + 1] : EndOfChain);
  }
  // FAT and mini FAT.
  for (quint32 k = 0; k < fatCount; ++k)
    for (int i = 0; i < 128; ++i) PutU32(file, SectorAt(layout.fatSectors[k]) + 4 * i, fat[k * 128 + i]);
  for (qsizetype i = 0; i < miniFat.size(); ++i) PutU32(file, SectorAt(firstMiniFat) + 4 * i, miniFat[i]);
  for (qsizetype i = miniFat.size(); i < qsizetype(miniFatSectors) * 128; ++i)
    PutU32(file, SectorAt(firstMiniFat) + 4 * i, FreeSect);
  if (miniSectors) put(firstMini, mini);
  for (qsizetype i = 0; i < streams.size(); ++i)
    if (streams[i].regular || streams[i].data.size() >= 4096) put(start[i], streams[i].data);
  // Directory: the root, then the streams as a chain of right siblings.
  QByteArray dir(qsizetype(dirSectors) * 512, '\0');
  auto entry = [&dir](int index, const QString& name, quint8 type, quint32 right, quint32 child,
                      quint32 first, quint32 size) {
    const qsizetype at = qsizetype(index) * 128;
    const QByteArray n = Chars(name, true);
    std::copy(n.begin(), n.end(), dir.begin() + at);
    PutU16(dir, at + 0x40, quint16(n.size() + 2));
    dir[at + 0x42] = char(type);
    dir[at + 0x43] = 1;
    PutU32(dir, at + 0x44, NoStream);
    PutU32(dir, at + 0x48, right);
    PutU32(dir, at + 0x4C, child);
    PutU32(dir, at + 0x74, first);
    PutU32(dir, at + 0x78, size);
  };
  for (qsizetype i = 0; i < dir.size() / 128; ++i) {
    PutU32(dir, i * 128 + 0x44, NoStream);
    PutU32(dir, i * 128 + 0x48, NoStream);
    PutU32(dir, i * 128 + 0x4C, NoStream);
  }
  entry(0, QStringLiteral("Root Entry"), 5, NoStream, streams.isEmpty() ? NoStream : 1,
        miniSectors ? firstMini : EndOfChain, quint32(mini.size()));
  for (qsizetype i = 0; i < streams.size(); ++i)
    entry(int(i + 1), streams[i].name, 2, i + 1 < streams.size() ? quint32(i + 2) : NoStream, NoStream,
          start[i], quint32(streams[i].data.size()));
  put(layout.firstDirectory, dir);
  layout.streamStart = start;
  if (layoutOut) *layoutOut = layout;
  return file;
}

}  // namespace XlsCraft
