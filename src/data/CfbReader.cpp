#include "data/CfbReader.h"

#include <QtEndian>
#include <cstring>

#include "data/BiffRecords.h"

namespace {

constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FreeSector = 0xFFFFFFFF;
constexpr quint32 NoEntry = 0xFFFFFFFF;
constexpr int MiniSectorSize = 64;
constexpr int HeaderFatEntries = 109;

using Biff::U16;
using Biff::U32;
quint64 U64(const QByteArray& d, qsizetype at) { return qFromLittleEndian<quint64>(d.constData() + at); }

}  // namespace

bool TCfbReader::open(const QByteArray& file) {
  static const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  FFile = file;
  FFat.clear();
  FEntries.clear();
  if (file.size() < 512 || std::memcmp(file.constData(), signature, 8) != 0) return false;
  if (U16(file, 0x1C) != 0xFFFE) return false;
  const int shift = U16(file, 0x1E);
  if ((shift != 9 && shift != 12) || U16(file, 0x20) != 6) return false;
  FSectorSize = 1 << shift;
  if (file.size() <= FSectorSize) return false;
  FSectorCount = quint32((file.size() - FSectorSize + FSectorSize - 1) / FSectorSize);
  const quint32 fatCount = U32(file, 0x2C);
  const quint32 firstDirectory = U32(file, 0x30);
  FMiniCutoff = U32(file, 0x38);
  FFirstMiniFat = U32(file, 0x3C);
  quint32 difat = U32(file, 0x44);
  if (fatCount == 0 || fatCount > FSectorCount) return false;

  // Where the FAT lies: the first 109 sectors are named in the header, the rest in a chain
  // of DIFAT sectors.
  QList<quint32> fatSectors;
  for (int i = 0; i < HeaderFatEntries && quint32(fatSectors.size()) < fatCount; ++i) {
    const quint32 id = U32(file, 0x4C + 4 * i);
    if (id != FreeSector) fatSectors.append(id);
  }
  const int perDifat = FSectorSize / 4 - 1;
  for (quint32 steps = 0; quint32(fatSectors.size()) < fatCount && difat != EndOfChain && difat != FreeSector;) {
    const qint64 at = (qint64(difat) + 1) * FSectorSize;
    if (difat >= FSectorCount || ++steps > FSectorCount || at + FSectorSize > file.size()) return false;
    for (int i = 0; i < perDifat && quint32(fatSectors.size()) < fatCount; ++i) {
      const quint32 id = U32(file, at + 4 * i);
      if (id != FreeSector) fatSectors.append(id);
    }
    difat = U32(file, at + 4 * perDifat);
  }
  if (quint32(fatSectors.size()) < fatCount) return false;

  // Entries past the sectors the file holds could only point outside it: do not read them.
  for (quint32 id : fatSectors) {
    const qint64 at = (qint64(id) + 1) * FSectorSize;
    if (id >= FSectorCount || at + FSectorSize > file.size()) return false;
    for (int i = 0; i < FSectorSize / 4 && quint32(FFat.size()) < FSectorCount; ++i) FFat.append(U32(file, at + 4 * i));
    if (quint32(FFat.size()) >= FSectorCount) break;
  }

  QList<quint32> directory;
  if (!chain(FFat, firstDirectory, -1, &directory) || directory.isEmpty()) return false;
  for (quint32 sector : directory) {
    const qint64 at = (qint64(sector) + 1) * FSectorSize;
    if (at + FSectorSize > file.size()) return false;
    for (int e = 0; e < FSectorSize / 128; ++e) {
      const qint64 p = at + 128 * e;
      TEntry entry;
      // A name longer than its 64-byte field is damage (FreeXL would read past the entry).
      const int nameBytes = U16(file, p + 0x40);
      if (nameBytes > 64) return false;
      if (nameBytes >= 2 && nameBytes % 2 == 0)
        entry.name = QString::fromUtf16(reinterpret_cast<const char16_t*>(file.constData() + p), nameBytes / 2 - 1);
      entry.type = quint8(file[p + 0x42]);
      entry.left = U32(file, p + 0x44);
      entry.right = U32(file, p + 0x48);
      entry.child = U32(file, p + 0x4C);
      entry.start = U32(file, p + 0x74);
      // Version 3 files may leave garbage in the high half of the size.
      entry.size = shift == 9 ? U32(file, p + 0x78) : U64(file, p + 0x78);
      FEntries.append(entry);
    }
  }
  return FEntries.first().type == 5;
}

