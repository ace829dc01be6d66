#include "data/WorkbookBiff.h"

#include <QSet>
#include <QStringDecoder>
#include <cstring>

#include "data/BiffRecords.h"
#include "data/ReadBudget.h"
#include "data/WorkbookReaders.h"
#include "platform/AppError.h"

namespace {

using namespace Biff;

constexpr quint16 BiffVersion8 = 0x0600;
constexpr quint16 BiffVersion5 = 0x0500;
constexpr quint16 GlobalsBof = 0x0005;
constexpr quint16 WorksheetBof = 0x0010;
constexpr quint8 VbaModuleSheet = 6;  // listed among the sheets, but has no substream

// Characters 0x80-0xBF of code page 1251 (Cyrillic); 0xC0-0xFF are А..я in order.
constexpr char16_t Cp1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

// The 8-bit texts of BIFF5 are in the workbook's code page; Ukrainian workbooks use 1251.
// Other code pages go through the platform's converters where it has them, else Latin-1.
void AppendCodePage(QString& out, QByteArrayView bytes, int codePage) {
  if (codePage == 1251) {
    for (const char b : bytes) {
      const quint8 c = quint8(b);
      out.append(QChar(c < 0x80   ? char16_t(c)
                       : c < 0xC0 ? Cp1251High[c - 0x80]
                                  : char16_t(0x0410 + c - 0xC0)));
    }
    return;
  }
  if (codePage != 1252 && codePage != 32769 && codePage != 367 && codePage != 0) {
    const QByteArray name =
        codePage == 32768 ? QByteArrayLiteral("macintosh") : "windows-" + QByteArray::number(codePage);
    QStringDecoder decoder(name.constData());
    if (decoder.isValid()) {
      out.append(decoder.decode(bytes));
      return;
    }
  }
  out.append(QString::fromLatin1(bytes));
}

[[noreturn]] void Damaged() { throw TAppError(RefusalMessages::Damaged()); }

// The records of the stream, one after another, each charged to the budget. A record whose
// stated length runs past the stream or past the largest record BIFF has is damage.
class TRecordWalk {
public:
  TRecordWalk(const QByteArray& stream, TReadBudget& budget) : FStream(stream), FBudget(budget) {}

  // The next record; false at the end of the stream.
  bool next() {
    if (FNext + 4 > FStream.size()) return false;
    pos = FNext;
    type = U16(FStream, pos);
    const int size = U16(FStream, pos + 2);
    if (size > MaxRecordSize || pos + 4 + size > FStream.size()) Damaged();
    FBudget.chargeElements();
    data = QByteArrayView(FStream.constData() + pos + 4, size);
    FNext = pos + 4 + size;
    return true;
  }

  // The id of the next record, or -1 at the end of the stream; nothing is read.
  int peekType() const { return FNext + 4 <= FStream.size() ? U16(FStream, FNext) : -1; }

  // The current record's data and that of the CONTINUE records right after it, which carry
  // on what did not fit; the walk moves past them.
  QList<QByteArrayView> withContinues() {
    QList<QByteArrayView> parts{data};
    const quint16 own = type;
    while (peekType() == RecContinue) {
      next();
      parts.append(data);
    }
    type = own;
    return parts;
  }

  qint64 pos = 0;
  quint16 type = 0;
  QByteArrayView data;

private:
  const QByteArray& FStream;
  TReadBudget& FBudget;
  qint64 FNext = 0;
};

// Reads the fields and texts of a record that may run on into CONTINUE records. Plain bytes
// run on without a break; BIFF8 characters start each new record with an option byte that
// says whether they are one or two bytes wide. Every read is checked against what is there.
class TPieces {
public:
  TPieces(QList<QByteArrayView> parts, bool biff8, int codePage)
      : FParts(std::move(parts)), FBiff8(biff8), FCodePage(codePage) {}

  bool skip(qint64 count) {
    while (count > 0) {
      if (!nextPieceIfDone()) return false;
      const qint64 n = std::min<qint64>(count, FParts[FPart].size() - FAt);
      FAt += n;
      count -= n;
    }
    return true;
  }
  bool u8(quint8* value) {
    char b;
    if (!bytes(&b, 1)) return false;
    *value = quint8(b);
    return true;
  }
  bool u16(quint16* value) {
    char b[2];
    if (!bytes(b, 2)) return false;
    *value = qFromLittleEndian<quint16>(b);
    return true;
  }
  bool u32(quint32* value) {
    char b[4];
    if (!bytes(b, 4)) return false;
    *value = qFromLittleEndian<quint32>(b);
    return true;
  }

