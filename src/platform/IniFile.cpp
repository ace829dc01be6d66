/*
 * Holds a profile file as its list of text lines and parses them again on every lookup, so lines
 * it does not understand are kept exactly. Loading decodes the bytes, normalises line ends and
 * splits them into lines. Reads find the first matching header, then the first matching key
 * between that header and the next one. Writes replace or insert single lines, and ToBytes joins
 * all lines as UTF-8 with CR LF. Typed values are stored as text through the static number and
 * date helpers, and saving goes through WriteWholeFile.
 */
#include "platform/IniFile.h"

#include "platform/SaveWhole.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <charconv>
#include <cmath>

namespace {
// Windows-1251, bytes 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F in order. 0x98 is
// unassigned.
constexpr char16_t kCp1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

// Maps each byte to exactly one character and cannot fail, which is why DecodeText uses it as the
// last resort. Below 0x80 the byte is taken as ASCII, 0x80 to 0xBF go through the table, and 0xC0
// up are an offset from U+0410; for example, 0xC1 gives U+0411.
QString DecodeCp1251(const QByteArray& bytes) {
  QString text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    // The cast matters because char may be signed; without it every byte from 0x80 up would be
    // negative and would take the ASCII branch.
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80)
      text += QChar(b);
    else if (b < 0xC0)
      text += QChar(kCp1251High[b - 0x80]);
    else
      text += QChar(char16_t(0x0410 + (b - 0xC0)));
  }
  return text;
}

// The section name of a "[Section]" line; false for any other line.
bool ParseSectionLine(const QString& line, QString* name) {
  const QString t = line.trimmed();
  if (!t.startsWith(QLatin1Char('['))) return false;
  // A header with no "]" takes the rest of the line as its name; anything after "]" is ignored, so
  // "[Main] ; note" gives "Main".
  const qsizetype close = t.indexOf(QLatin1Char(']'));
  *name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
  return true;
}

// The key and raw value of a "key=value" line; false for comments and lines without "=".
bool ParseKeyLine(const QString& line, QString* key, QString* value) {
  // Only the first "=" splits the line, so "a=b=c" gives key "a" and value "b=c".
  const qsizetype eq = line.indexOf(QLatin1Char('='));
  if (eq < 0) return false;
  const QString k = line.left(eq).trimmed();
  // A key starting with ";" makes the line a comment even when it contains "=".
  if (k.isEmpty() || k.startsWith(QLatin1Char(';'))) return false;
  *key = k;
  // Callers that only match keys (FindKey, Keys) pass null here.
  if (value) *value = line.mid(eq + 1).trimmed();
  return true;
}

QString Unquote(const QString& value) {
  // Only a pair of quotes at both ends is removed. The value is already trimmed, so spaces inside
  // the quotes survive.
  if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
    return value.mid(1, value.size() - 2);
  return value;
}

QString EncodeValue(QString value) {
  // CR LF is replaced first so the pair becomes one space, not two.
  value.replace(QLatin1String("\r\n"), QLatin1String(" "));
  value.replace(QLatin1Char('\r'), QLatin1Char(' '));
  value.replace(QLatin1Char('\n'), QLatin1Char(' '));
  const bool edgeSpace = !value.isEmpty() && (value.front().isSpace() || value.back().isSpace());
  const bool quoted =
      value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'));
  // This quoting undoes Unquote on reading. " a " is written as "\" a \"" and reads back with its
  // spaces. A value that is already quoted gets a second pair, and only the outer pair is removed
  // on reading.
  if (edgeSpace || quoted) return QLatin1Char('"') + value + QLatin1Char('"');
  return value;
}

QString WithLocaleDecimal(const char* begin, const char* end) {
  // to_chars always writes "." and only ASCII, so the text is read as Latin-1 and "." is then
  // swapped for the system's decimal point.
  QString text = QString::fromLatin1(begin, end - begin);
  text.replace(QLatin1Char('.'), QLocale().decimalPoint());
  return text;
}

// Day and month with or without a leading zero, as people type them.
QString RelaxedDateFormat(QString format) {
  // The lookarounds leave "ddd", "dddd" and "MMM" as they are, so only exact two-letter runs
  // shrink: "dd.MM.yyyy" becomes "d.M.yyyy".
  static const QRegularExpression day(QStringLiteral("(?<!d)dd(?!d)"));
  static const QRegularExpression month(QStringLiteral("(?<!M)MM(?!M)"));
  format.replace(day, QStringLiteral("d"));
  format.replace(month, QStringLiteral("M"));
  return format;
}
}  // namespace

