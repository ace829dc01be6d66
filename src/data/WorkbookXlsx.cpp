// Office Open XML workbooks (.xlsx, .xlsm, .xltx): a zip of XML parts.
#include <QHash>
#include <QSet>
#include <QUrl>
#include <QVarLengthArray>

#include "data/CellText.h"
#include "data/NumberTexts.h"
#include "data/ReadBudget.h"
#include "data/WorkbookCells.h"
#include "data/WorkbookReaders.h"
#include "data/XmlCursor.h"
#include "data/ZipPart.h"
#include "platform/AppError.h"

namespace {

// Cell formats and number formats past these counts are not looked at (Excel itself stops
// at 64000 formats); relationships and sheets likewise.
constexpr qsizetype MaxCellFormats = 65536;

struct TRelationship {
  QString id;
  QString type;
  QString target;  // full part name inside the package; empty when it points outside
  QString written;  // the target as the file writes it, for the message
};

// "xl/worksheets/../sharedStrings.xml" -> "xl/sharedStrings.xml"; a target starting with "/"
// is taken from the package root. Empty for a target that leaves the package: one with a
// scheme ("file:///etc/passwd") or more ".." than there are folders above it.
QString ResolveTarget(const QString& sourcePart, const QString& target) {
  const QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
  const qsizetype colon = decoded.indexOf(u':');
  if (colon >= 0 && (decoded.indexOf(u'/') < 0 || colon < decoded.indexOf(u'/'))) return {};
  const QString path = decoded.startsWith(u'/') ? decoded : sourcePart.left(sourcePart.lastIndexOf(u'/') + 1) + decoded;
  QStringList parts;
  for (const QString& segment : path.split(u'/', Qt::SkipEmptyParts)) {
    if (segment == u".") continue;
    if (segment == u"..") {
      if (parts.isEmpty()) return {};
      parts.removeLast();
      continue;
    }
    parts.append(segment);
  }
  return parts.join(u'/');
}

QString RelsPartOf(const QString& part) {
  const qsizetype slash = part.lastIndexOf(u'/');
  return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

QString Text(QByteArrayView utf8) { return QString::fromUtf8(utf8); }

QList<TRelationship> ReadRelationships(TZipArchive& zip, const QString& sourcePart) {
  QList<TRelationship> rels;
  zip.parseXml(RelsPartOf(sourcePart), [&](TXmlCursor& xml) {
    while (!xml.atEnd()) {
      if (xml.readNext() != TXmlCursor::StartElement || !xml.is("Relationship")) continue;
      if (xml.attribute("TargetMode") == "External") continue;
      if (rels.size() >= MaxCellFormats) return;
      const QString target = Text(xml.attribute("Target"));
      rels.append({Text(xml.attribute("Id")), Text(xml.attribute("Type")), ResolveTarget(sourcePart, target), target});
    }
  });
  return rels;
}

// The part a relationship leads to; refuses one that leaves the package or is not there.
QString Follow(TZipArchive& zip, const TRelationship& rel) {
  if (rel.target.isEmpty()) throw TAppError(RefusalMessages::OutsidePackage(rel.written));
  if (!zip.contains(rel.target)) throw TAppError(WorkbookMessages::Damaged(rel.target));
  return rel.target;
}

const TRelationship* OfType(const QList<TRelationship>& rels, QLatin1StringView typeSuffix) {
  for (const TRelationship& rel : rels)
    if (rel.type.endsWith(typeSuffix)) return &rel;
  return nullptr;
}

bool XmlTrue(QByteArrayView value) {
  value = value.trimmed();
  return value == "1" || value == "true";
}

// Text escapes "_xHHHH_" stand for characters XML cannot carry (line breaks, control codes).
QString DecodeEscapes(const QString& text) {
  if (!text.contains(QLatin1StringView("_x"))) return text;
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
      bool ok = false;
      const uint code = QStringView(text).mid(i + 2, 4).toUInt(&ok, 16);
      if (ok) {
        out.append(QChar(char16_t(code)));
        i += 6;
        continue;
      }
    }
    out.append(text[i]);
  }
  return out;
}

