#include "data/CellText.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>

TDateKind BuiltinFormatKind(int id) {
  if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54) || id == 57 ||
      id == 58)
    return TDateKind::Date;
  if (id == 22) return TDateKind::DateTime;
  if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47) || id == 55 || id == 56)
    return TDateKind::Time;
  return TDateKind::None;
}

namespace {

bool StartsWithNoCase(QStringView text, qsizetype at, QLatin1StringView word) {
  return text.mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

}  // namespace

TDateKind FormatCodeKind(QStringView code) {
  // Date and time letters in order, each run of one letter as one group: 'y', 'd', 'm',
  // 'h', 's'; 'M' stands for minutes that cannot be a month (the [mm] of elapsed time) and
  // 'a' for AM/PM.
  QList<char> groups;
  auto push = [&groups](char g) {
    if (groups.isEmpty() || groups.last() != g) groups.append(g);
  };
  const qsizetype n = code.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = code[i];
    if (c == u';') break;  // the first section is the one that shows positive numbers and dates
    if (c == u'"') {
      const qsizetype close = code.indexOf(u'"', i + 1);
      if (close < 0) break;
      i = close;
      continue;
    }
    if (c == u'\\' || c == u'_' || c == u'*') {
      ++i;  // the next character is shown as it stands, or is a padding width
      continue;
    }
    if (c == u'[') {
      const qsizetype close = code.indexOf(u']', i + 1);
      if (close < 0) break;
      const QString inner = code.mid(i + 1, close - i - 1).toString().toLower();
      static const QRegularExpression elapsed(QStringLiteral("^(h+|m+|s+)$"));
      if (elapsed.match(inner).hasMatch()) push(inner[0] == u'm' ? 'M' : char(inner[0].toLatin1()));
      i = close;  // colours, conditions and locale tags say nothing about dates
      continue;
    }
    if (StartsWithNoCase(code, i, QLatin1StringView("general"))) {
      i += 6;
      continue;
    }
    if (StartsWithNoCase(code, i, QLatin1StringView("am/pm"))) {
      push('a');
      i += 4;
      continue;
    }
    if (StartsWithNoCase(code, i, QLatin1StringView("a/p"))) {
      push('a');
      i += 2;
      continue;
    }
    const char l = char(c.toLower().toLatin1());
    if (l == 'e' && i + 1 < n && (code[i + 1] == u'+' || code[i + 1] == u'-')) {
      ++i;  // the exponent of scientific notation
      continue;
    }
    if (l == 'y' || l == 'e') push('y');
    else if (l == 'd' || l == 'h' || l == 's' || l == 'm') push(l);
  }

  bool hasDate = false;
  bool hasTime = false;
  for (qsizetype g = 0; g < groups.size(); ++g) {
    switch (groups[g]) {
      case 'y':
      case 'd':
        hasDate = true;
        break;
      case 'm': {
        // Minutes follow hours or precede seconds; any other m is a month.
        const bool minute = (g > 0 && groups[g - 1] == 'h') || (g + 1 < groups.size() && groups[g + 1] == 's');
        (minute ? hasTime : hasDate) = true;
        break;
      }
      default:
        hasTime = true;
    }
  }
  if (hasDate && hasTime) return TDateKind::DateTime;
  if (hasDate) return TDateKind::Date;
  if (hasTime) return TDateKind::Time;
  return TDateKind::None;
}

bool ParseIsoDateTime(QStringView text, QDate* date, QTime* time) {
  text = text.trimmed();
  QDate d = QDate::fromString(text.left(10).toString(), Qt::ISODate);
  if (!d.isValid() || text.size() < 10) return false;
  *time = QTime(0, 0);
  if (text.size() > 10) {
    if (text[10] != u'T' && text[10] != u' ') return false;
    const QStringView rest = text.mid(11);
    QTime t = QTime::fromString(rest.left(8).toString(), QStringLiteral("HH:mm:ss"));
    if (!t.isValid()) t = QTime::fromString(rest.left(5).toString(), QStringLiteral("HH:mm"));
    if (!t.isValid()) return false;
    // A fraction of .5 or more rounds up, into the next day if need be.
    if (rest.size() > 9 && rest[8] == u'.' && rest[9] >= u'5' && rest[9] <= u'9') {
      if (t == QTime(23, 59, 59)) d = d.addDays(1);
      t = t.addSecs(1);
    }
    *time = t;
  }
  *date = d;
  return true;
}

