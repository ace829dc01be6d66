#include "data/WorkbookBiff.h"

#include <QtEndian>
#include <cstring>

#include "data/BiffRecords.h"
#include "data/Workbook.h"

namespace {

using namespace Biff;

constexpr qsizetype MaxListed = 65536;  // sheets, formats: more than Excel can make

// One record after another; stops at the end of the data or at a record that overruns it.
class TRecords {
public:
  TRecords(const QByteArray& stream, qint64 pos) : FStream(&stream), FPos(pos) {}
  bool next() {
    if (FPos < 0 || FPos + 4 > FStream->size()) return false;
    type = qFromLittleEndian<quint16>(FStream->constData() + FPos);
    const int size = qFromLittleEndian<quint16>(FStream->constData() + FPos + 2);
    if (size > MaxRecordSize || FPos + 4 + size > FStream->size()) {
      damaged = true;
      return false;
    }
    data = QByteArrayView(FStream->constData() + FPos + 4, size);
    FPos += 4 + size;
    return true;
  }
  quint16 type = 0;
  QByteArrayView data;
  bool damaged = false;

private:
  const QByteArray* FStream;
  qint64 FPos;
};


// Up to `count` characters from `d` at `at`, one byte each (Latin-1) or UTF-16; advances `at`.
void AppendChars(QString& out, QByteArrayView d, qsizetype& at, qsizetype& count, bool wide) {
  const qsizetype fit = std::min<qsizetype>(count, (d.size() - at) / (wide ? 2 : 1));
  if (fit <= 0) return;
  if (wide) {
    for (qsizetype i = 0; i < fit; ++i) out.append(QChar(qFromLittleEndian<quint16>(d.data() + at + 2 * i)));
  } else {
    out.append(QString::fromLatin1(d.data() + at, fit));
  }
  at += fit * (wide ? 2 : 1);
  count -= fit;
}

// An XLUnicodeString (16-bit count, option byte, characters) as FORMAT records hold it, or
// the BIFF5 form with an 8-bit count and 8-bit characters.
QString ReadFormatCode(QByteArrayView d, bool biff8) {
  qsizetype at = 2;
  qsizetype count = 0;
  bool wide = false;
  if (biff8) {
    if (d.size() < 5) return {};
    count = U16(d, 2);
    wide = (quint8(d[4]) & 1) != 0;
    at = 5;
  } else {
    if (d.size() < 3) return {};
    count = quint8(d[2]);
    at = 3;
  }
  QString code;
  AppendChars(code, d, at, count, wide);
  return code;
}

}  // namespace

TDateKind TBiffBook::kindOfXf(int xf) const {
  if (xf < 0 || xf >= xfFormats.size()) return TDateKind::None;
  const int id = xfFormats[xf];
  return formatCodes.contains(id) ? FormatCodeKind(formatCodes.value(id)) : BuiltinFormatKind(id);
}

QString BiffErrorText(int code) {
  switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2B: return QStringLiteral("#GETTING_DATA");
    default: return QStringLiteral("#N/A");
  }
}

bool ReadBiffBook(const QByteArray& stream, TBiffBook* book) {
  TRecords records(stream, 0);
  if (!records.next() || records.type != RecBof || records.data.size() < 4) return false;
  const quint16 version = U16(records.data, 0);
  if (version != 0x0600 && version != 0x0500) return false;
  if (U16(records.data, 2) != 0x0005) return false;  // not the workbook globals
  book->biff8 = version == 0x0600;
  bool windowSeen = false;
  while (records.next()) {
    const QByteArrayView d = records.data;
    switch (records.type) {
      case RecEof:
        return true;
      case RecBoundSheet:
        // Too short to hold its name: FreeXL would still list it, from stale bytes.
        if (d.size() < (book->biff8 ? 8 : 7) || book->sheets.size() >= MaxListed) return false;
        book->sheets.append({U32(d, 0), quint8(d[5])});
        break;
      case RecWindow1:
        if (!windowSeen && d.size() >= 12) book->activeTab = U16(d, 10);
        windowSeen = true;
        break;
      case RecDateMode:
        if (d.size() >= 2) book->date1904 = U16(d, 0) == 1;
        break;
      case RecFilePass:
        book->encrypted = true;
        break;
      case RecFormat:
        if (d.size() >= 2 && book->formatCodes.size() < MaxListed && !book->formatCodes.contains(U16(d, 0)))
          book->formatCodes.insert(U16(d, 0), ReadFormatCode(d, book->biff8));
        break;
      case RecXf:
        if (d.size() >= 4 && book->xfFormats.size() < MaxListed) book->xfFormats.append(U16(d, 2));
        break;
      default:
        break;
    }
  }
  return false;  // no end of the globals: damaged
}

