#include "data/Workbook.h"

#include <QFile>
#include <exception>

#include "data/WorkbookReaders.h"
#include "data/ZipPart.h"

namespace {

// The format comes from the first bytes, whatever the file is called: schools rename files.
enum class TContainer { Unknown, Zip, Ole2 };

TContainer ContainerOf(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return TContainer::Unknown;
  const QByteArray head = file.read(8);
  if (head.startsWith(QByteArrayLiteral("PK\x03\x04"))) return TContainer::Zip;
  if (head == QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return TContainer::Ole2;
  return TContainer::Unknown;
}

std::unique_ptr<TWorkbook> OpenZipWorkbook(const QString& fileName) {
  auto zip = std::make_unique<TZipArchive>(fileName);
  if (!zip->open()) return nullptr;
  if (zip->contains(QStringLiteral("content.xml")) && IsOdsMimeType(zip->readSmall(QStringLiteral("mimetype"), 256)))
    return OpenOdsWorkbook(std::move(zip));
  if (zip->contains(QStringLiteral("xl/workbook.xml")) || zip->contains(QStringLiteral("_rels/.rels")))
    return OpenXlsxWorkbook(std::move(zip));
  return nullptr;
}

}  // namespace

std::unique_ptr<TWorkbook> OpenWorkbook(const QString& fileName) {
  // Whatever goes wrong, the caller only learns that the workbook did not open.
  try {
    switch (ContainerOf(fileName)) {
      case TContainer::Zip:
        return OpenZipWorkbook(fileName);
      case TContainer::Ole2:
        return OpenXlsWorkbook(fileName);
      case TContainer::Unknown:
        return nullptr;
    }
  } catch (const std::exception&) {
  }
  return nullptr;
}
