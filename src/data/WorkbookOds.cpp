// OpenDocument spreadsheets (.ods, .ots): a zip with the tables in content.xml and the
// window state (which table was active) in settings.xml.
#include <QRegularExpression>

#include "data/CellText.h"
#include "data/WorkbookCells.h"
#include "data/WorkbookReaders.h"
#include "data/ZipPart.h"
#include "platform/AppError.h"

namespace {

using L1 = QLatin1StringView;

const L1 NsOffice("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const L1 NsTable("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const L1 NsText("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const L1 NsConfig("urn:oasis:names:tc:opendocument:xmlns:config:1.0");
const L1 NsCalcExt("urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0");

// A cell holds at most as much text as a spreadsheet cell can (32767 characters); the
// space repeats of <text:s text:c="..."/> would otherwise let a few bytes become gigabytes.
constexpr qsizetype MaxCellText = 32767;

bool Is(const QXmlStreamReader& xml, QLatin1StringView ns, QLatin1StringView name) {
  return xml.name() == name && xml.namespaceUri() == ns;
}

// number-rows-repeated and number-columns-repeated: at least 1; a bad value counts as 1.
qint64 Repeat(const QXmlStreamAttributes& a, QLatin1StringView name) {
  bool ok = false;
  const qint64 n = a.value(NsTable, name).toLongLong(&ok);
  return ok && n > 1 ? std::min<qint64>(n, qint64(1) << 40) : 1;
}

void Append(QString& text, QStringView more) {
  if (text.size() < MaxCellText) text += more.left(MaxCellText - text.size());
}

// The text of one <text:p>: spans and links give their text, <text:s> its spaces, tabs and
// line breaks their characters; notes and annotations are not part of the value. White
// space in the XML text collapses to one space and is dropped at the start, as the format
// says; kept spaces are written as <text:s>.
QString ReadParagraph(QXmlStreamReader& xml) {
  QString text;
  bool collapse = true;
  int depth = 1;
  while (depth > 0 && !xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::Characters) {
      QString piece;
      for (const QChar ch : xml.text()) {
        const bool space = ch == u' ' || ch == u'\t' || ch == u'\n' || ch == u'\r';
        if (space && collapse) continue;
        piece.append(space ? QChar(u' ') : ch);
        collapse = space;
      }
      Append(text, piece);
    } else if (token == QXmlStreamReader::EndElement) {
      --depth;
    } else if (token == QXmlStreamReader::StartElement) {
      if (Is(xml, NsText, L1("s"))) {
        bool ok = false;
        const qint64 count = xml.attributes().value(NsText, L1("c")).toLongLong(&ok);
        const qint64 spaces = std::min<qint64>(ok ? std::max<qint64>(count, 0) : 1, MaxCellText - text.size());
        Append(text, QString(qsizetype(spaces), u' '));
        collapse = false;
        xml.skipCurrentElement();
      } else if (Is(xml, NsText, L1("tab"))) {
        Append(text, u"\t");
        collapse = false;
        xml.skipCurrentElement();
      } else if (Is(xml, NsText, L1("line-break"))) {
        Append(text, u"\n");
        collapse = false;
        xml.skipCurrentElement();
      } else if (Is(xml, NsOffice, L1("annotation")) || Is(xml, NsText, L1("note"))) {
        xml.skipCurrentElement();
      } else {
        ++depth;
      }
    }
  }
  return text;
}

// "PT08H30M00S" -> 08:30:00; invalid for durations of a day or more.
QTime ParseDuration(QStringView value) {
  static const QRegularExpression pattern(
      QStringLiteral("^P(?:(\\d+)D)?T(?:(\\d+)H)?(?:(\\d+)M)?(?:(\\d+(?:[.,]\\d+)?)S)?$"));
  const QRegularExpressionMatch m = pattern.match(value.toString());
  if (!m.hasMatch()) return {};
  const qint64 seconds = m.capturedView(1).toLongLong() * 86400 + m.capturedView(2).toLongLong() * 3600 +
                         m.capturedView(3).toLongLong() * 60 +
                         std::llround(m.captured(4).replace(u',', u'.').toDouble());
  if (seconds < 0 || seconds >= 86400) return {};
  return QTime(0, 0).addSecs(int(seconds));
}

// Reads one table cell up to its end; false when the cell holds no value.
bool ReadCell(QXmlStreamReader& xml, const TCellText& format, QString* text) {
  const QXmlStreamAttributes a = xml.attributes();
  const QStringView type = a.value(NsOffice, L1("value-type"));
  const bool isError = a.value(NsCalcExt, L1("value-type")) == L1("error");
  const bool hasFormula = a.hasAttribute(NsTable, L1("formula"));

  QString shown;
  bool hasParagraph = false;
  while (xml.readNextStartElement()) {
    if (Is(xml, NsText, L1("p"))) {
      if (hasParagraph) Append(shown, u"\n");
      hasParagraph = true;
      Append(shown, ReadParagraph(xml));
    } else {
      xml.skipCurrentElement();  // annotations, drawings, nested tables
    }
  }
  if (xml.hasError()) return false;

  if (type == L1("float") || type == L1("percentage") || type == L1("currency")) {
    double number = 0;
    *text = ParseFileNumber(a.value(NsOffice, L1("value")), &number) ? format.number(number) : shown;
  } else if (type == L1("date")) {
    QDate day;
    QTime time;
    *text = ParseIsoDateTime(a.value(NsOffice, L1("date-value")), &day, &time) ? format.dateTime(day, time) : shown;
  } else if (type == L1("time")) {
    const QTime time = ParseDuration(a.value(NsOffice, L1("time-value")));
    *text = time.isValid() ? format.time(time) : shown;
  } else if (type == L1("boolean")) {
    *text = TCellText::boolean(a.value(NsOffice, L1("boolean-value")) == L1("true"));
  } else if (type == L1("string") && !isError && a.hasAttribute(NsOffice, L1("string-value"))) {
    *text = a.value(NsOffice, L1("string-value")).left(MaxCellText).toString();
  } else if (!type.isEmpty() || hasParagraph || hasFormula) {
    *text = shown;
  } else {
    return false;
  }
  return true;
}

// One <table:table-row> up to its end; passes its cells to `cells` once for every
// repetition of the row. Returns how many rows the element stands for.
qint64 ReadRow(QXmlStreamReader& xml, qint64 rowBefore, const TCellText& format, TSheetCells& cells) {
  struct TRun {
    qint64 col;
    qint64 count;
    QString text;
  };
  const qint64 rows = Repeat(xml.attributes(), L1("number-rows-repeated"));
  QList<TRun> runs;
  qint64 col = 0;
  while (xml.readNextStartElement()) {
    if (Is(xml, NsTable, L1("table-cell")) || Is(xml, NsTable, L1("covered-table-cell"))) {
      const qint64 count = Repeat(xml.attributes(), L1("number-columns-repeated"));
      QString text;
      if (ReadCell(xml, format, &text)) runs.append({col + 1, count, text});
      col += count;  // the long runs of empty cells that close a row only move the counter
    } else {
      xml.skipCurrentElement();
    }
  }
  if (xml.hasError()) return rows;
  // A repeated row with values can stand for a million rows: the cells bound the walk, as
  // they fail once the grid outgrows the limits or pass the last requested row or column.
  for (qint64 r = 1; r <= rows && !runs.isEmpty() && !cells.beyondLastRow(rowBefore + r); ++r)
    for (const TRun& run : runs)
      for (qint64 c = 0; c < run.count && !cells.beyondLastCol(run.col + c); ++c)
        cells.add(rowBefore + r, run.col + c, run.text);
  return rows;
}

// The rows of one table up to its end. Rows may sit in groups and header blocks.
void ReadTable(QXmlStreamReader& xml, const TCellText& format, TSheetCells& cells) {
  qint64 row = 0;
  int depth = 1;
  while (depth > 0 && !xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::EndElement) {
      --depth;
    } else if (token == QXmlStreamReader::StartElement) {
      if (Is(xml, NsTable, L1("table-row"))) {
        row += ReadRow(xml, row, format, cells);
      } else if (Is(xml, NsTable, L1("table-row-group")) || Is(xml, NsTable, L1("table-rows")) ||
                 Is(xml, NsTable, L1("table-header-rows"))) {
        ++depth;
      } else {
        xml.skipCurrentElement();
      }
    }
  }
}

class TOdsWorkbook : public TWorkbook {
public:
  explicit TOdsWorkbook(std::unique_ptr<TZipArchive> zip) : FZip(std::move(zip)) {}
  bool load();
  TSheetGrid ReadSheetRange(int firstCol, int firstRow, int lastCol, int lastRow) override;

private:
  // Reads the table named `name`, or the first table when the name is empty; false when
  // there is no such table.
  bool readTable(const QString& name, TSheetCells& cells);