  // `count` characters, one byte (Latin-1 in BIFF8, the code page in BIFF5) or two (UTF-16)
  // each, as `wide` says for the first record they lie in.
  bool chars(qint64 count, bool wide, QString* out) {
    while (count > 0) {
      if (FAt == FParts[FPart].size()) {
        if (++FPart >= FParts.size()) return false;
        FAt = 0;
        if (FBiff8) {
          if (FParts[FPart].isEmpty()) return false;
          wide = (quint8(FParts[FPart][0]) & 1) != 0;
          FAt = 1;
        }
        continue;
      }
      const QByteArrayView piece = FParts[FPart];
      const int unit = wide ? 2 : 1;
      const qint64 n = std::min<qint64>(count, (piece.size() - FAt) / unit);
      if (n == 0) return false;  // half a character
      const char* from = piece.data() + FAt;
      if (wide) {
        const qsizetype at = out->size();
        if (out->capacity() < at + n) out->reserve(std::max(2 * out->capacity(), at + n));
        out->resize(at + n);
        qFromLittleEndian<char16_t>(from, n, out->data() + at);
      } else if (FBiff8) {
        out->append(QLatin1StringView(from, n));
      } else {
        AppendCodePage(*out, QByteArrayView(from, n), FCodePage);
      }
      FAt += n * unit;
      count -= n;
    }
    return true;
  }

  // A string as BIFF8 keeps it: 16-bit count, option byte, the optional counts of rich-text
  // runs and of phonetic data, the characters, then the runs and the phonetic data, which
  // are skipped. BIFF5 has a 16-bit count and 8-bit characters. `check` sees the count
  // before any character is read; the characters are appended to `out`.
  template <typename TCheck>
  bool string(QString* out, TCheck check) {
    quint16 count = 0;
    quint8 flags = 0;
    quint16 runs = 0;
    quint32 phonetic = 0;
    if (!u16(&count)) return false;
    if (FBiff8) {
      if (!u8(&flags)) return false;
      if ((flags & 0x08) && !u16(&runs)) return false;
      if ((flags & 0x04) && !u32(&phonetic)) return false;
    }
    check(count);
    return chars(count, (flags & 0x01) != 0, out) && skip(4 * qint64(runs)) && skip(phonetic);
  }

private:
  bool bytes(char* out, qint64 count) {
    for (qint64 i = 0; i < count; ++i) {
      if (!nextPieceIfDone()) return false;
      out[i] = FParts[FPart][FAt++];
    }
    return true;
  }
  bool nextPieceIfDone() {
    while (FAt == FParts[FPart].size()) {
      if (FPart + 1 >= FParts.size()) return false;
      ++FPart;
      FAt = 0;
    }
    return true;
  }

  QList<QByteArrayView> FParts;
  bool FBiff8;
  int FCodePage;
  qsizetype FPart = 0;
  qsizetype FAt = 0;
};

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

class TBookReader {
public:
  TBookReader(const QByteArray& stream, TReadBudget& budget) : FWalk(stream, budget), FBudget(budget) {}

  TBiffBook read() {
    readGlobals();
    readSheets();
    return std::move(FBook);
  }

private:
  struct TSheet {
    quint32 offset;
    quint8 type;  // 0 worksheet, 1 macro sheet, 2 chart, 6 VBA module
  };

  [[noreturn]] void damaged() const { Damaged(); }
  void need(qsizetype size) const {
    if (FWalk.data.size() < size) damaged();
  }
  TPieces pieces(QList<QByteArrayView> parts) const { return TPieces(std::move(parts), FBiff8, FCodePage); }