// The text of a shared string item <si> or an inline string <is>: plain <t>, or the <t> of
// every rich-text run <r>; phonetic runs <rPh> are reading aids, not content. Keeps at most
// one character past the cell limit, so a longer text shows as longer without taking memory.
QString ReadStringItem(TXmlCursor& xml) {
  QString text;
  // An escape "_xHHHH_" is the longest way to write one character: 7 bytes. Reading that many
  // bytes for every character still wanted tells a text that is too long from one that fits.
  auto add = [&] {
    const qsizetype wanted = TReadBudget::MaxCellChars + 1 - text.size();
    const QString piece = DecodeEscapes(QString::fromUtf8(xml.readElementBytes(7 * wanted)));
    text += QStringView(piece).left(wanted);
  };
  while (xml.readNextStartElement()) {
    if (xml.is("t") && text.size() <= TReadBudget::MaxCellChars) {
      add();
    } else if (xml.is("r")) {
      while (xml.readNextStartElement()) {
        if (xml.is("t") && text.size() <= TReadBudget::MaxCellChars) add();
        else xml.skipCurrentElement();
      }
    } else {
      xml.skipCurrentElement();
    }
  }
  return text;
}

// Widens an ASCII attribute for the parsers that take UTF-16.
QStringView Wide(QByteArrayView ascii, QVarLengthArray<char16_t, 32>& buffer) {
  buffer.resize(ascii.size());
  for (qsizetype i = 0; i < ascii.size(); ++i) buffer[i] = char16_t(uchar(ascii[i]));
  return QStringView(buffer.constData(), buffer.size());
}

enum class TCellType { Number, Shared, String, Inline, Boolean, Date };

TCellType TypeOf(QByteArrayView t) {
  if (t == "s") return TCellType::Shared;
  if (t == "str" || t == "e") return TCellType::String;
  if (t == "inlineStr") return TCellType::Inline;
  if (t == "b") return TCellType::Boolean;
  if (t == "d") return TCellType::Date;
  return TCellType::Number;
}

class TXlsxWorkbook : public TWorkbook {
public:
  explicit TXlsxWorkbook(std::unique_ptr<TZipArchive> zip) : FZip(std::move(zip)), FBudget(FZip->budget()) {}
  void load();
  TSheetGrid ReadSheetRange(int firstCol, int firstRow, int lastCol, int lastRow) override;

private:
  void loadSharedParts();
  void readSheet(TXmlCursor& xml, TSheetCells& cells, const TCellText& text) const;
  QString cellText(TCellType type, qint64 style, QByteArrayView raw, const TCellText& text, TNumberTexts& numbers,
                   qint64 row, qint64 col, TXmlCursor& xml) const;

  std::unique_ptr<TZipArchive> FZip;
  TReadBudget& FBudget;
  QString FSheetPart;
  QString FSharedStringsPart;
  QString FStylesPart;
  bool FDate1904 = false;
  bool FSharedLoaded = false;
  QStringList FSharedStrings;
  QSet<qsizetype> FOverlongStrings;  // kept empty; a cell using one is refused
  QList<TDateKind> FFormatKinds;     // by cell format (the s attribute of a cell)
};

void TXlsxWorkbook::load() {
  QString workbookPart = QStringLiteral("xl/workbook.xml");
  if (FZip->contains(QStringLiteral("_rels/.rels"))) {
    const QList<TRelationship> rels = ReadRelationships(*FZip, QString());
    if (const TRelationship* main = OfType(rels, QLatin1StringView("/officeDocument"))) workbookPart = Follow(*FZip, *main);
  }
  if (!FZip->contains(workbookPart)) throw TAppError(RefusalMessages::NotAWorkbook());

  QStringList sheets;  // relationship ids, in tab order
  qint64 activeTab = 0;
  bool viewSeen = false;
  FZip->parseXml(workbookPart, [&](TXmlCursor& xml) {
    // A text document or a presentation has the same package structure.
    if (xml.readNextStartElement() && !xml.is("workbook")) throw TAppError(RefusalMessages::NotAWorkbook());
    while (!xml.atEnd()) {
      const TXmlCursor::TToken token = xml.readNext();
      if (token == TXmlCursor::EndElement && xml.is("sheets")) return;
      if (token != TXmlCursor::StartElement) continue;
      if (xml.is("workbookPr")) {
        FDate1904 = XmlTrue(xml.attribute("date1904"));
      } else if (xml.is("workbookView") && !viewSeen) {
        viewSeen = true;  // the first window is the one the file opens in
        bool ok = false;
        activeTab = xml.attribute("activeTab").trimmed().toLongLong(&ok);
        if (!ok) activeTab = 0;
      } else if (xml.is("sheet")) {
        if (sheets.size() >= MaxCellFormats) return;
        sheets.append(Text(xml.attributeInNamespaceEnding("/relationships", "id")));
      }
    }
  });
  if (sheets.isEmpty()) throw TAppError(RefusalMessages::NoSheets());
  if (activeTab < 0 || activeTab >= sheets.size()) activeTab = 0;

  const QList<TRelationship> rels = ReadRelationships(*FZip, workbookPart);
  const TRelationship* sheet = nullptr;
  for (const TRelationship& rel : rels)
    if (rel.id == sheets[activeTab]) sheet = &rel;
  if (!sheet) throw TAppError(WorkbookMessages::Damaged(RelsPartOf(workbookPart)));
  FSheetPart = Follow(*FZip, *sheet);
  if (const TRelationship* shared = OfType(rels, QLatin1StringView("/sharedStrings")))
    FSharedStringsPart = Follow(*FZip, *shared);
  if (const TRelationship* styles = OfType(rels, QLatin1StringView("/styles"))) FStylesPart = Follow(*FZip, *styles);
}

