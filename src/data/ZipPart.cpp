#include "data/ZipPart.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QIODevice>
#include <atomic>

#include "data/Workbook.h"
#include "data/WorkbookCells.h"
#include "platform/AppError.h"

namespace {

std::atomic<qint64> PartLimit{WorkbookLimits::MaxPartBytes};

// More entries than any workbook has; a central directory claiming more is not worth walking.
constexpr int MaxEntries = 10000;

// Hands the XML reader the inflated bytes of one part, counting them: the header's
// uncompressed size is whatever the file says, so only the count is trusted.
class TBoundedPartDevice : public QIODevice {
public:
  TBoundedPartDevice(QuaZipFile* file, qint64 limit) : FFile(file), FLimit(limit) { open(QIODevice::ReadOnly); }
  bool isSequential() const override { return true; }
  bool limitExceeded() const { return FExceeded; }
  bool readFailed() const { return FFailed; }

protected:
  qint64 readData(char* data, qint64 maxSize) override {
    if (FExceeded || FFailed) return -1;
    // Ask for one byte past the limit so that a part of exactly the limit still passes.
    const qint64 want = std::min(maxSize, FLimit - FCount + 1);
    const qint64 got = FFile->read(data, want);
    if (got < 0) {
      FFailed = true;
      return -1;
    }
    FCount += got;
    if (FCount > FLimit) {
      FExceeded = true;
      return -1;
    }
    return got;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

private:
  QuaZipFile* FFile;
  qint64 FLimit;
  qint64 FCount = 0;
  bool FExceeded = false;
  bool FFailed = false;
};

}  // namespace

qint64 ZipPartLimit() { return PartLimit.load(); }

TZipPartLimitOverride::TZipPartLimitOverride(qint64 limit) : FPrevious(PartLimit.exchange(limit)) {}

TZipPartLimitOverride::~TZipPartLimitOverride() { PartLimit.store(FPrevious); }

TZipArchive::TZipArchive(const QString& fileName) : FZip(std::make_unique<QuaZip>(fileName)) {}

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
  if (file.getZipError() != UNZ_OK || data.size() > maxBytes) return {};
  return data;
}

void TZipArchive::parseXml(const QString& part, const std::function<void(QXmlStreamReader&)>& parse) {
  if (!contains(part)) throw TAppError(WorkbookMessages::Damaged(part));
  QuaZipFile file(FZip.get());
  if (!file.open(QIODevice::ReadOnly)) throw TAppError(WorkbookMessages::Damaged(part));
  const qint64 limit = ZipPartLimit();
  TBoundedPartDevice device(&file, limit);
  QXmlStreamReader xml(&device);
  parse(xml);
  if (device.limitExceeded()) throw TAppError(WorkbookMessages::PartTooLarge(part, limit));
  if (device.readFailed()) throw TAppError(WorkbookMessages::Damaged(part));
  if (xml.hasError()) throw TAppError(WorkbookMessages::Damaged(part, xml.lineNumber()));
}
