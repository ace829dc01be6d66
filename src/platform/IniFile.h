#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

// A profile (INI) file with the semantics of the Windows profile routines, so settings and
// layout files written on Windows load unchanged:
// - "[Section]" lines open sections, "key=value" lines hold values; section and key names are
//   compared without regard to letter case; the first matching section and key win;
// - every value is text; spaces around names and values are ignored, and a value enclosed in
//   double quotes loses them on reading;
// - writing a key replaces its line in place and keeps every other line (comments and unknown
//   keys included, in their order); a new key goes after the last entry of its section, a new
//   section at the end of the file;
// - lines end in CR LF when written; LF alone (and CR LF) are accepted when read.
// Encoding: we write UTF-8 without a byte-order mark. On reading, bytes that are valid UTF-8
// (with or without a mark) are UTF-8, a UTF-16 file with its mark is UTF-16, and anything else
// is taken as 8-bit Windows-1251, as files written by the Windows profile routines on a
// Ukrainian system are.
class TIniFile {
 public:
  // Files larger than this are not read at all: no settings or layout file comes near it.
  static constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

  TIniFile() = default;

  // --- Whole file ---
  void LoadFromBytes(const QByteArray& bytes);
  QByteArray ToBytes() const;
  // False, with the file left empty, when the file is missing, unreadable or too large.
  bool LoadFromFile(const QString& fileName);
  // Writes the whole file or nothing (through a temporary file renamed into place).
  bool SaveToFile(const QString& fileName, QString* error = nullptr) const;
  void Clear() { FLines.clear(); }

  // --- Structure ---
  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& key) const;
  QStringList Sections() const;
  QStringList Keys(const QString& section) const;

  // --- Text values ---
  // The stored text, or def when the key is missing. A key present with nothing after "=" reads
  // as the empty text, not as def.
  QString ReadString(const QString& section, const QString& key, const QString& def = QString()) const;
  // Line breaks cannot live in a profile file: they are written as spaces. A value with spaces
  // at either end, or one enclosed in double quotes itself, is written inside double quotes so
  // that it reads back exactly.
  void WriteString(const QString& section, const QString& key, const QString& value);

  // --- Typed values: def when the key is missing or its text does not parse ---
  int ReadInteger(const QString& section, const QString& key, int def) const;
  // Any integer other than 0 is true.
  bool ReadBool(const QString& section, const QString& key, bool def) const;
  // Either "." or "," is taken as the decimal separator, whatever the system uses.
  double ReadFloat(const QString& section, const QString& key, double def) const;
  // The system's short date format (with a four-digit year), then d.M.yyyy, then ISO 8601.
  QDate ReadDate(const QString& section, const QString& key, const QDate& def) const;

  void WriteInteger(const QString& section, const QString& key, int value);
  void WriteBool(const QString& section, const QString& key, bool value);  // "1" or "0"
  // The shortest text that reads back as the same number, with the system's decimal separator.
  void WriteFloat(const QString& section, const QString& key, double value);
  void WriteSingle(const QString& section, const QString& key, float value);
  void WriteDate(const QString& section, const QString& key, const QDate& value);

  // --- Number and date texts, shared with whoever writes the same forms ---
  static QString FloatToText(double value);
  static QString SingleToText(float value);
  static bool TextToFloat(const QString& text, double* value);
  // The system's short date format with the year widened to four digits: Qt's short formats
  // carry two-digit years for some locales (Ukrainian among them), which would read back a
  // century off.
  static QString ShortDateFormat();
  static QString DateToText(const QDate& date);
  static QDate TextToDate(const QString& text);

  // Decodes file bytes as described above.
  static QString DecodeText(const QByteArray& bytes);

 private:
  int FindSection(const QString& section) const;           // index of the header line, -1 when missing
  int FindKey(int sectionLine, const QString& key) const;  // index of the key line, -1 when missing
  int SectionEnd(int sectionLine) const;                   // index of the next header line, or the line count

  QStringList FLines;
};