// --- Whole file ---

QString TIniFile::DecodeText(const QByteArray& bytes) {
  if (bytes.startsWith("\xFF\xFE")) return QStringDecoder(QStringConverter::Utf16LE).decode(bytes);
  if (bytes.startsWith("\xFE\xFF")) return QStringDecoder(QStringConverter::Utf16BE).decode(bytes);
  QStringDecoder utf8(QStringConverter::Utf8);  // skips a leading byte-order mark
  const QString text = utf8.decode(bytes);
  // Any invalid UTF-8 sequence sends the whole file to the Windows-1251 decoder; encodings are
  // never mixed within one file.
  if (!utf8.hasError()) return text;
  return DecodeCp1251(bytes);
}

void TIniFile::LoadFromBytes(const QByteArray& bytes) {
  QString text = DecodeText(bytes);
  // CR LF is collapsed before lone CR; the other order would turn each CR LF into two line breaks.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  FLines = text.split(QLatin1Char('\n'));
  // A final line break leaves one empty last element. Dropping it keeps a load and save from
  // adding a line, because ToBytes ends every line with CR LF.
  if (!FLines.isEmpty() && FLines.last().isEmpty()) FLines.removeLast();
}

QByteArray TIniFile::ToBytes() const {
  QByteArray out;
  for (const QString& line : FLines) {
    out += line.toUtf8();
    out += "\r\n";
  }
  return out;
}

bool TIniFile::LoadFromFile(const QString& fileName) {
  // Cleared first so that every failure path below leaves the file empty.
  FLines.clear();
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  if (file.size() > MaxFileSize) return false;
  // Reading at most one byte past the limit still catches a file that grew after the size check,
  // because the byte count is tested again.
  const QByteArray bytes = file.read(MaxFileSize + 1);
  if (bytes.size() > MaxFileSize || file.error() != QFileDevice::NoError) return false;
  LoadFromBytes(bytes);
  return true;
}

bool TIniFile::SaveToFile(const QString& fileName, QString* error) const {
  return WriteWholeFile(fileName, ToBytes(), error);
}

// --- Structure ---

int TIniFile::FindSection(const QString& section) const {
  QString name;
  // The first header that matches wins, so later headers with the same name are never looked up.
  for (int i = 0; i < FLines.size(); ++i)
    if (ParseSectionLine(FLines[i], &name) && name.compare(section.trimmed(), Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

// A section ends at the next header of any name. Keys under a repeated header are therefore out of
// reach, because FindSection returns the first one.
int TIniFile::SectionEnd(int sectionLine) const {
  QString name;
  for (int i = sectionLine + 1; i < FLines.size(); ++i)
    if (ParseSectionLine(FLines[i], &name)) return i;
  return int(FLines.size());
}

int TIniFile::FindKey(int sectionLine, const QString& key) const {
  // Passing -1 through lets callers write FindKey(FindSection(...)) for a section that is missing.
  if (sectionLine < 0) return -1;
  const int end = SectionEnd(sectionLine);
  QString k;
  for (int i = sectionLine + 1; i < end; ++i)
    if (ParseKeyLine(FLines[i], &k, nullptr) && k.compare(key.trimmed(), Qt::CaseInsensitive) == 0) return i;
  return -1;
}

bool TIniFile::SectionExists(const QString& section) const { return FindSection(section) >= 0; }

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
  return FindKey(FindSection(section), key) >= 0;
}

QStringList TIniFile::Sections() const {
  QStringList names;
  QString name;
  // The names come in file order, and duplicates are kept.
  for (const QString& line : FLines)
    if (ParseSectionLine(line, &name)) names << name;
  return names;
}

QStringList TIniFile::Keys(const QString& section) const {
  QStringList keys;
  const int start = FindSection(section);
  if (start < 0) return keys;
  const int end = SectionEnd(start);
  QString key;
  for (int i = start + 1; i < end; ++i)
    if (ParseKeyLine(FLines[i], &key, nullptr)) keys << key;
  return keys;
}

// --- Text values ---

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
  const int line = FindKey(FindSection(section), key);
  if (line < 0) return def;
  QString k, value;
  // This cannot fail, because FindKey matched this same line; it runs again only to get the value.
  ParseKeyLine(FLines[line], &k, &value);
  return Unquote(value);
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  // The key is trimmed here just as FindKey trims its argument, so the written key is the one
  // found next time.
  const QString entry = key.trimmed() + QLatin1Char('=') + EncodeValue(value);
  const int start = FindSection(section);
  if (start < 0) {
    // A new section is appended with its header and entry, and no blank line is added before it.
    FLines << QLatin1Char('[') + section.trimmed() + QLatin1Char(']') << entry;
    return;
  }
  const int line = FindKey(start, key);
  if (line >= 0) {
    // The whole line is replaced, so the key's old spelling and spacing give way to the given key.
    FLines[line] = entry;
    return;
  }
  // After the section's last non-blank line, so blank lines that separate sections stay put.
  int insertAt = start + 1;
  const int end = SectionEnd(start);
  for (int i = start + 1; i < end; ++i)
    if (!FLines[i].trimmed().isEmpty()) insertAt = i + 1;
  // Worked example: with lines "[A]", "x=1", "", "[B]", start is 0, end is 3 and the last
  // non-blank line is 1, so the key goes in at 2, before the blank line. In an empty section it
  // goes right after the header.
  FLines.insert(insertAt, entry);
}

// --- Typed values ---

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
  bool ok = false;
  // The trim matters for quoted values, e.g. "\" 5 \"" reads as " 5 ". Base 10 rejects "0x10", and
  // a missing key reads as empty text, which fails and gives def.
  const int value = ReadString(section, key).trimmed().toInt(&ok, 10);
  return ok ? value : def;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
  // def goes in as 1 or 0, so a missing key or text such as "true" returns def unchanged.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const QString& section, const QString& key, double def) const {
  double value = 0;
  return TextToFloat(ReadString(section, key), &value) ? value : def;
}

