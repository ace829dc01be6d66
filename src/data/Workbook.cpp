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

// The format as far as it is known: from the content once a reader has recognised it, from
// the name before that.
enum class TFormat { Unknown, Xlsx, Xls, Ods };

TFormat FormatByName(const QString& fileName) {
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  if (suffix == u"xlsx" || suffix == u"xlsm" || suffix == u"xltx") return TFormat::Xlsx;
  if (suffix == u"xls" || suffix == u"xlt") return TFormat::Xls;
  if (suffix == u"ods" || suffix == u"ots") return TFormat::Ods;
  return TFormat::Unknown;
}

// The file type as the "Save as" dialogs of the spreadsheet programs name it.
QString SaveAsType(TFormat format) {
  switch (format) {
    case TFormat::Xlsx:
      return QStringLiteral("«Книга Excel (*.xlsx)»");
    case TFormat::Xls:
      return QStringLiteral("«Книга Excel 97-2003 (*.xls)»");
    case TFormat::Ods:
      return QStringLiteral("«Електронна таблиця ODF (.ods)»");
    case TFormat::Unknown:
      break;
  }
  return {};
}

// The advice to save the file again says in which format, when the format is known.
QString FittedAdvice(const QString& reason, TFormat format) {
  const QString resave = RefusalMessages::Resave();
  if (format == TFormat::Unknown || !reason.endsWith(resave)) return reason;
  return reason.chopped(1) + QStringLiteral(" як ") + SaveAsType(format) + u'.';
}

QString Named(const QString& fileName, bool opening, const QString& reason, TFormat format) {
  const QString name = QFileInfo(fileName).fileName();
  const QString explained = FittedAdvice(reason, format);
  // A reader that names the file itself is not repeated.
  if (explained.contains(QStringLiteral("«%1»").arg(name))) return explained;
  const QString what = opening ? QStringLiteral("Не вдалося відкрити файл «%1».") : QStringLiteral("Не вдалося прочитати файл «%1».");
  return what.arg(name) + u'\n' + explained;
}

// Runs a step of a reader and turns whatever it throws into the user's message naming the
// file: the reader's own Ukrainian reason, or what running out of memory means to the user.
// The format is read when the step fails, so what the step has learnt of it counts.
template <class TStep>
auto Explained(const QString& fileName, bool opening, const TFormat& format, TStep&& step)
    -> decltype(step()) {
  try {
    return step();
  } catch (const TAppError& e) {
    throw TAppError(Named(fileName, opening, e.message(), format));
  } catch (const std::bad_alloc&) {
    throw TAppError(Named(fileName, opening, BudgetMessages::TooLarge(), format));
  } catch (const std::exception&) {
    throw TAppError(Named(fileName, opening, RefusalMessages::Damaged(), format));
  }
}

// What the file is, checked before anything reads it: a pipe or a device would make the
// reading wait forever, and a folder or an empty file deserves its own words.
TContainer ContainerOf(const QString& fileName) {
  const QFileInfo info(fileName);
  if (info.isDir()) throw TAppError(QStringLiteral("Це папка, а не файл. Виберіть сам файл відомості."));
  if (!info.exists())
    throw TAppError(
        QStringLiteral("Такого файлу немає: можливо, його перейменовано, переміщено або видалено. Виберіть "
                       "відомість ще раз."));
  if (!info.isFile())
    throw TAppError(QStringLiteral("Це не звичайний файл, а пристрій чи канал. Виберіть файл відомості."));
  if (info.size() == 0)
    throw TAppError(
        QStringLiteral("Файл порожній: у ньому немає жодного байта. Можливо, його скопійовано не до "
                       "кінця; візьміть відомість ще раз там, де її збережено."));
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    if (!info.isReadable())
      throw TAppError(
          QStringLiteral("Немає дозволу на читання цього файлу. Попросіть дозволу в того, хто "
                         "налаштовує цей комп'ютер, або збережіть відомість ще раз у своїй папці."));
    throw TAppError(
        QStringLiteral("Файл не вдається прочитати: можливо, його відкрито в іншій програмі. Закрийте "
                       "його там і спробуйте ще раз."));
  }
  const QByteArray head = file.read(8);
  if (head.startsWith(QByteArrayLiteral("PK\x03\x04"))) return TContainer::Zip;
  if (head == QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return TContainer::Ole2;
  throw TAppError(RefusalMessages::NotAWorkbook());
}