// Follows a chain of sectors from `start` until its end, or until `want` sectors are had
// (want < 0: the whole chain). A chain longer than the table must loop, so it fails.
bool TCfbReader::chain(const QList<quint32>& table, quint32 start, qsizetype want, QList<quint32>* out) const {
  out->clear();
  quint32 s = start;
  while (s != EndOfChain && (want < 0 || out->size() < want)) {
    if (s >= quint32(table.size()) || out->size() >= table.size()) return false;
    out->append(s);
    s = table[s];
  }
  return want < 0 || out->size() == want;
}

QByteArray TCfbReader::readRegular(quint32 start, quint64 size) const {
  if (size > quint64(FFile.size())) return {};
  QList<quint32> sectors;
  if (!chain(FFat, start, qsizetype((size + FSectorSize - 1) / FSectorSize), &sectors)) return {};
  QByteArray data;
  data.reserve(qsizetype(size));
  for (quint32 sector : sectors) {
    const qint64 at = (qint64(sector) + 1) * FSectorSize;
    if (at >= FFile.size()) return {};
    data.append(FFile.constData() + at, qsizetype(std::min<qint64>(FSectorSize, FFile.size() - at)));
  }
  if (quint64(data.size()) < size) return {};
  data.truncate(qsizetype(size));
  return data;
}

int TCfbReader::findRootStream(const QString& name) const {
  if (FEntries.isEmpty()) return -1;
  // The root's children form a tree through left and right siblings; walk it without
  // recursion and visit every entry once at most.
  QList<bool> seen(FEntries.size(), false);
  QList<quint32> pending{FEntries.first().child};
  while (!pending.isEmpty()) {
    const quint32 i = pending.takeLast();
    if (i == NoEntry || i >= quint32(FEntries.size()) || seen[i]) continue;
    seen[i] = true;
    const TEntry& entry = FEntries[i];
    if (entry.type == 2 && entry.name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    pending.append(entry.left);
    pending.append(entry.right);
  }
  return -1;
}

int TCfbReader::findInFirstSector(const QStringList& names) const {
  for (int i = 0; i < FSectorSize / 128 && i < FEntries.size(); ++i)
    if (names.contains(FEntries[i].name)) return i;
  return -1;
}

std::optional<QByteArray> TCfbReader::stream(int index, qint64 maxBytes) const {
  if (index < 0 || index >= FEntries.size()) return std::nullopt;
  const TEntry* entry = &FEntries[index];
  if (entry->type != 2 || entry->size > quint64(maxBytes)) return std::nullopt;
  if (entry->size == 0) return QByteArray();

  if (entry->size >= FMiniCutoff) {
    QByteArray data = readRegular(entry->start, entry->size);
    if (quint64(data.size()) != entry->size) return std::nullopt;
    return data;
  }

  // Small streams live in 64-byte pieces inside the root's mini stream.
  const TEntry& root = FEntries.first();
  const QByteArray mini = readRegular(root.start, root.size);
  if (quint64(mini.size()) != root.size) return std::nullopt;
  QList<quint32> miniFatSectors;
  if (!chain(FFat, FFirstMiniFat, -1, &miniFatSectors)) return std::nullopt;
  QList<quint32> miniFat;
  for (quint32 sector : miniFatSectors) {
    const qint64 at = (qint64(sector) + 1) * FSectorSize;
    if (at + FSectorSize > FFile.size()) return std::nullopt;
    for (int i = 0; i < FSectorSize / 4; ++i) miniFat.append(U32(FFile, at + 4 * i));
  }
  QList<quint32> pieces;
  if (!chain(miniFat, entry->start, qsizetype((entry->size + MiniSectorSize - 1) / MiniSectorSize), &pieces))
    return std::nullopt;
  QByteArray data;
  for (quint32 piece : pieces) {
    const qint64 at = qint64(piece) * MiniSectorSize;
    if (at >= mini.size()) return std::nullopt;
    data.append(mini.constData() + at, qsizetype(std::min<qint64>(MiniSectorSize, mini.size() - at)));
  }
  if (quint64(data.size()) < entry->size) return std::nullopt;
  data.truncate(qsizetype(entry->size));
  return data;
}
