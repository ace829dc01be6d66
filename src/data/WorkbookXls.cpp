// BIFF workbooks (.xls, .xlt). The workbook stream is taken out of the compound file and its
// records are read by the program's own reader, each once: what is checked is what is read,
// and no second parser reads the bytes its own way.
#include <QFile>
#include <optional>

#include "data/CellText.h"
#include "data/CfbReader.h"
#include "data/ReadBudget.h"
#include "data/WorkbookBiff.h"
#include "data/WorkbookCells.h"
#include "data/WorkbookReaders.h"
#include "platform/AppError.h"

namespace {

class TXlsWorkbook : public TWorkbook {
public:
  explicit TXlsWorkbook(TBiffBook book) : FBook(std::move(book)) {}
  TSheetGrid ReadSheetRange(int firstCol, int firstRow, int lastCol, int lastRow) override;

private:
  TBiffBook FBook;
};

TSheetGrid TXlsWorkbook::ReadSheetRange(int firstCol, int firstRow, int lastCol, int lastRow) {
  TSheetCells cells(firstCol, firstRow, lastCol, lastRow);
  if (!FBook.activeIsWorksheet) throw TAppError(WorkbookMessages::NotAWorksheet());
  const TCellText format;
  for (const TBiffCell& cell : FBook.cells) {
    QString text;
    switch (cell.kind) {
      case TBiffCell::Number:
        text = format.serial(cell.number, FBook.kindOfXf(cell.xf), FBook.date1904);
        break;
      case TBiffCell::Text:
        text = FBook.text(cell);
        break;
      case TBiffCell::Boolean:
        text = TCellText::boolean(cell.number != 0);
        break;
      case TBiffCell::Error:
        text = BiffErrorText(int(cell.number));
        break;
    }
    cells.add(cell.row + 1, cell.col + 1, text);
  }
  return cells.grid();
}

// The workbook stream of the compound file: "Workbook", or "Book" in files of Excel 5 and 95.
QByteArray WorkbookStream(const QByteArray& file, TReadBudget& budget) {
  TCfbReader container;
  if (!container.open(file)) throw TAppError(RefusalMessages::Damaged());
  int entry = container.findRootStream(QStringLiteral("Workbook"));
  if (entry < 0) entry = container.findRootStream(QStringLiteral("Book"));
  if (entry < 0) {
    // A workbook saved with a password in Excel 2007 and later is a compound file too.
    if (container.findRootStream(QStringLiteral("EncryptedPackage")) >= 0)
      throw TAppError(RefusalMessages::PasswordProtected());
    throw TAppError(RefusalMessages::NotAWorkbook());
  }
  // Charged once read: a stream longer than its file is damage, not size.
  const std::optional<QByteArray> stream = container.stream(entry);
  if (!stream) throw TAppError(RefusalMessages::Damaged());
  budget.chargeBytes(stream->size());
  return *stream;
}

}  // namespace

std::unique_ptr<TWorkbook> OpenXlsWorkbook(const QString& fileName) {
  TReadBudget* budget = TReadBudget::current();
  std::optional<TReadBudget> own;
  if (!budget) budget = &own.emplace();

  QByteArray stream;
  {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    if (file.size() > WorkbookLimits::MaxPartBytes) throw TAppError(BudgetMessages::TooLarge());
    const QByteArray data = file.readAll();
    if (data.size() != file.size()) return nullptr;
    stream = WorkbookStream(data, *budget);
  }
  return std::make_unique<TXlsWorkbook>(ReadBiffBook(stream, *budget));
}