void TXlsxWorkbook::loadSharedParts() {
  if (FSharedLoaded) return;
  if (!FSharedStringsPart.isEmpty()) {
    FZip->parseXml(FSharedStringsPart, [&](TXmlCursor& xml) {
      while (!xml.atEnd()) {
        if (xml.readNext() != TXmlCursor::StartElement || !xml.is("si")) continue;
        FBudget.chargeStrings();
        QString text = ReadStringItem(xml);
        FBudget.chargeChars(text.size());
        if (text.size() > TReadBudget::MaxCellChars) {
          FOverlongStrings.insert(FSharedStrings.size());
          text.clear();
        }
        FSharedStrings.append(text);
      }
    });
  }
  if (!FStylesPart.isEmpty()) {
    QHash<int, TDateKind> custom;
    FZip->parseXml(FStylesPart, [&](TXmlCursor& xml) {
      bool inCellFormats = false;
      while (!xml.atEnd()) {
        const TXmlCursor::TToken token = xml.readNext();
        if (token == TXmlCursor::EndElement && xml.is("cellXfs")) return;
        if (token != TXmlCursor::StartElement) continue;
        if (xml.is("numFmt") && custom.size() < MaxCellFormats) {
          // A format code has 255 characters at most; more is no format worth looking into.
          const QByteArrayView code = xml.attribute("formatCode");
          custom.insert(xml.attribute("numFmtId").trimmed().toInt(),
                        code.size() > 1024 ? TDateKind::None : FormatCodeKind(Text(code)));
        } else if (xml.is("cellXfs")) {
          inCellFormats = true;
        } else if (inCellFormats && xml.is("xf") && FFormatKinds.size() < MaxCellFormats) {
          bool ok = false;
          const int id = xml.attribute("numFmtId").trimmed().toInt(&ok);
          // A custom format may also redefine a built-in number.
          FFormatKinds.append(!ok ? TDateKind::None : custom.value(id, BuiltinFormatKind(id)));
        }
      }
    });
  }
  FSharedLoaded = true;
}

QString TXlsxWorkbook::cellText(TCellType type, qint64 style, QByteArrayView raw, const TCellText& text,
                                TNumberTexts& numbers, qint64 row, qint64 col, TXmlCursor& xml) const {
  const QByteArrayView trimmed = raw.trimmed();
  if (type == TCellType::Shared) {
    bool ok = false;
    const qint64 index = trimmed.toLongLong(&ok);
    if (!ok || index < 0 || index >= FSharedStrings.size()) xml.fail();
    if (FOverlongStrings.contains(index)) throw TReadLimitError(BudgetMessages::CellTooLong(row, col));
    return FSharedStrings[index];
  }
  const TDateKind kind = style >= 0 && style < FFormatKinds.size() ? FFormatKinds[style] : TDateKind::None;
  double number = 0;
  // Most cells of a sheet are numbers: read from the bytes, and small ones share their text.
  if (type == TCellType::Number && TNumberTexts::parse(trimmed, &number)) return numbers.serial(number, kind, FDate1904);
  // An inline string's escapes were decoded with its runs.
  const QString value = type == TCellType::Inline ? QString::fromUtf8(raw) : DecodeEscapes(QString::fromUtf8(raw));
  TReadBudget::checkCellText(value.size(), row, col);
  switch (type) {
    case TCellType::String:
    case TCellType::Inline:
    case TCellType::Shared:
      return value;
    case TCellType::Boolean:
      return TCellText::boolean(XmlTrue(trimmed));
    case TCellType::Date: {
      QDate day;
      QTime time;
      return ParseIsoDateTime(value, &day, &time) ? text.dateTime(day, time) : value;
    }
    case TCellType::Number:
      break;
  }
  if (!ParseFileNumber(value, &number)) return value;
  return numbers.serial(number, kind, FDate1904);
}

