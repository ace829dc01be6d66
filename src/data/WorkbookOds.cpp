// OpenDocument spreadsheets (.ods, .ots): a zip with the tables in content.xml and the
// window state (which table was active) in settings.xml.
#include <QRegularExpression>
#include <optional>

#include "data/CellText.h"
#include "data/NumberTexts.h"
#include "data/ReadBudget.h"
#include "data/WorkbookCells.h"
#include "data/WorkbookReaders.h"
#include "data/XmlCursor.h"
#include "data/ZipPart.h"
#include "platform/AppError.h"

namespace {

const QByteArrayView NsOffice("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QByteArrayView NsTable("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QByteArrayView NsText("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QByteArrayView NsConfig("urn:oasis:names:tc:opendocument:xmlns:config:1.0");
const QByteArrayView NsCalcExt("urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0");

constexpr qsizetype MaxCellText = TReadBudget::MaxCellChars;

// number-rows-repeated and number-columns-repeated: at least 1; a bad value counts as 1.
qint64 Repeat(const TXmlCursor& xml, QByteArrayView name) {
  bool ok = false;
  const qint64 n = xml.attribute(NsTable, name).trimmed().toLongLong(&ok);
  return ok && n > 1 ? std::min<qint64>(n, qint64(1) << 40) : 1;
}

// Text of a cell as it grows: keeps one character past the cell limit at most, so that a
// longer text is seen as such without taking the memory (the space repeats of
// <text:s text:c="..."/> would otherwise let a few bytes become gigabytes).
class TCellTextBuffer {
public:
  void append(QStringView more) {
    if (FText.size() <= MaxCellText) FText += more.left(MaxCellText + 1 - FText.size());
  }
  void appendSpaces(qint64 count) {
    const qint64 room = MaxCellText + 1 - FText.size();
    if (room > 0) FText += QString(qsizetype(std::min(count, room)), u' ');
  }
  const QString& text() const { return FText; }
  bool full() const { return FText.size() > MaxCellText; }

private:
  QString FText;
};

// The cells of the table being read. The first table is read on the chance that the one the
// settings name is missing; while that is open, a first table too large for the grid does not
// end the import, it is refused only when it turns out to be the one that opens.
class TTableCells {
public:
  TTableCells(int firstCol, int firstRow, int lastCol, int lastRow, bool onTrial)
      : FCells(firstCol, firstRow, lastCol, lastRow), FOnTrial(onTrial) {}

  // Whether cells at this row (column) change anything; false after a failure on trial.
  bool wanted(qint64 row, qint64 col) const {
    return !FFailure && !FCells.beyondLastRow(row) && (col == 0 || !FCells.beyondLastCol(col));
  }
  void add(qint64 row, qint64 col, const QString& text) {
    if (!FOnTrial) return FCells.add(row, col, text);
    try {
      FCells.add(row, col, text);
    } catch (const TAppError& e) {
      FFailure = e.message();
    }
  }
  TSheetGrid grid() const {
    if (FFailure) throw TAppError(*FFailure);
    return FCells.grid();
  }

private:
  TSheetCells FCells;
  bool FOnTrial;
  std::optional<QString> FFailure;
};

// The text of one <text:p>: spans and links give their text, <text:s> its spaces, tabs and
// line breaks their characters; notes and annotations are not part of the value. White
// space in the XML text collapses to one space and is dropped at the start, as the format
// says; kept spaces are written as <text:s>.
void ReadParagraph(TXmlCursor& xml, TCellTextBuffer& out) {
  bool collapse = true;
  QByteArray piece;
  for (int depth = 1; depth > 0;) {
    const TXmlCursor::TToken token = xml.readNext();
    if (token == TXmlCursor::Characters) {
      if (out.full()) continue;  // already too long: the rest is not even decoded
      piece.resize(0);
      for (const char ch : xml.text()) {
        const bool space = ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
        if (space && collapse) continue;
        piece.append(space ? ' ' : ch);
        collapse = space;
      }
      out.append(QString::fromUtf8(piece));
    } else if (token == TXmlCursor::EndElement) {
      --depth;
    } else if (token == TXmlCursor::StartElement) {
      if (xml.is(NsText, "s")) {
        bool ok = false;
        const qint64 count = xml.attribute(NsText, "c").trimmed().toLongLong(&ok);
        out.appendSpaces(ok ? std::max<qint64>(count, 0) : 1);
        collapse = false;
        xml.skipCurrentElement();
      } else if (xml.is(NsText, "tab")) {
        out.append(u"\t");
        collapse = false;
        xml.skipCurrentElement();
      } else if (xml.is(NsText, "line-break")) {
        out.append(u"\n");
        collapse = false;
        xml.skipCurrentElement();
      } else if (xml.is(NsOffice, "annotation") || xml.is(NsText, "note")) {
        xml.skipCurrentElement();
      } else {
        ++depth;
      }
    } else {
      depth = 0;
    }
  }
}

// "PT08H30M00S" -> 08:30:00; invalid for durations of a day or more. Each number has a few
// digits at most, so the sum of seconds cannot overflow whatever the file writes.
QTime ParseDuration(const QString& value) {
  static const QRegularExpression pattern(QStringLiteral(
      "^P(?:(\\d{1,9})D)?T(?:(\\d{1,9})H)?(?:(\\d{1,9})M)?(?:(\\d{1,9}(?:[.,]\\d{1,9})?)S)?$"));
  const QRegularExpressionMatch m = pattern.match(value);
  if (!m.hasMatch()) return {};
  const qint64 seconds = m.capturedView(1).toLongLong() * 86400 + m.capturedView(2).toLongLong() * 3600 +
                         m.capturedView(3).toLongLong() * 60 +
                         std::llround(m.captured(4).replace(u',', u'.').toDouble());
  if (seconds < 0 || seconds >= 86400) return {};
  return QTime(0, 0).addSecs(int(seconds));
}

// Reads one table cell (at row, col) up to its end; false when the cell holds no value. The
// value its type names is taken from the attributes first; the shown paragraphs are read only
// when there is no such value.
bool ReadCell(TXmlCursor& xml, TNumberTexts& numbers, const TCellText& format, qint64 row, qint64 col, QString* text) {
  const QByteArrayView type = xml.attribute(NsOffice, "value-type");
  const bool hasType = !type.isEmpty();
  const bool hasFormula = xml.hasAttribute(NsTable, "formula");
  std::optional<QString> value;
  if (type == "float" || type == "percentage" || type == "currency") {
    double number = 0;
    if (TNumberTexts::parse(xml.attribute(NsOffice, "value"), &number)) value = numbers.number(number);
  } else if (type == "date") {
    QDate day;
    QTime time;
    if (ParseIsoDateTime(QString::fromUtf8(xml.attribute(NsOffice, "date-value")), &day, &time))
      value = format.dateTime(day, time);
  } else if (type == "time") {
    const QTime time = ParseDuration(QString::fromUtf8(xml.attribute(NsOffice, "time-value")));
    if (time.isValid()) value = format.time(time);
  } else if (type == "boolean") {
    value = TCellText::boolean(xml.attribute(NsOffice, "boolean-value") == "true");
  } else if (type == "string" && xml.attribute(NsCalcExt, "value-type") != "error") {
    const QByteArrayView string = xml.attribute(NsOffice, "string-value");
    if (!string.isNull()) value = QString::fromUtf8(string);
  }

  TCellTextBuffer shown;
  bool hasParagraph = false;
  while (xml.readNextStartElement()) {
    if (xml.is(NsText, "p") && !value) {
      if (hasParagraph) shown.append(u"\n");
      hasParagraph = true;
      ReadParagraph(xml, shown);
    } else {
      hasParagraph = hasParagraph || xml.is(NsText, "p");
      xml.skipCurrentElement();  // annotations, drawings, nested tables
    }
  }
  if (value) *text = *value;
  else if (hasType || hasParagraph || hasFormula) *text = shown.text();
  else return false;
  TReadBudget::checkCellText(text->size(), row, col);
  return true;
}

// One <table:table-row> up to its end; passes its cells to `cells` once for every
// repetition of the row. Returns how many rows the element stands for.
qint64 ReadRow(TXmlCursor& xml, qint64 rowBefore, TNumberTexts& numbers, const TCellText& format, TTableCells& cells,
               TReadBudget& budget) {
  struct TRun {
    qint64 col;
    qint64 count;
    QString text;
  };
  const qint64 rows = Repeat(xml, "number-rows-repeated");
  QList<TRun> runs;
  qint64 col = 0;
  while (xml.readNextStartElement()) {
    if (xml.is(NsTable, "table-cell") || xml.is(NsTable, "covered-table-cell")) {
      const qint64 count = Repeat(xml, "number-columns-repeated");
      QString text;
      if (ReadCell(xml, numbers, format, rowBefore + 1, col + 1, &text)) {
        budget.chargeChars(text.size());
        runs.append({col + 1, count, text});
      }
      col = std::min<qint64>(col + count, qint64(1) << 50);  // the long empty runs that close a row only move the counter
    } else {
      xml.skipCurrentElement();
    }
  }
  // A repeated row with values can stand for a million rows: every cell handed on is charged,
  // and the cells fail once the grid outgrows the limits or pass the last requested row or column.
  for (qint64 r = 1; r <= rows && !runs.isEmpty() && cells.wanted(rowBefore + r, 0); ++r)
    for (const TRun& run : runs)
      for (qint64 c = 0; c < run.count && cells.wanted(rowBefore + r, run.col + c); ++c) {
        budget.chargeCells();
        cells.add(rowBefore + r, run.col + c, run.text);
      }
  return rows;
}

// The rows of one table up to its end. Rows may sit in groups and header blocks.
void ReadTable(TXmlCursor& xml, const TCellText& format, TTableCells& cells, TReadBudget& budget) {
  TNumberTexts numbers(format);
  qint64 row = 0;
  for (int depth = 1; depth > 0;) {
    const TXmlCursor::TToken token = xml.readNext();
    if (token == TXmlCursor::EndElement) {
      --depth;
    } else if (token == TXmlCursor::StartElement) {
      if (xml.is(NsTable, "table-row")) {
        row = std::min<qint64>(row + ReadRow(xml, row, numbers, format, cells, budget), qint64(1) << 50);
      } else if (xml.is(NsTable, "table-row-group") || xml.is(NsTable, "table-rows") ||
                 xml.is(NsTable, "table-header-rows")) {
        ++depth;
      } else {
        xml.skipCurrentElement();
      }
    } else if (token == TXmlCursor::EndDocument) {
      depth = 0;
    }
  }
}

class TOdsWorkbook : public TWorkbook {
public:
  explicit TOdsWorkbook(std::unique_ptr<TZipArchive> zip) : FZip(std::move(zip)) {}
  void load();
  TSheetGrid ReadSheetRange(int firstCol, int firstRow, int lastCol, int lastRow) override;

private:
  std::unique_ptr<TZipArchive> FZip;
  QString FActiveTable;
};

const QString ContentPart = QStringLiteral("content.xml");

void TOdsWorkbook::load() {
  // The window state is a convenience: a package without it, or with a broken one, opens
  // at its first table as the spreadsheet application opens it. A part past the bounds is
  // refused all the same.
  if (FZip->contains(QStringLiteral("settings.xml"))) {
    try {
      FZip->parseXml(QStringLiteral("settings.xml"), [&](TXmlCursor& xml) {
        while (!xml.atEnd()) {
          if (xml.readNext() == TXmlCursor::StartElement && xml.is(NsConfig, "config-item") &&
              xml.attribute(NsConfig, "name") == "ActiveTable") {
            FActiveTable = xml.readElementText(MaxCellText);
            return;
          }
        }
      });
    } catch (const TReadLimitError&) {
      throw;
    } catch (const TAppError&) {
      FActiveTable.clear();
    }
  }
  // A spreadsheet without a single table is no workbook; the first table start is enough.
  bool hasTable = false;
  FZip->parseXml(ContentPart, [&](TXmlCursor& xml) {
    while (!xml.atEnd()) {
      if (xml.readNext() == TXmlCursor::StartElement && xml.is(NsTable, "table")) {
        hasTable = true;
        return;
      }
    }
  });
  if (!hasTable) throw TAppError(RefusalMessages::NoSheets());
}

TSheetGrid TOdsWorkbook::ReadSheetRange(int firstCol, int firstRow, int lastCol, int lastRow) {
  // One pass over the content: the first table is kept until the one the settings name
  // turns up, and is what opens when it never does.
  std::optional<TTableCells> first;
  std::optional<TTableCells> named;
  const TCellText format;
  TReadBudget& budget = FZip->budget();
  FZip->parseXml(ContentPart, [&](TXmlCursor& xml) {
    while (!xml.atEnd()) {
      if (xml.readNext() != TXmlCursor::StartElement || !xml.is(NsTable, "table")) continue;
      const bool isNamed = !FActiveTable.isEmpty() && QString::fromUtf8(xml.attribute(NsTable, "name")) == FActiveTable;
      if (isNamed || FActiveTable.isEmpty()) {
        named.emplace(firstCol, firstRow, lastCol, lastRow, false);
        ReadTable(xml, format, *named, budget);
        return;
      }
      if (!first) {
        first.emplace(firstCol, firstRow, lastCol, lastRow, true);
        ReadTable(xml, format, *first, budget);
      } else {
        xml.skipCurrentElement();
      }
    }
  });
  if (named) return named->grid();
  if (first) return first->grid();
  throw TAppError(WorkbookMessages::Damaged(ContentPart));
}

}  // namespace

bool IsOdsMimeType(const QByteArray& mimeType) {
  const QByteArray type = mimeType.trimmed();
  return type == "application/vnd.oasis.opendocument.spreadsheet" ||
         type == "application/vnd.oasis.opendocument.spreadsheet-template";
}

std::unique_ptr<TWorkbook> OpenOdsWorkbook(std::unique_ptr<TZipArchive> zip) {
  auto workbook = std::make_unique<TOdsWorkbook>(std::move(zip));
  workbook->load();
  return workbook;
}