  void readGlobals() {
    if (!FWalk.next() || FWalk.type != RecBof) damaged();
    need(4);
    const quint16 version = U16(FWalk.data, 0);
    if ((version != BiffVersion8 && version != BiffVersion5) || U16(FWalk.data, 2) != GlobalsBof) damaged();
    FBiff8 = version == BiffVersion8;
    bool windowSeen = false;
    while (FWalk.next()) {
      const QByteArrayView d = FWalk.data;
      switch (FWalk.type) {
        case RecEof:
          if (FSheets.isEmpty()) throw TAppError(RefusalMessages::NoSheets());
          return;
        case RecBof:
          damaged();  // a substream inside the globals
        case RecFilePass:
          throw TAppError(RefusalMessages::PasswordProtected());
        case RecCodePage:
          need(2);
          FCodePage = U16(d, 0);
          break;
        case RecDateMode:
          need(2);
          FBook.date1904 = U16(d, 0) == 1;
          break;
        case RecWindow1:
          need(12);
          if (!windowSeen) FActiveTab = U16(d, 10);
          windowSeen = true;
          break;
        case RecBoundSheet:
          need(FBiff8 ? 8 : 7);  // offset, visibility, type and at least the name's length
          FSheets.append({U32(d, 0), quint8(d[5])});
          break;
        case RecXf:
          need(4);
          // A cell names its format by a 16-bit index: formats past that cannot be used.
          if (FBook.xfFormats.size() <= 0xFFFF) FBook.xfFormats.append(U16(d, 2));
          break;
        case RecFormat:
          readFormat();
          break;
        case RecSst:
          readSharedStrings();
          break;
        default:
          break;
      }
    }
    damaged();  // no end of the globals
  }

  void readFormat() {
    need(2);
    const quint16 id = U16(FWalk.data, 0);
    QString code;
    bool read;
    if (FBiff8) {
      TPieces p = pieces({FWalk.data.sliced(2)});
      read = p.string(&code, [](int) {});
    } else {
      need(3);
      TPieces p = pieces({FWalk.data.sliced(3)});
      read = p.chars(quint8(FWalk.data[2]), false, &code);
    }
    if (!read) damaged();
    if (!FBook.formatKinds.contains(id)) FBook.formatKinds.insert(id, FormatCodeKind(code));
  }

  // The shared string table: the counts, then as many strings as it says, running on into
  // the CONTINUE records after it. A table that holds fewer strings than it counts is damaged.
  void readSharedStrings() {
    if (FSstSeen || !FBiff8) damaged();
    FSstSeen = true;
    need(8);
    const quint32 count = U32(FWalk.data, 4);
    TPieces p = pieces(FWalk.withContinues());
    if (!p.skip(8)) damaged();
    for (quint32 i = 0; i < count; ++i) {
      FBudget.chargeStrings();
      if (!p.string(&FBook.chars, [this](int length) { FBudget.chargeChars(length); })) damaged();
      FBook.textStart.append(FBook.chars.size());
    }
    FSharedCount = FBook.textCount();
  }

  // Each sheet's substream follows the one before; whatever follows the last is padding.
  // Every sheet the workbook lists must begin at a substream's first record, or the list
  // and the records disagree about where a sheet is.
  void readSheets() {
    const int active = FActiveTab < FSheets.size() ? FActiveTab : 0;
    QSet<quint32> starts;
    for (const TSheet& sheet : FSheets)
      if (sheet.type != VbaModuleSheet) starts.insert(sheet.offset);
    FBook.activeIsWorksheet = FSheets[active].type == 0;
    bool activeSeen = FSheets[active].type == VbaModuleSheet;
    while (FWalk.peekType() == RecBof) {
      FWalk.next();
      need(4);
      starts.remove(quint32(FWalk.pos));
      const bool isActive = FWalk.pos == FSheets[active].offset && !activeSeen;
      if (isActive) {
        activeSeen = true;
        FBook.activeIsWorksheet = FBook.activeIsWorksheet && U16(FWalk.data, 2) == WorksheetBof;
      }
      readSubstream(isActive && FBook.activeIsWorksheet);
    }
    if (!starts.isEmpty() || !activeSeen) damaged();
  }

  // From the record after a BOF to its EOF; an embedded chart nests its own BOF and EOF.
  void readSubstream(bool keepCells) {
    int depth = 1;
    qsizetype pendingText = -1;  // the formula whose text result the next STRING record holds
    while (depth > 0) {
      if (!FWalk.next()) damaged();  // the stream ends inside a sheet
      if (FWalk.type == RecBof) {
        ++depth;
      } else if (FWalk.type == RecEof) {
        --depth;
      } else if (depth == 1 && keepCells) {
        readCell(&pendingText);
      }
    }
  }

