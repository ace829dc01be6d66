#include "data/SheetLoad.h"

#include <QFileInfo>
#include <new>
#include <system_error>

#include "data/Workbook.h"
#include "platform/AppError.h"

namespace {

QString ShownName(const QString& fileName) {
  const QString name = QFileInfo(fileName).fileName();
  return name.isEmpty() ? fileName : name;
}

QString NotReadableMessage(const QString& fileName) {
  return QStringLiteral(
             "Не вдалося прочитати файл «%1»: це не книга електронних таблиць або файл пошкоджений. "
             "Імпортувати можна відомість у форматі .xlsx, .xls або .ods.")
      .arg(ShownName(fileName));
}

QString TooLargeMessage(const QString& fileName) {
  return QStringLiteral(
             "Файл «%1» завеликий: для його читання не вистачає пам'яті. Закрийте інші програми та "
             "спробуйте ще раз.")
      .arg(ShownName(fileName));
}

QString UnknownFailureMessage(const QString& fileName) {
  return QStringLiteral(
             "Не вдалося прочитати файл «%1»: під час читання сталася непередбачена помилка. Спробуйте "
             "ще раз; якщо не вийде, відкрийте файл у табличному редакторі та збережіть його ще раз.")
      .arg(ShownName(fileName));
}

// What is wrong with the sheet's content, told with the file's name. The two texts secretaries
// know from the earlier program stay word for word.
QString AboutSheet(const QString& fileName, const QString& reason) {
  if (reason == QStringLiteral("Data is clear") ||
      reason == QStringLiteral("Файл пошкоджений або має невірний формат"))
    return reason;
  return QStringLiteral("Не вдалося імпортувати відомість «%1».\n").arg(ShownName(fileName)) + reason;
}

void Fail(TSheetLoadResult& result, const QString& message) {
  result = TSheetLoadResult();
  result.error = message;
}

}  // namespace

void ReadPupilRows(const TSheetGrid& grid, TSheetLoadResult& result, const TStopCheck& stop) {
  const TSheetStructure& sheet = result.sheet;
  result.pupils.clear();
  result.pupils.resize(sheet.pupilCount);
  result.rowsRead = 0;
  for (int i = 0; i < sheet.pupilCount; ++i) {
    if (stop()) break;
    TRowNotes notes;
    result.pupils[i] = ReadPupilRow(grid, 4 + i, sheet, notes);
    if (notes.missingGender) result.withoutGender << result.pupils[i].FIO;
    result.tooManySubjects = result.tooManySubjects || notes.tooManySubjects;
    result.rowsRead = i + 1;
  }
  result.outcome =
      result.rowsRead == 0 && sheet.pupilCount > 0 ? TSheetLoadResult::Stopped : TSheetLoadResult::Loaded;
}

TSheetLoadResult LoadSheet(const QString& fileName, const TStopCheck& stop) {
  TSheetLoadResult result;
  try {
    TSheetGrid grid;
    {
      std::unique_ptr<TWorkbook> book = OpenWorkbook(fileName);
      if (!book) {
        result.error = NotReadableMessage(fileName);
        return result;
      }
      if (stop()) {
        result.outcome = TSheetLoadResult::Stopped;
        return result;
      }
      grid = book->ReadSheetRange(1, 1, 0, 0);
    }  // the workbook's parts are let go before the rows are built
    // A stop pressed while the grid was read ends the import before anything is replaced.
    if (stop()) {
      result.outcome = TSheetLoadResult::Stopped;
      return result;
    }
    // The whole structure is checked before anything is replaced, so a sheet that is not
    // an evaluation sheet leaves the previous graduates in place.
    try {
      result.sheet = ReadSheetStructure(grid);
      if (result.sheet.pupilCount == 0) throw TAppError(NoPupilsMessage());
      ReadPupilRows(grid, result, stop);
    } catch (const TAppError& e) {
      throw TAppError(AboutSheet(fileName, e.message()));
    }
  } catch (const TAppError& e) {
    Fail(result, e.message());
  } catch (const std::bad_alloc&) {
    Fail(result, TooLargeMessage(fileName));
  } catch (...) {
    // Whatever a library says is not for the user: it would reach them untranslated.
    Fail(result, UnknownFailureMessage(fileName));
  }
  return result;
}

TSheetLoad::~TSheetLoad() {
  requestStop();
  wait();
}

void TSheetLoad::start(const QString& fileName, std::function<void()> done,
                       std::optional<TSheetCheckInput> checkOptions) {
  FCheckOptions = std::move(checkOptions);
  try {
    FThread = std::thread([this, fileName, done] { run(fileName, done); });
  } catch (const std::system_error&) {
    run(fileName, done);  // no thread to be had: read here, the window waits
  }
}

void TSheetLoad::run(const QString& fileName, const std::function<void()>& done) {
  FResult = LoadSheet(fileName, [this] { return FStop.load(); });
  check();
  FFinished.store(true, std::memory_order_release);
  if (done) done();
}

void TSheetLoad::check() {
  if (!FCheckOptions || FResult.outcome != TSheetLoadResult::Loaded || FStop) return;
  try {
    TSheetCheckInput in = SheetCheckInputFor(FResult.sheet, FResult.pupils, FResult.rowsRead, *FCheckOptions);
    if (FResult.sheet.classNumber == 9) in.currentClass = cn9;  // as the import sets the class
    FResult.problems = CheckSheet(in);
    FResult.checkedWith = std::move(in);
    FResult.checked = true;
  } catch (const std::bad_alloc&) {
    // Left to the window, which checks what it lists.
    FResult.problems.clear();
  }
}

void TSheetLoad::wait() {
  if (FThread.joinable()) FThread.join();
}

TSheetLoadResult TSheetLoad::takeResult() {
  wait();
  return std::move(FResult);
}
