#pragma once
#include <QString>
#include <memory>

#include "data/Workbook.h"

class TZipArchive;

// The readers behind OpenWorkbook, one per format; the factory picks one by the file's
// content. Each throws TAppError with a Ukrainian reason (below, or a damaged part, or a
// bound of the import's budget) when the workbook cannot be opened; the factory adds the
// file's name. OpenXlsWorkbook may also return null, which the factory explains itself.
// The zip readers charge the budget their archive carries; a reader that is given none
// finds it as TReadBudget::current().
std::unique_ptr<TWorkbook> OpenXlsxWorkbook(std::unique_ptr<TZipArchive> zip);
std::unique_ptr<TWorkbook> OpenOdsWorkbook(std::unique_ptr<TZipArchive> zip);
std::unique_ptr<TWorkbook> OpenXlsWorkbook(const QString& fileName);

// The MIME type an OpenDocument package names in its "mimetype" part when it is a
// spreadsheet or a spreadsheet template; empty when the package is no spreadsheet.
bool IsOdsMimeType(const QByteArray& mimeType);

// Why a file cannot be opened, as the user reads it (the file's name is added by OpenWorkbook).
namespace RefusalMessages {
QString NotAWorkbook();
// The closing advice of a damaged file; OpenWorkbook adds the format to save in, once known.
QString Resave();
QString Damaged();
QString PasswordProtected();
QString NoSheets();
// A reference inside the package that leads out of it ("../../etc/passwd", "file:///...").
QString OutsidePackage(const QString& target);
}  // namespace RefusalMessages
