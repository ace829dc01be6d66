// Office Open XML workbooks (.xlsx, .xlsm, .xltx): a zip of XML parts.
#include <QHash>
#include <QUrl>

#include "data/CellText.h"
#include "data/WorkbookCells.h"
#include "data/WorkbookReaders.h"
#include "data/ZipPart.h"
#include "platform/AppError.h"

namespace {

using L1 = QLatin1StringView;

// Cell formats and number formats past these counts are not looked at (Excel itself stops
// at 64000 formats); shared strings past MaxCells cannot all be shown on one sheet anyway.
constexpr qsizetype MaxCellFormats = 65536;

struct TRelationship {
  QString id;
  QString type;
  QString target;  // full part name inside the package
};

// "xl/worksheets/../sharedStrings.xml" -> "xl/sharedStrings.xml"; a target starting with "/"
// is taken from the package root.
QString ResolveTarget(const QString& sourcePart, const QString& target) {
  const QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
  QString path = decoded.startsWith(u'/') ? decoded : sourcePart.left(sourcePart.lastIndexOf(u'/') + 1) + decoded;
  QStringList parts;
  for (const QString& segment : path.split(u'/', Qt::SkipEmptyParts)) {
    if (segment == L1(".")) continue;
    if (segment == L1("..")) {
      if (!parts.isEmpty()) parts.removeLast();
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

QList<TRelationship> ReadRelationships(TZipArchive& zip, const QString& sourcePart) {
  QList<TRelationship> rels;
  zip.parseXml(RelsPartOf(sourcePart), [&](QXmlStreamReader& xml) {
    while (!xml.atEnd()) {
      if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != L1("Relationship")) continue;
      const QXmlStreamAttributes a = xml.attributes();
      if (a.value(L1("TargetMode")) == L1("External")) continue;
      if (rels.size() >= MaxCellFormats) return;
      rels.append({a.value(L1("Id")).toString(), a.value(L1("Type")).toString(),
                   ResolveTarget(sourcePart, a.value(L1("Target")).toString())});
    }
  });
  return rels;
}

QString TargetOfType(const QList<TRelationship>& rels, QLatin1StringView typeSuffix) {
  for (const TRelationship& rel : rels)
    if (rel.type.endsWith(typeSuffix)) return rel.target;
  return {};
}

bool XmlTrue(QStringView value) { return value == L1("1") || value == L1("true"); }

// Text escapes "_xHHHH_" stand for characters XML cannot carry (line breaks, control codes).
QString DecodeEscapes(const QString& text) {
  if (!text.contains(L1("_x"))) return text;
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
// every rich-text run <r>; phonetic runs <rPh> are reading aids, not content.
QString ReadStringItem(QXmlStreamReader& xml) {
  QString text;
  while (xml.readNextStartElement()) {
    if (xml.name() == L1("t")) {
      text += DecodeEscapes(xml.readElementText());
    } else if (xml.name() == L1("r")) {
      while (xml.readNextStartElement()) {
        if (xml.name() == L1("t")) text += DecodeEscapes(xml.readElementText());
        else xml.skipCurrentElement();
      }
    } else {
      xml.skipCurrentElement();
    }
  }
  return text;
}

class TXlsxWorkbook : public TWorkbook {
public:
  explicit TXlsxWorkbook(std::unique_ptr<TZipArchive> zip) : FZip(std::move(zip)) {}
  bool load();
  TSheetGrid ReadSheetRange(int firstCol, int firstRow, int lastCol, int lastRow) override;

private:
  void loadSharedParts();
  void readSheet(QXmlStreamReader& xml, TSheetCells& cells, const TCellText& text) const;
  QString cellText(QStringView type, QStringView style, bool hasValue, const QString& value,
                   const TCellText& text, QXmlStreamReader& xml) const;

  std::unique_ptr<TZipArchive> FZip;
  QString FSheetPart;
  QString FSharedStringsPart;
  QString FStylesPart;
  bool FDate1904 = false;
  bool FSharedLoaded = false;
  QStringList FSharedStrings;
  QList<TDateKind> FFormatKinds;  // by cell format (the s attribute of a cell)
};

bool TXlsxWorkbook::load() {
  QString workbookPart = QStringLiteral("xl/workbook.xml");
  if (FZip->contains(QStringLiteral("_rels/.rels"))) {
    const QString main = TargetOfType(ReadRelationships(*FZip, QString()), L1("/officeDocument"));
    if (!main.isEmpty()) workbookPart = main;
  }
  if (!FZip->contains(workbookPart)) return false;

  QStringList sheets;  // relationship ids, in tab order
  qint64 activeTab = 0;
  bool viewSeen = false;
  FZip->parseXml(workbookPart, [&](QXmlStreamReader& xml) {
    while (!xml.atEnd()) {
      const QXmlStreamReader::TokenType token = xml.readNext();
      if (token == QXmlStreamReader::EndElement && xml.name() == L1("sheets")) return;
      if (token != QXmlStreamReader::StartElement) continue;
      const QXmlStreamAttributes a = xml.attributes();
      if (xml.name() == L1("workbookPr")) {
        FDate1904 = XmlTrue(a.value(L1("date1904")));
      } else if (xml.name() == L1("workbookView") && !viewSeen) {
        viewSeen = true;  // the first window is the one the file opens in
        bool ok = false;
        activeTab = a.value(L1("activeTab")).toLongLong(&ok);
        if (!ok) activeTab = 0;
      } else if (xml.name() == L1("sheet")) {
        if (sheets.size() >= MaxCellFormats) return;
        QString relId;
        for (const QXmlStreamAttribute& attr : a)
          if (attr.name() == L1("id") && attr.namespaceUri().endsWith(L1("/relationships")))
            relId = attr.value().toString();
        sheets.append(relId);
      }
    }
  });
  if (sheets.isEmpty()) return false;
  if (activeTab < 0 || activeTab >= sheets.size()) activeTab = 0;

  const QList<TRelationship> rels = ReadRelationships(*FZip, workbookPart);
  for (const TRelationship& rel : rels)
    if (rel.id == sheets[activeTab]) FSheetPart = rel.target;
  if (FSheetPart.isEmpty() || !FZip->contains(FSheetPart)) return false;
  FSharedStringsPart = TargetOfType(rels, L1("/sharedStrings"));
  FStylesPart = TargetOfType(rels, L1("/styles"));
  return true;
}

void TXlsxWorkbook::loadSharedParts() {
  if (FSharedLoaded) return;
  if (!FSharedStringsPart.isEmpty()) {
    FZip->parseXml(FSharedStringsPart, [&](QXmlStreamReader& xml) {
      while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != L1("si")) continue;
        if (FSharedStrings.size() >= WorkbookLimits::MaxCells) {
          xml.raiseError(QStringLiteral("too many shared strings"));
          return;
        }
        FSharedStrings.append(ReadStringItem(xml));
      }
    });
  }
  if (!FStylesPart.isEmpty()) {
    QHash<int, TDateKind> custom;
    FZip->parseXml(FStylesPart, [&](QXmlStreamReader& xml) {
      bool inCellFormats = false;
      while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == L1("cellXfs")) return;
        if (token != QXmlStreamReader::StartElement) continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == L1("numFmt") && custom.size() < MaxCellFormats) {
          custom.insert(a.value(L1("numFmtId")).toInt(), FormatCodeKind(a.value(L1("formatCode"))));
        } else if (xml.name() == L1("cellXfs")) {
          inCellFormats = true;
        } else if (inCellFormats && xml.name() == L1("xf") && FFormatKinds.size() < MaxCellFormats) {
          bool ok = false;
          const int id = a.value(L1("numFmtId")).toInt(&ok);
          // A custom format may also redefine a built-in number.
          FFormatKinds.append(!ok ? TDateKind::None : custom.value(id, BuiltinFormatKind(id)));
        }
      }
    });
  }
  FSharedLoaded = true;
}

