// Keeps damaged .xls files away from FreeXL. FreeXL (1.0.x) takes the counts and lengths in
// the records at their word: a flipped byte makes it read past a record, allocate billions
// of entries, lose memory or count days one by one up to the number a cell holds. The walk
// below follows its reading of the stream and refuses such a file before FreeXL opens it.
#include <QSet>
#include <QtEndian>
#include <cmath>
#include <cstring>

#include "data/BiffRecords.h"
#include "data/WorkbookBiff.h"

namespace {

using namespace Biff;

constexpr int MaxCellFormats = 8192;  // FreeXL keeps this many XF records, counts on past them
constexpr double LastSerialDay = 2958465;  // 31 December 9999


// FreeXL's own test of a format code: letters counted anywhere in it.
TDateKind FreeXLFormatKind(const QString& code) {
  bool y = false, m = false, d = false, h = false, s = false;
  for (const QChar ch : code) {
    switch (ch.toLower().unicode()) {
      case u'y': y = true; break;
      case u'm': m = true; break;
      case u'd': d = true; break;
      case u'h': h = true; break;
      case u's': s = true; break;
      default: break;
    }
  }
  if (y && m && d && h) return TDateKind::DateTime;
  if ((y && m) || (m && d)) return TDateKind::Date;
  if ((h && m) || (m && s)) return TDateKind::Time;
  return TDateKind::None;
}

// FreeXL turns a date into text by stepping from 1 January 1900 one day at a time.
bool FreeXLCountsDays(const TBiffBook& book, int xf, double value) {
  if (xf >= book.xfFormats.size() || !(value > LastSerialDay)) return false;
  const int id = book.xfFormats[xf];
  TDateKind kind = TDateKind::None;
  if (id >= 14 && id <= 17) kind = TDateKind::Date;
  else if (id == 22) kind = TDateKind::DateTime;
  else if (book.formatCodes.contains(id)) kind = FreeXLFormatKind(book.formatCodes.value(id));
  return kind == TDateKind::Date || kind == TDateKind::DateTime;
}

double RkValue(quint32 rk) {
  double value;
  if (rk & 2) {
    value = double(qint32(rk) >> 2);
  } else {
    const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
    std::memcpy(&value, &bits, 8);
  }
  return (rk & 1) ? value / 100 : value;
}

// A text as FreeXL reads it from a LABEL or FORMAT record: 16-bit count at `at`, option byte,
// optional fields, characters. It reads the characters without looking at the record's end.
bool TextFits(QByteArrayView d, qsizetype at) {
  if (at + 3 > d.size()) return false;
  const qint64 count = U16(d, at);
  const quint8 flags = quint8(d[at + 2]);
  const qint64 start = at + 3 + ((flags & 0x04) ? 4 : 0) + ((flags & 0x08) ? 2 : 0);
  return start + count * ((flags & 1) ? 2 : 1) <= d.size();
}

// FreeXL's reading of the shared string table over the SST record and the CONTINUE records
// after it. A string may carry over into one following record only.
class TSstWalk {
public:
  bool start(QByteArrayView d) {
    if (FStarted || d.size() < 8) return false;  // a second SST would be read as a continuation
    FStarted = true;
    FCount = U32(d, 4);
    return strings(d, 8);
  }
  bool next(QByteArrayView d) {
    qsizetype p = 0;
    if (FPending) {
      if (d.isEmpty()) return false;
      const bool wide = (quint8(d[0]) & 1) != 0;
      const qint64 bytes = qint64(FLength - FDone) * (wide ? 2 : 1);
      if (1 + bytes > d.size()) return false;
      p = qsizetype(1 + bytes + FSkip);
      FPending = false;
      ++FIndex;
    }
    return strings(d, p);
  }
  // Every string the table counts was read, none left half.
  bool complete() const { return !FStarted || (!FPending && FIndex == FCount); }

private:
  bool strings(QByteArrayView d, qsizetype p) {
    while (FIndex < FCount) {
      if (p >= d.size()) return true;  // FreeXL goes on in the next record
      if (p + 3 > d.size()) return false;
      const quint32 length = U16(d, p);
      const quint8 flags = quint8(d[p + 2]);
      // FreeXL reads only half of the 32-bit size of phonetic data and skips by garbage.
      if (flags & 0x04) return false;
      const qsizetype header = 3 + ((flags & 0x08) ? 2 : 0);
      if (p + header > d.size()) return false;
      const qint64 skip = (flags & 0x08) ? qint64(U16(d, p + 3)) * 4 : 0;
      p += header;
      const bool wide = (flags & 1) != 0;
      const qint64 required = qint64(length) * (wide ? 2 : 1);
      const qint64 available = d.size() - p;
      if (required > available) {
        if (wide && available % 2) return false;
        FPending = true;
        FLength = length;
        FDone = quint32(wide ? available / 2 : available);
        FSkip = skip;
        return true;
      }
      p += qsizetype(required + skip);
      ++FIndex;
    }
    return true;
  }

