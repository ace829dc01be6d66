#include "data/CfbReader.h"

#include <QtEndian>
#include <cstring>

#include "data/BiffRecords.h"

namespace {

constexpr quint32 MaxRegularSector = 0xFFFFFFFA;  // sector numbers above this are markers
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 NoEntry = 0xFFFFFFFF;
constexpr int MiniSectorSize = 64;
constexpr quint64 MiniStreamCutoff = 4096;  // the only cut-off the format allows
constexpr int HeaderFatEntries = 109;
constexpr int EntrySize = 128;

using Biff::U16;
using Biff::U32;
quint64 U64(const QByteArray& d, qsizetype at) { return qFromLittleEndian<quint64>(d.constData() + at); }

qsizetype SectorsFor(quint64 size, int sectorSize) { return qsizetype((size + sectorSize - 1) / sectorSize); }

}  // namespace

bool TCfbReader::sectorInFile(quint32 sector) const {
  return sector < FSectorCount && (qint64(sector) + 2) * FSectorSize <= FFile.size();
}

bool TCfbReader::open(const QByteArray& file) {
  static const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  FFile = file;
  FFat.clear();
  FEntries.clear();
  if (file.size() < 512 || std::memcmp(file.constData(), signature, 8) != 0) return false;
  if (U16(file, 0x1C) != 0xFFFE || U16(file, 0x20) != 6) return false;
  // Version 3 has 512-byte sectors, version 4 sectors of 4096 bytes; nothing else exists.
  const int major = U16(file, 0x1A);
  const int shift = U16(file, 0x1E);
  if (!((major == 3 && shift == 9) || (major == 4 && shift == 12))) return false;
  FSectorSize = 1 << shift;
  if (file.size() <= FSectorSize) return false;
  FSectorCount = quint32((file.size() - FSectorSize + FSectorSize - 1) / FSectorSize);
  const quint32 fatCount = U32(file, 0x2C);
  const quint32 firstDirectory = U32(file, 0x30);
  if (U32(file, 0x38) != MiniStreamCutoff) return false;
  FFirstMiniFat = U32(file, 0x3C);
  FMiniFatCount = U32(file, 0x40);
  quint32 difat = U32(file, 0x44);
  const quint32 difatCount = U32(file, 0x48);
  // Every FAT sector is a sector of the file: a larger count is a lie, however it chains.
  if (fatCount == 0 || fatCount > FSectorCount) return false;
  FClaimed = QBitArray(qsizetype(FSectorCount));

  // Where the FAT lies: the first 109 sectors are named in the header, the rest in a chain
  // of exactly as many DIFAT sectors as they need, each naming 127 (1023) FAT sectors and
  // the next DIFAT sector.
  const quint32 perDifat = quint32(FSectorSize / 4 - 1);
  const quint32 beyondHeader = fatCount > HeaderFatEntries ? fatCount - HeaderFatEntries : 0;
  if (difatCount != (beyondHeader + perDifat - 1) / perDifat) return false;
  QList<quint32> fatSectors;
  for (quint32 i = 0; i < fatCount && i < HeaderFatEntries; ++i) fatSectors.append(U32(file, 0x4C + 4 * i));
  for (quint32 d = 0; d < difatCount; ++d) {
    if (!sectorInFile(difat) || FClaimed.testBit(difat)) return false;  // outside, or a loop
    FClaimed.setBit(difat);
    const qint64 at = (qint64(difat) + 1) * FSectorSize;
    for (quint32 i = 0; i < perDifat && quint32(fatSectors.size()) < fatCount; ++i)
      fatSectors.append(U32(file, at + 4 * i));
    difat = U32(file, at + 4 * perDifat);
  }

  // Entries past the sectors the file holds could only point outside it: they are not kept.
  for (quint32 id : fatSectors) {
    if (!sectorInFile(id) || FClaimed.testBit(id)) return false;
    FClaimed.setBit(id);
    const qint64 at = (qint64(id) + 1) * FSectorSize;
    for (int i = 0; i < FSectorSize / 4 && quint32(FFat.size()) < FSectorCount; ++i)
      FFat.append(U32(file, at + 4 * i));
  }

  QList<quint32> directory;
  if (!chain(FFat, firstDirectory, -1, &FClaimed, &directory) || directory.isEmpty()) return false;
  for (quint32 sector : directory) {
    if (!sectorInFile(sector)) return false;
    const qint64 at = (qint64(sector) + 1) * FSectorSize;
    for (int e = 0; e < FSectorSize / EntrySize; ++e) {
      const qint64 p = at + EntrySize * e;
      TEntry entry;
      entry.type = quint8(file[p + 0x42]);
      if (entry.type != 1 && entry.type != 2 && entry.type != 5) {
        if (entry.type != 0) return false;
        FEntries.append(TEntry());  // unused: nothing in it is read
        continue;
      }
      const int nameBytes = U16(file, p + 0x40);
      if (nameBytes > 64 || nameBytes % 2 != 0) return false;
      if (nameBytes >= 2)
        entry.name =
            QString::fromUtf16(reinterpret_cast<const char16_t*>(file.constData() + p), nameBytes / 2 - 1);
      entry.left = U32(file, p + 0x44);
      entry.right = U32(file, p + 0x48);
      entry.child = U32(file, p + 0x4C);
      entry.start = U32(file, p + 0x74);
      // Version 3 files may leave garbage in the high half of the size.
      entry.size = major == 3 ? U32(file, p + 0x78) : U64(file, p + 0x78);
      FEntries.append(entry);
    }
  }
  return FEntries.first().type == 5;
}

