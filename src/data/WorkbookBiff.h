#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include "data/CellText.h"

class TReadBudget;

// One value of the active sheet as its record holds it; texts are kept once, in the book.
struct TBiffCell {
  enum TKind : quint8 { Number, Text, Boolean, Error };
  quint16 row = 0;  // 0-based, as the records count
  quint16 col = 0;
  quint16 xf = 0;  // the cell format: it decides whether a number is a date
  TKind kind = Number;
  double number = 0;  // the number, the boolean (0 or 1) or the error code
  qint32 text = -1;   // Text: index of the book's text; -1 is the empty text
};

// What one walk over the records of an .xls workbook stream gives: the workbook globals the
// cell texts depend on, and the values of the active sheet (the one selected when the file
// was saved).
struct TBiffBook {
  bool date1904 = false;
  bool activeIsWorksheet = false;
  // The texts, one after another in one buffer (a table of a million short strings must
  // not cost a million allocations): the shared strings, then those of LABEL, RSTRING and
  // STRING records. Text i runs from textStart[i] to textStart[i + 1].
  QString chars;
  QList<qsizetype> textStart{0};
  QList<TBiffCell> cells;   // in record order; a later value at one place replaces an earlier one
  QList<quint16> xfFormats;  // number format of every cell format, in order
  QHash<quint16, TDateKind> formatKinds;  // what the workbook's own number formats show

  TDateKind kindOfXf(int xf) const;
  qsizetype textCount() const { return textStart.size() - 1; }
  qsizetype textLength(qsizetype i) const { return textStart[i + 1] - textStart[i]; }
  QString text(const TBiffCell& cell) const {
    return cell.text >= 0 ? chars.mid(textStart[cell.text], textLength(cell.text)) : QString();
  }
};

// Reads a BIFF8 (Excel 97-2003) or BIFF5 (Excel 5/95) workbook stream. Every record of the
// stream is visited once, in order: the globals (formats, shared strings, sheets, the active
// tab), then each sheet's substream, which must begin exactly where the workbook's list of
// sheets says; cell values are kept for the active sheet only. Every length and count the
// records state is checked against the record that holds it; the work is charged to the
// budget. Throws TAppError with the user's message when the stream is damaged, lists no
// sheet, is protected by a password, holds a cell text longer than a cell can hold (naming
// the cell), or would use up the budget.
TBiffBook ReadBiffBook(const QByteArray& stream, TReadBudget& budget);

// "#N/A" and its kin from a BIFF error code.
QString BiffErrorText(int code);