QDate TIniFile::ReadDate(const QString& section, const QString& key, const QDate& def) const {
  // A missing key reads as empty text, which TextToDate returns as an invalid date, and that gives
  // def.
  const QDate date = TextToDate(ReadString(section, key));
  return date.isValid() ? date : def;
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
  WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
  WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::WriteFloat(const QString& section, const QString& key, double value) {
  WriteString(section, key, FloatToText(value));
}

void TIniFile::WriteSingle(const QString& section, const QString& key, float value) {
  WriteString(section, key, SingleToText(value));
}

void TIniFile::WriteDate(const QString& section, const QString& key, const QDate& value) {
  WriteString(section, key, DateToText(value));
}

// --- Number and date texts ---

QString TIniFile::FloatToText(double value) {
  char buf[64];
  // With no format argument, to_chars writes the shortest text that parses back to the same
  // double.
  const auto result = std::to_chars(buf, buf + sizeof buf, value);
  return WithLocaleDecimal(buf, result.ptr);
}

QString TIniFile::SingleToText(float value) {
  // A single's own shortest form: 1.1f is written 1,1, not 1,10000002384186.
  char buf[64];
  // The float overload gives the shortest form at float precision, not that of the widened double.
  const auto result = std::to_chars(buf, buf + sizeof buf, value);
  return WithLocaleDecimal(buf, result.ptr);
}

bool TIniFile::TextToFloat(const QString& text, double* value) {
  QString t = text.trimmed();
  // More than one separator is refused, so "1,234.5" fails instead of being misread. A single ","
  // becomes ".", so "3,5" parses as 3.5 in the C locale.
  if (t.isEmpty() || t.count(QLatin1Char(',')) + t.count(QLatin1Char('.')) > 1) return false;
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double v = QLocale::c().toDouble(t, &ok);
  if (!ok || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

QString TIniFile::ShortDateFormat() {
  QString format = QLocale().dateFormat(QLocale::ShortFormat);
  if (!format.contains(QLatin1String("yyyy"))) {
    static const QRegularExpression years(QStringLiteral("y+"));
    // Only used when no "yyyy" is present; every run of y becomes yyyy, so "dd.MM.yy" becomes
    // "dd.MM.yyyy".
    format.replace(years, QStringLiteral("yyyy"));
  }
  return format;
}

// Writing and reading both go through ShortDateFormat, so a date reads back as written under the
// same locale.
QString TIniFile::DateToText(const QDate& date) { return QLocale().toString(date, ShortDateFormat()); }

QDate TIniFile::TextToDate(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return {};
  const QLocale locale;
  // The relaxed system format comes first, then the fixed d.M.yyyy. Single-letter d and M take one
  // or two digits when Qt parses, so typed dates with or without leading zeros both read.
  for (const QString& format : {RelaxedDateFormat(ShortDateFormat()), QStringLiteral("d.M.yyyy")}) {
    const QDate date = locale.toDate(t, format);
    if (date.isValid()) return date;
  }
  // When ISO parsing also fails, an invalid QDate is returned.
  return QDate::fromString(t, Qt::ISODate);
}
