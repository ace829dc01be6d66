#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Reads a stream out of an OLE2 compound file (the container of .xls files) held in memory.
// Every chain, table and size the file states is checked against the file's own length, so
// a damaged or crafted file gives no stream instead of a hang or a huge allocation.
class TCfbReader {
public:
  // False when the data is not a compound file or its header, FAT or directory is damaged.
  bool open(const QByteArray& file);

  // The directory entry of the stream named `name` (letter case ignored) directly in the
  // root storage; -1 when there is none.
  int findRootStream(const QString& name) const;

  // The first entry, in directory order within the first directory sector, whose name is
  // exactly one of `names`; -1 when there is none. (FreeXL finds its stream this way.)
  int findInFirstSector(const QStringList& names) const;

  // The content of a stream entry; nothing when it is damaged or longer than maxBytes.
  std::optional<QByteArray> stream(int entry, qint64 maxBytes) const;

private:
  struct TEntry {
    QString name;
    quint8 type = 0;  // 1 storage, 2 stream, 5 root
    quint32 left = 0, right = 0, child = 0;
    quint32 start = 0;
    quint64 size = 0;
  };
  bool chain(const QList<quint32>& table, quint32 start, qsizetype want, QList<quint32>* out) const;
  QByteArray readRegular(quint32 start, quint64 size) const;

  QByteArray FFile;
  int FSectorSize = 512;
  quint32 FSectorCount = 0;  // sectors that begin inside the file
  quint32 FMiniCutoff = 4096;
  quint32 FFirstMiniFat = 0;
  QList<quint32> FFat;
  QList<TEntry> FEntries;
};