  bool FStarted = false;
  quint32 FCount = 0;
  quint32 FIndex = 0;
  bool FPending = false;
  quint32 FLength = 0;
  quint32 FDone = 0;
  qint64 FSkip = 0;
};

}  // namespace

bool SafeForFreeXL(const QByteArray& stream, const TBiffBook& book) {
  if (book.xfFormats.size() > MaxCellFormats) return false;
  QSet<qint64> sheetStarts;
  for (const TBiffBook::TSheet& sheet : book.sheets) sheetStarts.insert(sheet.offset);
  QSet<qint64> bofs;
  TSstWalk sst;
  quint16 previous = 0;  // the last record that was not a CONTINUE
  int dimensions = 0;    // DIMENSION records since the current sheet began
  bool inGlobals = true;  // until the workbook globals end
  QSet<quint64> cells;    // places of the current sheet that have a value
  qint64 pos = 0;
  while (pos + 4 <= stream.size()) {
    const quint16 type = qFromLittleEndian<quint16>(stream.constData() + pos);
    const int size = qFromLittleEndian<quint16>(stream.constData() + pos + 2);
    if (type == 0 && size == 0) break;  // the zero padding after the last record
    if (size > MaxRecordSize || pos + 4 + size > stream.size()) return false;
    const QByteArrayView d(stream.constData() + pos + 4, size);
    // FreeXL takes these wherever they stand: in a sheet they would add a sheet or shift the
    // cell formats the checks below rely on.
    if (!inGlobals && (type == RecBoundSheet || type == RecXf || type == RecFormat || type == RecSst ||
                       type == RecDateMode || type == RecFilePass))
      return false;
    if (type == RecEof) inGlobals = false;
    if (type == RecBof) {
      bofs.insert(pos);
      if (sheetStarts.contains(pos)) {
        dimensions = 0;
        cells.clear();
      }
    }
    // A second value for one cell: FreeXL overwrites the first without freeing its text.
    if ((type == RecNumber || type == RecRk || type == RecLabel || type == RecLabelSst || type == RecBoolErr ||
         type == RecMulRk) &&
        d.size() >= 4) {
      const quint64 row = U16(d, 0);
      qsizetype count = 1;
      if (type == RecMulRk) {  // as FreeXL counts the values of the record
        count = 0;
        for (qsizetype off = 4; off + 6 < d.size(); off += 6) ++count;
      }
      for (qsizetype i = 0; i < count; ++i) {
        const qsizetype before = cells.size();
        cells.insert((row << 32) | (U16(d, 2) + quint64(i)));
        if (cells.size() == before) return false;
      }
    }
    switch (type) {
      case RecSst:
        if (!sst.start(d)) return false;
        break;
      case RecContinue:
        if (previous == RecSst && !sst.next(d)) return false;
        break;
      case RecDimension:
        // FreeXL allocates the cells anew for each one and loses the previous ones.
        if (++dimensions > 1) return false;
        break;
      case RecLabel:
        if (book.biff8 ? !TextFits(d, 6) : (d.size() < 8 || 8 + U16(d, 6) > size)) return false;
        break;
      case RecFormat:
        if (book.biff8 && !TextFits(d, 2)) return false;
        break;
      case RecNumber:
        if (d.size() >= 14) {
          double value;
          std::memcpy(&value, d.data() + 6, 8);
          if (FreeXLCountsDays(book, U16(d, 4), qFromLittleEndian(value))) return false;
        }
        break;
      case RecRk:
        if (d.size() >= 10 && FreeXLCountsDays(book, U16(d, 4), RkValue(U32(d, 6)))) return false;
        break;
      case RecMulRk:
        for (qsizetype off = 4; off + 6 < d.size(); off += 6)
          if (FreeXLCountsDays(book, U16(d, off), RkValue(U32(d, off + 2)))) return false;
        break;
      default:
        break;
    }
    if (type != RecContinue) previous = type;
    pos += 4 + size;
  }
  if (!sst.complete()) return false;
  for (qint64 start : sheetStarts)
    if (!bofs.contains(start)) return false;
  return true;
}