  void readCell(qsizetype* pendingText) {
    const QByteArrayView d = FWalk.data;
    switch (FWalk.type) {
      case RecNumber: {
        need(14);
        double value;
        std::memcpy(&value, d.data() + 6, 8);
        addNumber(d, qFromLittleEndian(value));
        break;
      }
      case RecRk:
        need(10);
        addNumber(d, RkValue(U32(d, 6)));
        break;
      case RecMulRk: {
        // row, first column, then (format, value) pairs, then the last column
        if (d.size() < 12 || (d.size() - 6) % 6 != 0) damaged();
        const qsizetype count = (d.size() - 6) / 6;
        const quint16 row = U16(d, 0);
        const quint16 first = U16(d, 2);
        if (U16(d, d.size() - 2) != first + count - 1) damaged();
        FBudget.chargeCells(count);
        for (qsizetype i = 0; i < count; ++i) {
          const qsizetype at = 4 + 6 * i;
          add({row, quint16(first + i), U16(d, at), TBiffCell::Number, RkValue(U32(d, at + 2))}, false);
        }
        break;
      }
      case RecLabelSst: {
        need(10);
        const quint32 index = U32(d, 6);
        if (index >= quint32(FSharedCount)) damaged();
        TReadBudget::checkCellText(FBook.textLength(index), U16(d, 0) + 1, U16(d, 2) + 1);
        add({U16(d, 0), U16(d, 2), U16(d, 4), TBiffCell::Text, 0, qint32(index)});
        break;
      }
      case RecLabel:
      case RecRString: {
        need(6);
        TBiffCell cell{U16(d, 0), U16(d, 2), U16(d, 4), TBiffCell::Text};
        QList<QByteArrayView> parts = FWalk.withContinues();
        parts.first() = parts.first().sliced(6);
        cell.text = readCellText(pieces(parts), cell);
        add(cell);
        break;
      }
      case RecBoolErr:
        need(8);
        add({U16(d, 0), U16(d, 2), U16(d, 4), d[7] != 0 ? TBiffCell::Error : TBiffCell::Boolean,
             double(quint8(d[6]))});
        break;
      case RecFormula: {
        need(20);
        TBiffCell cell{U16(d, 0), U16(d, 2), U16(d, 4), TBiffCell::Number};
        *pendingText = -1;
        if (U16(d, 12) == 0xFFFF) {  // not a number: the first byte says what it is
          switch (quint8(d[6])) {
            case 0:
              cell.kind = TBiffCell::Text;
              *pendingText = FBook.cells.size();
              break;
            case 1:
              cell.kind = TBiffCell::Boolean;
              cell.number = quint8(d[8]);
              break;
            case 2:
              cell.kind = TBiffCell::Error;
              cell.number = quint8(d[8]);
              break;
            default:
              cell.kind = TBiffCell::Text;  // the empty text
              break;
          }
        } else {
          std::memcpy(&cell.number, d.data() + 6, 8);
          cell.number = qFromLittleEndian(cell.number);
        }
        add(cell);
        break;
      }
      case RecString: {
        if (*pendingText < 0) break;
        TBiffCell& cell = FBook.cells[*pendingText];
        cell.text = readCellText(pieces(FWalk.withContinues()), cell);
        *pendingText = -1;
        break;
      }
      default:
        break;
    }
  }

  // The text of a LABEL, RSTRING or STRING record, refused before it is read when it is
  // longer than a cell can hold.
  qint32 readCellText(TPieces p, const TBiffCell& cell) {
    const bool read = p.string(&FBook.chars, [&](int length) {
      TReadBudget::checkCellText(length, cell.row + 1, cell.col + 1);
      FBudget.chargeChars(length);
    });
    if (!read) damaged();
    FBook.textStart.append(FBook.chars.size());
    return qint32(FBook.textCount() - 1);
  }

  void addNumber(QByteArrayView d, double value) {
    add({U16(d, 0), U16(d, 2), U16(d, 4), TBiffCell::Number, value});
  }
  void add(const TBiffCell& cell, bool charge = true) {
    if (charge) FBudget.chargeCells();
    FBook.cells.append(cell);
  }

  TRecordWalk FWalk;
  TReadBudget& FBudget;
  TBiffBook FBook;
  QList<TSheet> FSheets;
  bool FBiff8 = true;
  int FCodePage = 1252;
  int FActiveTab = 0;
  bool FSstSeen = false;
  qsizetype FSharedCount = 0;
};

}  // namespace

TDateKind TBiffBook::kindOfXf(int xf) const {
  if (xf < 0 || xf >= xfFormats.size()) return TDateKind::None;
  const quint16 id = xfFormats[xf];
  const auto custom = formatKinds.constFind(id);
  return custom != formatKinds.cend() ? *custom : BuiltinFormatKind(id);
}

TBiffBook ReadBiffBook(const QByteArray& stream, TReadBudget& budget) { return TBookReader(stream, budget).read(); }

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