std::unique_ptr<TWorkbook> OpenZipWorkbook(const QString& fileName, TReadBudget& budget, TFormat& format) {
  auto zip = std::make_unique<TZipArchive>(fileName, budget);
  if (!zip->open()) throw TAppError(RefusalMessages::Damaged());
  if (zip->contains(QStringLiteral("content.xml")) &&
      IsOdsMimeType(zip->readSmall(QStringLiteral("mimetype"), 256))) {
    format = TFormat::Ods;
    return OpenOdsWorkbook(std::move(zip));
  }
  if (zip->contains(QStringLiteral("xl/workbook.xml")) || zip->contains(QStringLiteral("_rels/.rels"))) {
    format = TFormat::Xlsx;
    return OpenXlsxWorkbook(std::move(zip));
  }
  throw TAppError(RefusalMessages::NotAWorkbook());
}

// The reader with the budget of its import. Every read starts from what the opening left of
// the budget, so a second read of the same workbook is bounded as the first one was.
class TBudgetedWorkbook : public TWorkbook {
public:
 TBudgetedWorkbook(const QString& fileName, std::unique_ptr<TReadBudget> budget)
     : FFileName(fileName), FBudget(std::move(budget)), FFormat(FormatByName(fileName)) {}

 void open() {
   const TReadBudgetScope scope(*FBudget);
   FReader = Explained(FFileName, true, FFormat, [&] {
     std::unique_ptr<TWorkbook> reader;
     switch (ContainerOf(FFileName)) {
       case TContainer::Zip:
         reader = OpenZipWorkbook(FFileName, *FBudget, FFormat);
         break;
       case TContainer::Ole2:
         FFormat = TFormat::Xls;
         reader = OpenXlsWorkbook(FFileName);
         break;
     }
     if (!reader) throw TAppError(QStringLiteral("Файл не вдається прочитати. ") + RefusalMessages::Resave());
     return reader;
   });
   FAfterOpen = *FBudget;
  }

  TSheetGrid ReadSheetRange(int firstCol, int firstRow, int lastCol, int lastRow) override {
    *FBudget = FAfterOpen;
    const TReadBudgetScope scope(*FBudget);
    return Explained(FFileName, false, FFormat,
                     [&] { return FReader->ReadSheetRange(firstCol, firstRow, lastCol, lastRow); });
  }

private:
  QString FFileName;
  std::unique_ptr<TReadBudget> FBudget;  // outlives the reader, which charges it
  TReadBudget FAfterOpen;
  TFormat FFormat;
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

QString Resave() { return QStringLiteral("Відкрийте його в табличному редакторі та збережіть ще раз."); }

QString Damaged() { return QStringLiteral("Файл пошкоджений. ") + Resave(); }

QString PasswordProtected() {
  return QStringLiteral(
      "Книгу захищено паролем, тож прочитати її не можна. Відкрийте її в табличному редакторі, "
      "зніміть пароль і збережіть книгу ще раз.");
}

QString NoSheets() { return QStringLiteral("Файл пошкоджений: у книзі немає жодного аркуша. ") + Resave(); }

QString OutsidePackage(const QString& target) {
  qCDebug(lcWorkbook) << "reference outside the package:" << target.left(120);
  return QStringLiteral(
             "Файл пошкоджений або змінений чужою програмою: він посилається на дані поза самим файлом. ") +
         Resave();
}

}  // namespace RefusalMessages
