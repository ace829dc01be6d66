#pragma once
#include <QString>
#include <functional>
#include <memory>

class QuaZip;
class TReadBudget;
class TXmlCursor;

// The inflated size past which one zip part counts as too large: the import's whole allowance
// of inflated bytes, unless a test lowers it for a while to check the bound without shipping
// a huge file. All parts together are bounded by the import's budget as well.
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
// compared without regard to letter case, as the packages define them. Every inflated byte
// is charged to the import's budget.
class TZipArchive {
public:
  TZipArchive(const QString& fileName, TReadBudget& budget);
  ~TZipArchive();

  // False when the file is not a zip we can read (no central directory, too many entries).
  bool open();
  bool contains(const QString& part);

  // Reads a small part whole (the "mimetype" of OpenDocument); empty when it is absent,
  // unreadable or longer than maxBytes.
  QByteArray readSmall(const QString& part, qint64 maxBytes);

  // Streams a part into `parse` through a bounded XML cursor. The part may inflate to
  // ZipPartLimit() bytes at most, counted as it inflates. `parse` may stop early.
  // Throws TAppError with the part's name when the part is missing, cannot be inflated,
  // grows past the limit or the budget, or is not well-formed XML.
  void parseXml(const QString& part, const std::function<void(TXmlCursor&)>& parse);

  TReadBudget& budget() { return FBudget; }

private:
  std::unique_ptr<QuaZip> FZip;
  TReadBudget& FBudget;
};
