#include "data/ZipPart.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <atomic>

#include "data/ReadBudget.h"
#include "data/Workbook.h"
#include "data/WorkbookCells.h"
#include "data/XmlCursor.h"
#include "platform/AppError.h"

namespace {

// One part may take the whole budget of inflated bytes, no more.
std::atomic<qint64> PartLimit{TReadBudget::DefaultLimits().bytes};

// More entries than any workbook has; a central directory claiming more is not worth walking.
constexpr int MaxEntries = 10000;

// Hands the XML cursor the inflated bytes of one part, counting them: the header's
// uncompressed size is whatever the file says, so only the count is trusted.
class TInflatedSource : public TXmlSource {
public:
  TInflatedSource(QuaZipFile& file, const QString& part, qint64 limit, TReadBudget& budget)
      : FFile(file), FEntryName(part), FLimit(limit), FBudget(budget) {}

  qint64 read(char* data, qint64 maxSize) override {
    // Ask for one byte past the limit so that a part of exactly the limit still passes.
    const qint64 want = std::min(maxSize, FLimit - FCount + 1);
    const qint64 got = FFile.read(data, want);
    if (got < 0) throw TAppError(WorkbookMessages::Damaged(FEntryName));
    FCount += got;
    if (FCount > FLimit) throw TReadLimitError(WorkbookMessages::PartTooLarge(FEntryName, FLimit));
    FBudget.chargeBytes(got);
    return got;
  }

private:
  QuaZipFile& FFile;
  QString FEntryName;
  qint64 FLimit;
  TReadBudget& FBudget;
  qint64 FCount = 0;
};

}  // namespace

qint64 ZipPartLimit() { return PartLimit.load(); }

TZipPartLimitOverride::TZipPartLimitOverride(qint64 limit) : FPrevious(PartLimit.exchange(limit)) {}

TZipPartLimitOverride::~TZipPartLimitOverride() { PartLimit.store(FPrevious); }

TZipArchive::TZipArchive(const QString& fileName, TReadBudget& budget)
    : FZip(std::make_unique<QuaZip>(fileName)), FBudget(budget) {}

TZipArchive::~TZipArchive() = default;

bool TZipArchive::open() {
  if (!FZip->open(QuaZip::mdUnzip)) return false;
  const int entries = FZip->getEntriesCount();
  return entries > 0 && entries <= MaxEntries;
}

bool TZipArchive::contains(const QString& part) { return FZip->setCurrentFile(part, QuaZip::csInsensitive); }

QByteArray TZipArchive::readSmall(const QString& part, qint64 maxBytes) {
  if (!contains(part)) return {};
  QuaZipFile file(FZip.get());
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray data = file.read(maxBytes + 1);
  FBudget.chargeBytes(data.size());
  if (file.getZipError() != UNZ_OK || data.size() > maxBytes) return {};
  return data;
}

void TZipArchive::parseXml(const QString& part, const std::function<void(TXmlCursor&)>& parse) {
  if (!contains(part)) throw TAppError(WorkbookMessages::Damaged(part));
  // The name as the package spells it, for the messages.
  const QString name = FZip->getCurrentFileName();
  QuaZipFile file(FZip.get());
  if (!file.open(QIODevice::ReadOnly)) throw TAppError(WorkbookMessages::Damaged(name));
  TInflatedSource source(file, name, ZipPartLimit(), FBudget);
  TXmlCursor xml(source, FBudget, name);
  parse(xml);
}
