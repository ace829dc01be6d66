#pragma once
#include <QString>
#include <QXmlStreamReader>
#include <functional>
#include <memory>

class QuaZip;

// The inflated size past which a zip part counts as damaged: WorkbookLimits::MaxPartBytes,
// unless a test lowers it for a while to check the bound without shipping a huge file.
qint64 ZipPartLimit();
class TZipPartLimitOverride {
public:
  explicit TZipPartLimitOverride(qint64 limit);
  ~TZipPartLimitOverride();
  TZipPartLimitOverride(const TZipPartLimitOverride&) = delete;
  TZipPartLimitOverride& operator=(const TZipPartLimitOverride&) = delete;

private:
  qint64 FPrevious;
};

// A zip container (xlsx, ods) opened for reading its parts one at a time. Part names are
// compared without regard to letter case, as the packages define them.
class TZipArchive {
public:
  explicit TZipArchive(const QString& fileName);
  ~TZipArchive();

  // False when the file is not a zip we can read (no central directory, too many entries).
  bool open();
  bool contains(const QString& part);

  // Reads a small part whole (the "mimetype" of OpenDocument); empty when it is absent,
  // unreadable or longer than maxBytes.
  QByteArray readSmall(const QString& part, qint64 maxBytes);

  // Streams a part into `parse` through an XML reader. The part may inflate to ZipPartLimit()
  // bytes at most, counted as it inflates. `parse` may stop early or raise errors on the reader.
  // Throws TAppError with the part's name when the part is missing, cannot be inflated,
  // grows past the limit or is not well-formed XML.
  void parseXml(const QString& part, const std::function<void(QXmlStreamReader&)>& parse);

private:
  std::unique_ptr<QuaZip> FZip;
};