bool ReadBiffSheet(const QByteArray& stream, const TBiffBook& book, quint32 offset, bool collectValues,
                   TBiffSheet* sheet) {
  TRecords records(stream, offset);
  if (!records.next() || records.type != RecBof || records.data.size() < 4) return false;
  const quint16 kind = U16(records.data, 2);
  sheet->isWorksheet = kind == 0x0010;
  int depth = 1;
  bool dimensionSeen = false;
  qint64 claimed = 0;  // cells of all DIMENSION records: FreeXL allocates for each
  qint64 maxRow = -1;
  qint64 maxCol = -1;
  qsizetype pendingString = -1;  // the formula whose text result the next STRING record holds

  while (depth > 0 && records.next()) {
    const QByteArrayView d = records.data;
    // More values than a grid may hold would only be refused later, after taking the memory.
    if (sheet->values.size() > WorkbookLimits::MaxCells) return false;
    if (records.type == RecBof) {
      ++depth;  // an embedded chart: its records are not the sheet's
      continue;
    }
    if (records.type == RecEof) {
      --depth;
      continue;
    }
    if (depth > 1) continue;
    switch (records.type) {
      case RecDimension: {
        qint64 rows = 0;
        qint64 cols = 0;
        if (book.biff8 && d.size() >= 12) {
          rows = U32(d, 4);
          cols = U16(d, 10);
        } else if (!book.biff8 && d.size() >= 8) {
          rows = U16(d, 2);
          cols = U16(d, 6);
        } else {
          return false;
        }
        if (rows > 65536 || cols > 256) return false;
        dimensionSeen = true;
        claimed += rows * cols;
        sheet->rows = std::max(sheet->rows, rows);
        sheet->cols = std::max(sheet->cols, cols);
        break;
      }
      case RecNumber:
      case RecRk:
      case RecLabelSst:
      case RecLabel:
      case RecMulRk:
        if (d.size() >= 4) {
          maxRow = std::max<qint64>(maxRow, U16(d, 0));
          maxCol = std::max<qint64>(maxCol, U16(d, 2));
        }
        break;
      case RecBoolErr:
        if (d.size() < 8) return false;
        maxRow = std::max<qint64>(maxRow, U16(d, 0));
        maxCol = std::max<qint64>(maxCol, U16(d, 2));
        if (collectValues) {
          const bool isError = d[7] != 0;
          sheet->values.append({U16(d, 0) + 1, U16(d, 2) + 1, isError ? TBiffValue::Error : TBiffValue::Boolean,
                                double(quint8(d[6])), QString(), U16(d, 4)});
        }
        break;
      case RecFormula: {
        if (d.size() < 20) return false;
        if (!collectValues) break;
        TBiffValue value{U16(d, 0) + 1, U16(d, 2) + 1, TBiffValue::Number, 0, QString(), U16(d, 4)};
        pendingString = -1;
        if (U16(d, 12) == 0xFFFF) {
          switch (quint8(d[6])) {
            case 0:
              value.kind = TBiffValue::Text;
              pendingString = sheet->values.size();
              break;
            case 1:
              value.kind = TBiffValue::Boolean;
              value.number = quint8(d[8]);
              break;
            case 2:
              value.kind = TBiffValue::Error;
              value.number = quint8(d[8]);
              break;
            default:
              value.kind = TBiffValue::Text;  // an empty text
              break;
          }
        } else {
          std::memcpy(&value.number, d.data() + 6, 8);
          value.number = qFromLittleEndian(value.number);
        }
        sheet->values.append(value);
        break;
      }
      case RecString: {
        if (pendingString < 0) break;
        // The text may go on in CONTINUE records, each opening with its own option byte.
        QString text;
        qsizetype count = 0;
        qsizetype at = 0;
        bool wide = false;
        if (book.biff8) {
          if (d.size() < 3) return false;
          count = U16(d, 0);
          wide = (quint8(d[2]) & 1) != 0;
          at = 3;
        } else {
          if (d.size() < 2) return false;
          count = U16(d, 0);
          at = 2;
        }
        AppendChars(text, d, at, count, wide);
        TRecords peek = records;
        while (count > 0 && peek.next() && peek.type == RecContinue && peek.data.size() >= 1) {
          records = peek;
          qsizetype p = book.biff8 ? 1 : 0;
          AppendChars(text, peek.data, p, count, book.biff8 && (quint8(peek.data[0]) & 1) != 0);
        }
        sheet->values[pendingString].text = text;
        pendingString = -1;
        break;
      }
      default:
        break;
    }
  }
  if (records.damaged || depth > 0) return false;
  // Excel writes a DIMENSION record into every worksheet, chart and macro sheet. Without it
  // FreeXL sizes the sheet from its cells, allocates for the wrong sheet and loses memory:
  // such a file is damaged.
  if (!dimensionSeen && (kind == 0x0010 || kind == 0x0020 || kind == 0x0040)) return false;
  sheet->cells = std::max<qint64>(claimed, (maxRow + 1) * (maxCol + 1));
  return true;
}
