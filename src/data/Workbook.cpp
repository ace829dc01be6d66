#include "data/Workbook.h"

#include <QFile>
#include <QFileInfo>
#include <new>

#include "data/ReadBudget.h"
#include "data/WorkbookReaders.h"
#include "data/ZipPart.h"
#include "platform/AppError.h"

namespace {

// The format comes from the first bytes, whatever the file is called: schools rename files.
enum class TContainer { Zip, Ole2 };

QString Named(const QString& fileName, bool opening, const QString& reason) {
  const QString name = QFileInfo(fileName).fileName();
  // A reader that names the file itself is not repeated.
  if (reason.contains(QStringLiteral("«%1»").arg(name))) return reason;
  const QString what = opening ? QStringLiteral("Не вдалося відкрити файл «%1».") : QStringLiteral("Не вдалося прочитати файл «%1».");
  return what.arg(name) + u'\n' + reason;
}

// Runs a step of a reader and turns whatever it throws into the user's message naming the
// file: the reader's own Ukrainian reason, or what running out of memory means to the user.
template <class TStep>
auto Explained(const QString& fileName, bool opening, TStep&& step) -> decltype(step()) {
  try {
    return step();
  } catch (const TAppError& e) {
    throw TAppError(Named(fileName, opening, e.message()));
  } catch (const std::bad_alloc&) {
    throw TAppError(Named(fileName, opening, BudgetMessages::TooLarge()));
  } catch (const std::exception&) {
    throw TAppError(Named(fileName, opening, RefusalMessages::Damaged()));
  }
}

// What the file is, checked before anything reads it: a pipe or a device would make the
// reading wait forever, and a folder or an empty file deserves its own words.
TContainer ContainerOf(const QString& fileName) {
  const QFileInfo info(fileName);
  if (info.isDir()) throw TAppError(QStringLiteral("Це папка, а не файл."));
  if (!info.exists()) throw TAppError(QStringLiteral("Такого файлу немає."));
  if (!info.isFile()) throw TAppError(QStringLiteral("Це не звичайний файл, а пристрій чи канал."));
  if (info.size() == 0) throw TAppError(QStringLiteral("Файл порожній: у ньому немає жодного байта."));
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    if (!info.isReadable()) throw TAppError(QStringLiteral("Немає дозволу на читання цього файлу."));
    throw TAppError(QStringLiteral("Файл не вдається прочитати: можливо, його відкрито в іншій програмі."));
  }
  const QByteArray head = file.read(8);
  if (head.startsWith(QByteArrayLiteral("PK\x03\x04"))) return TContainer::Zip;
  if (head == QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return TContainer::Ole2;
  throw TAppError(RefusalMessages::NotAWorkbook());
}

std::unique_ptr<TWorkbook> OpenZipWorkbook(const QString& fileName, TReadBudget& budget) {
  auto zip = std::make_unique<TZipArchive>(fileName, budget);
  if (!zip->open()) throw TAppError(RefusalMessages::Damaged());
  if (zip->contains(QStringLiteral("content.xml")) && IsOdsMimeType(zip->readSmall(QStringLiteral("mimetype"), 256)))
    return OpenOdsWorkbook(std::move(zip));
  if (zip->contains(QStringLiteral("xl/workbook.xml")) || zip->contains(QStringLiteral("_rels/.rels")))
    return OpenXlsxWorkbook(std::move(zip));
  throw TAppError(RefusalMessages::NotAWorkbook());
}

// The reader with the budget of its import. Every read starts from what the opening left of
// the budget, so a second read of the same workbook is bounded as the first one was.
class TBudgetedWorkbook : public TWorkbook {
public:
  TBudgetedWorkbook(const QString& fileName, std::unique_ptr<TReadBudget> budget)
      : FFileName(fileName), FBudget(std::move(budget)) {}

  void open() {
    const TReadBudgetScope scope(*FBudget);
    FReader = Explained(FFileName, true, [&] {
      std::unique_ptr<TWorkbook> reader;
      switch (ContainerOf(FFileName)) {
        case TContainer::Zip:
          reader = OpenZipWorkbook(FFileName, *FBudget);
          break;
        case TContainer::Ole2:
          reader = OpenXlsWorkbook(FFileName);
          break;
      }
      if (!reader) throw TAppError(QStringLiteral("Файл не вдається прочитати."));
      return reader;
    });
    FAfterOpen = *FBudget;
  }

  TSheetGrid ReadSheetRange(int firstCol, int firstRow, int lastCol, int lastRow) override {
    *FBudget = FAfterOpen;
    const TReadBudgetScope scope(*FBudget);
    return Explained(FFileName, false, [&] { return FReader->ReadSheetRange(firstCol, firstRow, lastCol, lastRow); });
  }

private:
  QString FFileName;
  std::unique_ptr<TReadBudget> FBudget;  // outlives the reader, which charges it
  TReadBudget FAfterOpen;
  std::unique_ptr<TWorkbook> FReader;
};

}  // namespace

std::unique_ptr<TWorkbook> OpenWorkbook(const QString& fileName) {
  auto workbook = std::make_unique<TBudgetedWorkbook>(fileName, std::make_unique<TReadBudget>());
  workbook->open();
  return workbook;
}

namespace RefusalMessages {

QString NotAWorkbook() {
  return QStringLiteral(
      "Це не книга електронних таблиць. Імпортувати можна відомість у форматі .xlsx, .xls або .ods.");
}

QString Damaged() { return QStringLiteral("Файл пошкоджений, тож прочитати його не можна."); }

QString PasswordProtected() {
  return QStringLiteral("Книгу захищено паролем, тож прочитати її не можна. Відкрийте її в програмі, де її створено, "
                        "зніміть пароль і збережіть книгу ще раз.");
}

QString NoSheets() { return QStringLiteral("Файл пошкоджений: у книзі немає жодного аркуша."); }

QString OutsidePackage(const QString& target) {
  return QStringLiteral("Файл пошкоджений: посилання «%1» у ньому веде за межі книги.").arg(target.left(120));
}

}  // namespace RefusalMessages
