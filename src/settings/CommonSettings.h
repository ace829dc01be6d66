#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "compose/Fonts.h"
#include "settings/FileCrypt.h"
#include "settings/SchoolName.h"

class TIniFile;

// Everything the settings file keeps, as plain values. The window fills one from its fields
// and commands before a save and applies one after a load; the file itself is never held
// between the two.
struct TCommonSettings {
  // The shared data.
  bool IsEmergencyDate = false;  // the date of issue is typed in the alternative field
  QDate IssueDate;               // today when the file has none
  QString God;                   // GraduationYear: the last two digits of the year
  TSchoolName SchoolName9;       // accusative: grade-9 and old grade-11 blanks
  TSchoolName SchoolName11;      // locative: grade-11 blanks
  QString Director;              // head of the school

  // The layout and the printer.
  QString LastFileName;  // the current layout file; empty for the built-in layout
  bool OldBlank = false;
  float Xcorr = 0.0f;  // printer correction, mm
  float Ycorr = 0.0f;
  double XFact1 = 50.0;  // measured distances of the test marks, mm
  double XFact2 = 120.0;
  double YFact1 = 50.0;
  double YFact2 = 120.0;
  bool Cross2Only = true;

  TFonts Fonts;  // the seven category fonts

  // The options.
  bool AutoCheckUpdate = true;
  bool AutoNext = true;
  bool ShowAvg200 = false;
  bool ShowAvg12 = false;
  bool ShowAvg9 = false;
  bool ac2RowsAvg = false;
  bool acShowDpaFreeGenderEnding = true;
  bool acShowMedalGenderEnding = true;

  // Every value at its default: what a first start, or an unreadable file, gives.
  static TCommonSettings Defaults();
};

// The settings file in the data folder, and the plain INI name the format speaks of.
QString CommonSettingsFile(const QString& dataFolder);  // <dataFolder>/common.dat
QString PlainSettingsFile(const QString& dataFolder);   // <dataFolder>/common.ini
// Where a settings file that could not be read is kept: <dataFolder>/common.dat.damaged.
QString DamagedSettingsFile(const QString& dataFolder);

// Every section and key into ini, in the file's order.
void WriteCommonSettings(TIniFile& ini, const TCommonSettings& settings);
// From ini into settings; a missing or unreadable key takes its default. Partial reads only the
// school names and the emergency-date choice and leaves every other member as it is.
void ReadCommonSettings(const TIniFile& ini, TCommonSettings& settings, bool partial);

// One category font's keys: "Name", "Size", "Bold", "Italic".
void WriteFontKeys(TIniFile& ini, const QString& section, const TDtkFont& font);
void ReadFontKeys(const TIniFile& ini, const QString& section, TDtkFont& font, int defSize, bool defBold,
                  bool defItalic);

// School-name lines keep their double quotes as "^", since the profile format strips quotes
// that enclose a value; every "^" reads back as a double quote.
QString EncodeSchoolLine(const QString& line);
QString DecodeSchoolLine(const QString& stored);

// Writes the whole encrypted file in one piece: the plain text never touches the disk, and the
// previous common.dat stays as it was when the new one cannot be written. A common.dat that
// cannot be read (or a folder of that name) is first kept as common.dat.damaged, in place of
// an older one, so the school names in it are not written over; a pipe or a device holds nothing
// to keep and is replaced. False, with the reason in error (Ukrainian where it is ours), on
// failure; then nothing was written.
bool SaveCommonSettings(const QString& dataFolder, const TCommonSettings& settings, QString* error = nullptr);

// Reads the file into settings (see ReadCommonSettings for partial). A data folder without a
// common.dat first takes a copy of one left by an older installation (MigrateDataFile); when
// that copy cannot be read it is removed again, the original's path goes to olderUnread and
// every key reads as missing. A file that is missing, damaged or not a regular file reads as if
// every key were missing; what was found is returned, for the window to say so. A pipe or a
// device is never opened for reading.
TSealedState LoadCommonSettings(const QString& dataFolder, const QString& programFolder,
                                TCommonSettings& settings, bool partial, QString* olderUnread = nullptr);

// Where an older installation may have left fileName, in the order they are tried. On Windows:
// <Program Files>\Mirvalt 2013\, <Program Files>\Mirvalt 2014\ (both Program Files folders
// of a 64-bit system, the 32-bit one first, since the older versions were 32-bit programs),
// <local application data>\VirtualStore\<Program Files without its drive>\Mirvalt\, and the
// program's folder. Elsewhere there is no Program Files: the program's folder stands in for it,
// and the generic data folder for the local application data.
QStringList MigrationCandidates(const QString& fileName, const QString& programFolder);
// Copies the first candidate that exists into dataFolder under the same name and returns its
// path; the original stays where it is. Empty when none exists or the copy failed.
QString MigrateDataFile(const QString& fileName, const QString& dataFolder, const QString& programFolder);