void TXlsxWorkbook::readSheet(TXmlCursor& xml, TSheetCells& cells, const TCellText& text) const {
  TNumberTexts numbers(text);
  if (!xml.readNextStartElement() || !xml.is("worksheet")) throw TAppError(WorkbookMessages::NotAWorksheet());
  bool inData = false;
  qint64 row = 0;
  qint64 col = 0;
  QVarLengthArray<char16_t, 32> wide;
  std::string value;
  while (!xml.atEnd()) {
    const TXmlCursor::TToken token = xml.readNext();
    if (token == TXmlCursor::EndElement && xml.is("sheetData")) return;  // nothing more to read
    if (token != TXmlCursor::StartElement) continue;
    if (xml.is("sheetData")) {
      inData = true;
    } else if (inData && xml.is("row")) {
      const QByteArrayView r = xml.attribute("r");
      if (r.isEmpty()) {
        ++row;
      } else {
        bool ok = false;
        row = r.trimmed().toLongLong(&ok);
        if (!ok || row < 1 || row > SheetMaxRow) xml.fail();
      }
      col = 0;
    } else if (inData && xml.is("c")) {
      const QByteArrayView ref = xml.attribute("r");
      if (ref.isEmpty()) {
        row = std::max<qint64>(row, 1);
        ++col;
      } else {
        int r = 0;
        int c = 0;
        if (!ParseCellRef(Wide(ref, wide), &r, &c)) xml.fail();
        row = r;
        col = c;
      }
      TCellType type = TypeOf(xml.attribute("t"));
      bool styleOk = false;
      qint64 style = xml.attribute("s").toLongLong(&styleOk);
      if (!styleOk) style = -1;
      bool hasValue = false;
      bool hasFormula = false;
      value.clear();
      while (xml.readNextStartElement()) {
        if (xml.is("v")) {
          hasValue = true;
          // A character of the cell takes 7 bytes at most ("_x000D_"); more bytes than that
          // for every character a cell may hold is a text no cell holds.
          const QByteArrayView bytes = xml.readElementBytes(7 * TReadBudget::MaxCellChars);
          if (bytes.size() > 7 * TReadBudget::MaxCellChars) throw TReadLimitError(BudgetMessages::CellTooLong(row, col));
          value.assign(bytes.data(), size_t(bytes.size()));
        } else if (xml.is("is")) {
          hasValue = true;
          const QString inline_ = ReadStringItem(xml);
          TReadBudget::checkCellText(inline_.size(), row, col);
          value = inline_.toStdString();
          if (type != TCellType::Inline && type != TCellType::String) type = TCellType::Inline;
        } else {
          hasFormula = hasFormula || xml.is("f");
          xml.skipCurrentElement();
        }
      }
      if (!hasValue && !hasFormula) continue;  // a formatted cell without content
      FBudget.chargeCells();
      cells.add(row, col,
                hasValue ? cellText(type, style, QByteArrayView(value.data(), qsizetype(value.size())), text, numbers, row, col, xml)
                         : QString());
    }
  }
}

TSheetGrid TXlsxWorkbook::ReadSheetRange(int firstCol, int firstRow, int lastCol, int lastRow) {
  TSheetCells cells(firstCol, firstRow, lastCol, lastRow);
  loadSharedParts();
  const TCellText text;
  FZip->parseXml(FSheetPart, [&](TXmlCursor& xml) { readSheet(xml, cells, text); });
  return cells.grid();
}

}  // namespace

std::unique_ptr<TWorkbook> OpenXlsxWorkbook(std::unique_ptr<TZipArchive> zip) {
  auto workbook = std::make_unique<TXlsxWorkbook>(std::move(zip));
  workbook->load();
  return workbook;
}
