#pragma once
#include <QString>
#include <memory>

#include "data/Workbook.h"

class TZipArchive;

// The readers behind OpenWorkbook, one per format; the factory picks one by the file's
// content. Each returns null when the workbook cannot be opened and may throw TAppError on
// the way (the factory turns that into null as well).
std::unique_ptr<TWorkbook> OpenXlsxWorkbook(std::unique_ptr<TZipArchive> zip);
std::unique_ptr<TWorkbook> OpenOdsWorkbook(std::unique_ptr<TZipArchive> zip);
std::unique_ptr<TWorkbook> OpenXlsWorkbook(const QString& fileName);

// The MIME type an OpenDocument package names in its "mimetype" part when it is a
// spreadsheet or a spreadsheet template; empty when the package is no spreadsheet.
bool IsOdsMimeType(const QByteArray& mimeType);