  std::unique_ptr<TZipArchive> FZip;
  QString FActiveTable;
};

const QString ContentPart = QStringLiteral("content.xml");

bool TOdsWorkbook::load() {
  // The window state is a convenience: a package without it, or with a broken one, opens
  // at its first table as the spreadsheet application opens it.
  if (FZip->contains(QStringLiteral("settings.xml"))) {
    try {
      FZip->parseXml(QStringLiteral("settings.xml"), [&](QXmlStreamReader& xml) {
        while (!xml.atEnd()) {
          if (xml.readNext() == QXmlStreamReader::StartElement && Is(xml, NsConfig, L1("config-item")) &&
              xml.attributes().value(NsConfig, L1("name")) == L1("ActiveTable")) {
            FActiveTable = xml.readElementText();
            return;
          }
        }
      });
    } catch (const TAppError&) {
      FActiveTable.clear();
    }
  }
  // A spreadsheet without a single table is no workbook; the first table start is enough.
  bool hasTable = false;
  FZip->parseXml(ContentPart, [&](QXmlStreamReader& xml) {
    while (!xml.atEnd()) {
      if (xml.readNext() == QXmlStreamReader::StartElement && Is(xml, NsTable, L1("table"))) {
        hasTable = true;
        return;
      }
    }
  });
  return hasTable;
}

bool TOdsWorkbook::readTable(const QString& name, TSheetCells& cells) {
  bool found = false;
  const TCellText format;
  FZip->parseXml(ContentPart, [&](QXmlStreamReader& xml) {
    while (!xml.atEnd()) {
      if (xml.readNext() != QXmlStreamReader::StartElement) continue;
      if (!Is(xml, NsTable, L1("table"))) continue;
      if (name.isEmpty() || xml.attributes().value(NsTable, L1("name")) == name) {
        found = true;
        ReadTable(xml, format, cells);
        return;
      }
      xml.skipCurrentElement();
    }
  });
  return found;
}

TSheetGrid TOdsWorkbook::ReadSheetRange(int firstCol, int firstRow, int lastCol, int lastRow) {
  TSheetCells cells(firstCol, firstRow, lastCol, lastRow);
  if (!readTable(FActiveTable, cells)) {
    // The settings name a table that is not there: the first one is what opens.
    TSheetCells first(firstCol, firstRow, lastCol, lastRow);
    if (!readTable(QString(), first)) throw TAppError(WorkbookMessages::Damaged(ContentPart));
    return first.grid();
  }
  return cells.grid();
}

}  // namespace

bool IsOdsMimeType(const QByteArray& mimeType) {
  const QByteArray type = mimeType.trimmed();
  return type == "application/vnd.oasis.opendocument.spreadsheet" ||
         type == "application/vnd.oasis.opendocument.spreadsheet-template";
}

std::unique_ptr<TWorkbook> OpenOdsWorkbook(std::unique_ptr<TZipArchive> zip) {
  auto workbook = std::make_unique<TOdsWorkbook>(std::move(zip));
  if (!workbook->load()) return nullptr;
  return workbook;
}