QString TXlsxWorkbook::cellText(QStringView type, QStringView style, bool hasValue, const QString& value,
                                const TCellText& text, QXmlStreamReader& xml) const {
  if (!hasValue) return {};  // a formula never calculated
  if (type == L1("s")) {
    bool ok = false;
    const qint64 index = value.trimmed().toLongLong(&ok);
    if (!ok || index < 0 || index >= FSharedStrings.size()) {
      xml.raiseError(QStringLiteral("shared string index out of range"));
      return {};
    }
    return FSharedStrings[index];
  }
  if (type == L1("str") || type == L1("e") || type == L1("inlineStr")) return value;
  if (type == L1("b")) return TCellText::boolean(XmlTrue(value.trimmed()));
  if (type == L1("d")) {
    QDate day;
    QTime time;
    return ParseIsoDateTime(value, &day, &time) ? text.dateTime(day, time) : value;
  }
  double number = 0;
  if (!ParseFileNumber(value, &number)) return value;
  bool styleOk = false;
  const qsizetype xf = style.toLongLong(&styleOk);
  const TDateKind kind =
      styleOk && xf >= 0 && xf < FFormatKinds.size() ? FFormatKinds[xf] : TDateKind::None;
  return text.serial(number, kind, FDate1904);
}

void TXlsxWorkbook::readSheet(QXmlStreamReader& xml, TSheetCells& cells, const TCellText& text) const {
  bool rootSeen = false;
  bool inData = false;
  qint64 row = 0;
  qint64 col = 0;
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::EndElement && xml.name() == L1("sheetData")) return;  // nothing more to read
    if (token != QXmlStreamReader::StartElement) continue;
    if (!rootSeen) {
      rootSeen = true;
      if (xml.name() != L1("worksheet")) throw TAppError(WorkbookMessages::NotAWorksheet());
      continue;
    }
    if (xml.name() == L1("sheetData")) {
      inData = true;
    } else if (inData && xml.name() == L1("row")) {
      const QXmlStreamAttributes a = xml.attributes();
      const QStringView r = a.value(L1("r"));
      if (r.isEmpty()) {
        ++row;
      } else {
        bool ok = false;
        row = r.toLongLong(&ok);
        if (!ok || row < 1 || row > SheetMaxRow) {
          xml.raiseError(QStringLiteral("bad row number"));
          return;
        }
      }
      col = 0;
    } else if (inData && xml.name() == L1("c")) {
      const QXmlStreamAttributes a = xml.attributes();
      const QStringView ref = a.value(L1("r"));
      if (ref.isEmpty()) {
        row = std::max<qint64>(row, 1);
        ++col;
      } else {
        int r = 0;
        int c = 0;
        if (!ParseCellRef(ref, &r, &c)) {
          xml.raiseError(QStringLiteral("bad cell reference"));
          return;
        }
        row = r;
        col = c;
      }
      const QString type = a.value(L1("t")).toString();
      const QString style = a.value(L1("s")).toString();
      bool hasValue = false;
      bool hasFormula = false;
      QString value;
      while (xml.readNextStartElement()) {
        if (xml.name() == L1("v")) {
          hasValue = true;
          value = xml.readElementText();
        } else if (xml.name() == L1("is")) {
          hasValue = true;
          value = ReadStringItem(xml);
        } else {
          hasFormula = hasFormula || xml.name() == L1("f");
          xml.skipCurrentElement();
        }
      }
      if (xml.hasError()) return;
      if (!hasValue && !hasFormula) continue;  // a formatted cell without content
      const QString cell = cellText(type, style, hasValue, type == L1("inlineStr") ? value : DecodeEscapes(value),
                                    text, xml);
      if (xml.hasError()) return;
      cells.add(row, col, cell);
    }
  }
}

TSheetGrid TXlsxWorkbook::ReadSheetRange(int firstCol, int firstRow, int lastCol, int lastRow) {
  TSheetCells cells(firstCol, firstRow, lastCol, lastRow);
  loadSharedParts();
  const TCellText text;
  FZip->parseXml(FSheetPart, [&](QXmlStreamReader& xml) { readSheet(xml, cells, text); });
  return cells.grid();
}

}  // namespace

std::unique_ptr<TWorkbook> OpenXlsxWorkbook(std::unique_ptr<TZipArchive> zip) {
  auto workbook = std::make_unique<TXlsxWorkbook>(std::move(zip));
  if (!workbook->load()) return nullptr;
  return workbook;
}
