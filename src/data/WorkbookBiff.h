#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include "data/CellText.h"

// What the BIFF records of an .xls workbook stream tell that FreeXL keeps to itself or does
// not read: which sheet was active, how large each sheet claims to be (FreeXL allocates that
// much), and the cached results of formulas, booleans and error values.

struct TBiffBook {
  struct TSheet {
    quint32 offset = 0;  // of the sheet's BOF record in the stream
    quint8 type = 0;     // 0 worksheet, 1 macro sheet, 2 chart, 6 VBA module
  };
  QList<TSheet> sheets;
  int activeTab = 0;  // among all sheets, as the workbook window names it
  bool date1904 = false;
  bool encrypted = false;
  bool biff8 = true;         // false: BIFF5 (Excel 95)
  QList<quint16> xfFormats;  // number format of every cell format, in order
  QHash<int, QString> formatCodes;  // custom number formats by id

  TDateKind kindOfXf(int xf) const;
};

struct TBiffValue {
  enum TKind { Number, Text, Boolean, Error };
  int row = 0;  // 1-based
  int col = 0;
  TKind kind = Number;
  double number = 0;  // the number, the boolean (0 or 1) or the error code
  QString text;
  quint16 xf = 0;
};

struct TBiffSheet {
  bool isWorksheet = false;
  qint64 rows = 0;   // the extent the sheet claims
  qint64 cols = 0;
  qint64 cells = 0;  // the cells FreeXL allocates for it (every DIMENSION record anew)
  QList<TBiffValue> values;  // formula results, booleans and errors, when asked for
};

// Reads the workbook globals; false when the stream is not BIFF5/BIFF8 or is damaged.
bool ReadBiffBook(const QByteArray& stream, TBiffBook* book);

// FreeXL trusts the lengths and counts in the records; this walks the stream the way it does
// and refuses what would make it read past a record, allocate for a count the data cannot
// hold, lose memory or count days for an hour: records that overrun the stream or hide a
// sheet's start, a shared string table that does not add up, texts longer than their record,
// a second DIMENSION in a sheet, dates past the year 9999.
bool SafeForFreeXL(const QByteArray& stream, const TBiffBook& book);

// Walks the substream of one sheet; false when it is missing or damaged (including a
// dimension past the format's 65536 rows and 256 columns).
bool ReadBiffSheet(const QByteArray& stream, const TBiffBook& book, quint32 offset, bool collectValues,
                   TBiffSheet* sheet);

// "#N/A" and its kin from a BIFF error code.
QString BiffErrorText(int code);
