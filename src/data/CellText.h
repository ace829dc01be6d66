#pragma once
#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <QTime>

// How a number format shows a serial day number: as a plain number, a date, a date with a
// time of day, or a time of day alone.
enum class TDateKind { None, Date, DateTime, Time };

// Kind of the number formats that spreadsheet files refer to by number alone (ids 14-22,
// 27-36, 45-47, 50-58 are dates and times).
TDateKind BuiltinFormatKind(int numFmtId);

// Kind of a custom number format code such as "dd.mm.yyyy" or "[h]:mm": d, y and m (as a
// month) make it a date; h, s, m next to h or s, AM/PM and [h]/[m]/[s] make it a time. Text
// in quotes, escaped characters, colours and conditions in brackets do not count.
TDateKind FormatCodeKind(QStringView code);

// Turns cell values into the texts the import works with, the same for every file format:
// numbers as the user's regional settings write them, dates in the short date format.
class TCellText {
public:
  explicit TCellText(const QLocale& locale = QLocale());

  // Integral values as integers ("10", "1234567"), others with up to 15 significant digits
  // and the locale's decimal separator ("10,5"); never a group separator.
  QString number(double value) const;
  QString integer(qint64 value) const;
  // The short date format with a four-digit year ("15.06.2023").
  QString date(const QDate& date) const;
  // The time of day with seconds ("08:30:00").
  QString time(const QTime& time) const;
  // Date, then the time unless it is midnight.
  QString dateTime(const QDate& date, const QTime& time) const;
  static QString boolean(bool value) { return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }

  // A serial day number (day 1 = 1 January 1900, or 2 January 1904 in the 1904 system) shown
  // the way its format kind shows it. Serial numbers out of the calendar stay numbers.
  QString serial(double serial, TDateKind kind, bool date1904) const;

private:
  QLocale FLocale;
  QString FDateFormat;
  QString FTimeFormat;
};

// Reads an ISO 8601 date with an optional time ("2023-06-15", "2023-06-15T08:29:59.9999",
// "2023-06-15 08:30:00"); seconds are rounded, a time zone is ignored. The date and time are
// taken as written, never shifted by the local time zone.
bool ParseIsoDateTime(QStringView text, QDate* date, QTime* time);

// Reads a number as the files write it ("10", "-0.25", "1.5E-7"), whatever the locale.
bool ParseFileNumber(QStringView text, double* value);

// The calendar day and the time of day of a serial day number; false when the number lies
// outside the years 1900 (1904) to 9999. Keeps the 1900 system's phantom 29 February: serial
// 60 reads as 28 February, as an automation date of the same number does.
bool SerialToDateTime(double serial, bool date1904, QDate* date, QTime* time);