// Follows a chain of sectors from `start` to its end of chain. With length >= 0 the chain
// must hold exactly that many sectors. A sector met twice (a loop) or already claimed by
// another chain, a number past the table or a marker inside the chain is damage; so the walk
// takes at most one step per entry of the table.
bool TCfbReader::chain(const QList<quint32>& table, quint32 start, qsizetype length, QBitArray* claimed,
                       QList<quint32>* out) const {
  out->clear();
  quint32 s = start;
  while (s != EndOfChain) {
    if (s > MaxRegularSector || s >= quint32(table.size()) || claimed->testBit(s)) return false;
    if (length >= 0 && out->size() >= length) return false;
    claimed->setBit(s);
    out->append(s);
    s = table[s];
  }
  return length < 0 || out->size() == length;
}

std::optional<QByteArray> TCfbReader::readSectors(const QList<quint32>& sectors, quint64 size) const {
  QByteArray data;
  data.reserve(qsizetype(size));
  for (quint32 sector : sectors) {
    const qint64 at = (qint64(sector) + 1) * FSectorSize;
    const qint64 want = std::min<qint64>(FSectorSize, qint64(size) - data.size());
    if (at + want > FFile.size()) return std::nullopt;  // the stream's bytes are not all in the file
    data.append(FFile.constData() + at, qsizetype(want));
  }
  if (quint64(data.size()) != size) return std::nullopt;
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

std::optional<QByteArray> TCfbReader::stream(int index) const {
  if (index <= 0 || index >= FEntries.size()) return std::nullopt;
  const TEntry& entry = FEntries[index];
  if (entry.type != 2 || entry.size > quint64(FFile.size())) return std::nullopt;
  QBitArray claimed = FClaimed;
  QList<quint32> sectors;

  if (entry.size >= MiniStreamCutoff) {
    if (!chain(FFat, entry.start, SectorsFor(entry.size, FSectorSize), &claimed, &sectors))
      return std::nullopt;
    return readSectors(sectors, entry.size);
  }
  if (entry.size == 0) return QByteArray();

  // A short stream lives in 64-byte pieces inside the root's mini stream, which lies in
  // regular sectors; the mini FAT chains the pieces.
  const TEntry& root = FEntries.first();
  if (root.size == 0 || root.size > quint64(FFile.size()) || FMiniFatCount == 0 ||
      FMiniFatCount > FSectorCount)
    return std::nullopt;
  QList<quint32> rootSectors;
  if (!chain(FFat, root.start, SectorsFor(root.size, FSectorSize), &claimed, &rootSectors))
    return std::nullopt;
  QList<quint32> miniFatSectors;
  if (!chain(FFat, FFirstMiniFat, qsizetype(FMiniFatCount), &claimed, &miniFatSectors)) return std::nullopt;
  // Mini FAT entries past the pieces the mini stream holds could only point outside it.
  const qsizetype pieceCount = SectorsFor(root.size, MiniSectorSize);
  QList<quint32> miniFat;
  for (quint32 sector : miniFatSectors) {
    if (!sectorInFile(sector)) return std::nullopt;
    const qint64 at = (qint64(sector) + 1) * FSectorSize;
    for (int i = 0; i < FSectorSize / 4 && miniFat.size() < pieceCount; ++i)
      miniFat.append(U32(FFile, at + 4 * i));
  }
  QBitArray claimedPieces(pieceCount);
  QList<quint32> pieces;
  if (!chain(miniFat, entry.start, SectorsFor(entry.size, MiniSectorSize), &claimedPieces, &pieces))
    return std::nullopt;
  QByteArray data;
  data.reserve(qsizetype(entry.size));
  for (quint32 piece : pieces) {
    // The piece's place in the mini stream, and so in one of the root's sectors.
    const qint64 offset = qint64(piece) * MiniSectorSize;
    const qint64 want = std::min<qint64>(MiniSectorSize, qint64(entry.size) - data.size());
    if (offset + want > qint64(root.size)) return std::nullopt;
    const qint64 at = (qint64(rootSectors[offset / FSectorSize]) + 1) * FSectorSize + offset % FSectorSize;
    if (at + want > FFile.size()) return std::nullopt;
    data.append(FFile.constData() + at, qsizetype(want));
  }
  if (quint64(data.size()) != entry.size) return std::nullopt;
  return data;
}
