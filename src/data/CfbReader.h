#pragma once
#include <QBitArray>
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// Reads a stream out of an OLE2 compound file (the container of .xls files) held in memory,
// exactly as the format defines it and nothing more lenient: a stream shorter than 4096 bytes
// lives in the mini stream, any other in regular sectors. Every chain (DIFAT, FAT, directory,
// mini FAT, mini stream, the stream itself) is walked at most once per sector of the file,
// must end where its length says, and may not share a sector with another chain; every
// sector read lies inside the file. A damaged or crafted file gives no stream instead of a
// hang, a huge allocation or bytes that some other reading would take for the stream.
class TCfbReader {
public:
  // False when the data is not a compound file or its header, DIFAT, FAT or directory is
  // damaged.
  bool open(const QByteArray& file);

  // The directory entry of the stream named `name` (letter case ignored) directly in the
  // root storage; -1 when there is none.
  int findRootStream(const QString& name) const;

  // The content of a stream entry; nothing when it is damaged (a stream cannot be longer than
  // the file that holds it).
  std::optional<QByteArray> stream(int entry) const;

private:
  struct TEntry {
    QString name;
    quint8 type = 0;  // 0 unused, 1 storage, 2 stream, 5 root
    quint32 left = 0, right = 0, child = 0;
    quint32 start = 0;
    quint64 size = 0;
  };
  bool chain(const QList<quint32>& table, quint32 start, qsizetype length, QBitArray* claimed,
             QList<quint32>* out) const;
  bool sectorInFile(quint32 sector) const;
  std::optional<QByteArray> readSectors(const QList<quint32>& sectors, quint64 size) const;

  QByteArray FFile;
  int FSectorSize = 512;
  quint32 FSectorCount = 0;  // sectors that begin inside the file
  quint32 FFirstMiniFat = 0;
  quint32 FMiniFatCount = 0;
  QList<quint32> FFat;       // one entry per sector of the file at most
  QBitArray FClaimed;        // sectors of the FAT, DIFAT and directory
  QList<TEntry> FEntries;
};
