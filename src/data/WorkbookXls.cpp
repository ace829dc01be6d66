// BIFF workbooks (.xls, .xlt) through FreeXL. FreeXL gives the plain cell values; the
// workbook stream read here gives what it leaves out: the active sheet, formula results,
// booleans and errors, and a check of the sheet sizes before FreeXL allocates for them.
#include <freexl.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "data/CellText.h"
#include "data/CfbReader.h"
#include "data/WorkbookBiff.h"
#include "data/WorkbookCells.h"
#include "data/WorkbookReaders.h"
#include "platform/AppError.h"

namespace {

class TXlsWorkbook : public TWorkbook {
public:
  ~TXlsWorkbook() override {
    if (FHandle) freexl_close(FHandle);
  }
  bool load(const QString& fileName);
  TSheetGrid ReadSheetRange(int firstCol, int firstRow, int lastCol, int lastRow) override;

private:
  QString valueText(const FreeXL_CellValue& value, const TCellText& format) const;

  QTemporaryFile FCopy;  // what FreeXL reads; outlives its handle
  const void* FHandle = nullptr;
  QString FName;
  TBiffBook FBook;
  TBiffSheet FSheet;  // the active one
  int FSheetIndex = 0;
  bool FTooLarge = false;
  qint64 FLargestRows = 0;  // of the sheet that claims the most cells
  qint64 FLargestCols = 0;
};

bool TXlsWorkbook::load(const QString& fileName) {
  FName = QFileInfo(fileName).fileName();
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly) || file.size() > WorkbookLimits::MaxPartBytes) return false;
  const QByteArray data = file.readAll();
  if (data.size() != file.size()) return false;
  file.close();

  TCfbReader container;
  if (!container.open(data)) return false;
  // The stream FreeXL will read (the first so named in the first directory sector) must be
  // the workbook's own, not one of an embedded object, for the checks below to hold for it.
  const int entry = container.findInFirstSector({QStringLiteral("Workbook"), QStringLiteral("Book")});
  if (entry < 0 || (entry != container.findRootStream(QStringLiteral("Workbook")) &&
                    entry != container.findRootStream(QStringLiteral("Book"))))
    return false;
  const std::optional<QByteArray> stream = container.stream(entry, WorkbookLimits::MaxPartBytes);
  if (!stream || !ReadBiffBook(*stream, &FBook) || FBook.encrypted || FBook.sheets.isEmpty() ||
      !SafeForFreeXL(*stream, FBook))
    return false;
  FSheetIndex = FBook.activeTab < FBook.sheets.size() ? FBook.activeTab : 0;

  // FreeXL reads every sheet at once and allocates each sheet's claimed extent: refuse to
  // hand it a workbook that would take more than the grid limit allows.
  qint64 cells = 0;
  qint64 largest = -1;
  for (qsizetype i = 0; i < FBook.sheets.size(); ++i) {
    TBiffSheet sheet;
    if (!ReadBiffSheet(*stream, FBook, FBook.sheets[i].offset, i == FSheetIndex, &sheet)) return false;
    cells += sheet.cells;
    if (sheet.cells > largest) {
      largest = sheet.cells;
      FLargestRows = sheet.rows;
      FLargestCols = sheet.cols;
    }
    if (i == FSheetIndex) FSheet = std::move(sheet);
  }
  if (cells > WorkbookLimits::MaxCells) {
    FTooLarge = true;  // the workbook opens; reading it tells the user why it cannot be read
    return true;
  }

  // FreeXL gets the very bytes checked above, not the file again: a file replaced meanwhile,
  // or a name its C library cannot open, changes nothing.
  FCopy.setFileTemplate(QDir::tempPath() + QStringLiteral("/mirvalt-XXXXXX.xls"));
  if (!FCopy.open() || FCopy.write(data) != data.size() || !FCopy.flush()) return false;
  const int opened = freexl_open(QFile::encodeName(FCopy.fileName()).constData(), &FHandle);
  if (opened != FREEXL_OK) {
    if (FHandle) freexl_close(FHandle);
    FHandle = nullptr;
    return false;
  }
  return freexl_select_active_worksheet(FHandle, quint16(FSheetIndex)) == FREEXL_OK;
}

QString TXlsWorkbook::valueText(const FreeXL_CellValue& value, const TCellText& format) const {
  switch (value.type) {
    case FREEXL_CELL_INT:
      return format.integer(value.value.int_value);
    case FREEXL_CELL_DOUBLE:
      return format.number(value.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
      return QString::fromUtf8(value.value.text_value);
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME: {
      // "2023-06-15" or "2023-06-15 08:30:00"
      const QString text = QString::fromUtf8(value.value.text_value);
      QDate date;
      QTime time;
      return ParseIsoDateTime(text, &date, &time) ? format.dateTime(date, time) : text;
    }
    case FREEXL_CELL_TIME: {
      const QString text = QString::fromUtf8(value.value.text_value);
      const QTime time = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
      return time.isValid() ? format.time(time) : text;
    }
    default:
      return {};
  }
}

TSheetGrid TXlsWorkbook::ReadSheetRange(int firstCol, int firstRow, int lastCol, int lastRow) {
  TSheetCells cells(firstCol, firstRow, lastCol, lastRow);
  if (!FSheet.isWorksheet || FBook.sheets[FSheetIndex].type != 0) throw TAppError(WorkbookMessages::NotAWorksheet());
  if (FTooLarge) throw TAppError(WorkbookMessages::SheetTooLarge(FLargestRows, FLargestCols));

  const TCellText format;
  unsigned int rows = 0;
  unsigned short cols = 0;
  if (freexl_select_active_worksheet(FHandle, quint16(FSheetIndex)) != FREEXL_OK ||
      freexl_worksheet_dimensions(FHandle, &rows, &cols) != FREEXL_OK)
    throw TAppError(WorkbookMessages::Damaged(FName));
  for (unsigned int r = 0; r < rows && !cells.beyondLastRow(r + 1); ++r) {
    for (unsigned short c = 0; c < cols && !cells.beyondLastCol(c + 1); ++c) {
      FreeXL_CellValue value;
      if (freexl_get_cell_value(FHandle, r, c, &value) != FREEXL_OK) throw TAppError(WorkbookMessages::Damaged(FName));
      if (value.type != FREEXL_CELL_NULL) cells.add(r + 1, c + 1, valueText(value, format));
    }
  }
  // Formula results, booleans and errors come from the records themselves; FreeXL has no
  // formulas and gives booleans and errors alike as 0 or 1.
  for (const TBiffValue& value : FSheet.values) {
    QString text;
    switch (value.kind) {
      case TBiffValue::Number:
        text = format.serial(value.number, FBook.kindOfXf(value.xf), FBook.date1904);
        break;
      case TBiffValue::Text:
        text = value.text;
        break;
      case TBiffValue::Boolean:
        text = TCellText::boolean(value.number != 0);
        break;
      case TBiffValue::Error:
        text = BiffErrorText(int(value.number));
        break;
    }
    cells.add(value.row, value.col, text);
  }
  return cells.grid();
}

}  // namespace

std::unique_ptr<TWorkbook> OpenXlsWorkbook(const QString& fileName) {
  auto workbook = std::make_unique<TXlsWorkbook>();
  if (!workbook->load(fileName)) return nullptr;
  return workbook;
}