bool ParseFileNumber(QStringView text, double* value) {
  // std::from_chars is many times faster than QString::toDouble, and sheets are mostly numbers.
  text = text.trimmed();
  char buffer[64];
  if (!text.isEmpty() && text.size() < qsizetype(sizeof buffer) && text[0] != u'+') {
    for (qsizetype i = 0; i < text.size(); ++i) buffer[i] = text[i].unicode() < 128 ? char(text[i].unicode()) : '?';
    const std::from_chars_result r = std::from_chars(buffer, buffer + text.size(), *value);
    if (r.ec == std::errc() && r.ptr == buffer + text.size()) return true;
  }
  bool ok = false;
  *value = text.toDouble(&ok);  // the rest: a leading "+", "INF" and the like
  return ok;
}

bool SerialToDateTime(double serial, bool date1904, QDate* date, QTime* time) {
  // 2958466 is 1 January 10000 in the 1900 system; the 1904 system ends earlier still.
  if (!(serial >= 0) || serial >= 2958466) return false;
  qint64 days = qint64(std::floor(serial));
  qint64 seconds = std::llround((serial - double(days)) * 86400.0);
  if (seconds >= 86400) {
    ++days;
    seconds -= 86400;
  }
  QDate d;
  if (date1904) d = QDate(1904, 1, 1).addDays(days);
  else if (days >= 61) d = QDate(1899, 12, 30).addDays(days);
  else if (days == 60) d = QDate(1900, 2, 28);  // the phantom 29 February 1900
  else d = QDate(1899, 12, 31).addDays(days);   // day 0 is "0 January 1900"
  if (!d.isValid() || d.year() > 9999) return false;
  *date = d;
  *time = QTime(0, 0).addSecs(int(seconds));
  return true;
}

TCellText::TCellText(const QLocale& locale) : FLocale(locale) {
  FLocale.setNumberOptions(FLocale.numberOptions() | QLocale::OmitGroupSeparator);

  // A two-digit year would make 1923 and 2023 alike: widen it as the import always did.
  FDateFormat = FLocale.dateFormat(QLocale::ShortFormat);
  if (!FDateFormat.contains(QLatin1StringView("yyyy"))) {
    static const QRegularExpression years(QStringLiteral("y+"));
    FDateFormat.replace(years, QStringLiteral("yyyy"));
  }

  // The long time format has the seconds; the time zone means nothing for a cell value.
  FTimeFormat = FLocale.timeFormat(QLocale::LongFormat);
  static const QRegularExpression zone(QStringLiteral("\\s*t+\\s*"));
  FTimeFormat.replace(zone, QStringLiteral(" "));
  FTimeFormat = FTimeFormat.trimmed();
  if (!FTimeFormat.contains(u's')) FTimeFormat += QStringLiteral(":ss");
}

QString TCellText::integer(qint64 value) const { return FLocale.toString(value); }

QString TCellText::number(double value) const {
  if (!std::isfinite(value)) return QString::number(value);
  if (value == 0) return QStringLiteral("0");  // also -0
  if (value == std::trunc(value) && std::fabs(value) < 1e15) return integer(qint64(value));
  QString text = FLocale.toString(value, 'g', 15);
  // Exponents as every spreadsheet writes them, whatever letter the locale prefers.
  const QString exponential = FLocale.exponential();
  if (exponential != QStringLiteral("E")) text.replace(exponential, QStringLiteral("E"));
  return text;
}

QString TCellText::date(const QDate& date) const { return FLocale.toString(date, FDateFormat); }

QString TCellText::time(const QTime& time) const { return FLocale.toString(time, FTimeFormat); }

QString TCellText::dateTime(const QDate& d, const QTime& t) const {
  if (t == QTime(0, 0)) return date(d);
  return date(d) + u' ' + time(t);
}

QString TCellText::serial(double serial, TDateKind kind, bool date1904) const {
  if (kind == TDateKind::None) return number(serial);
  QDate d;
  QTime t;
  if (!SerialToDateTime(serial, date1904, &d, &t)) return number(serial);
  switch (kind) {
    case TDateKind::Date:
      return date(d);
    case TDateKind::Time:
      if (serial < 1) return time(t);
      break;  // a duration of a day or more carries a date part
    default:
      break;
  }
  return dateTime(d, t);
}
