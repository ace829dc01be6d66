/*
 * Turns the settings record into INI sections and keys and back, and keeps them as one sealed
 * file, common.dat, in the data folder. A save writes every key into a fresh TIniFile, seals its
 * bytes, sets aside an old file that would otherwise be lost unread, and then writes the sealed
 * bytes whole. A load first copies a common.dat from an older installation when the data folder
 * has none. It then decrypts the file and reads keys from the decrypted INI, or from an empty one
 * so each key takes its default. Plain-text buffers are filled with zeros once used.
 */
#include "settings/CommonSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/IniFile.h"
#include "platform/SaveWhole.h"
#include "settings/FileCrypt.h"

namespace {
// Section names shared by the writer and the reader; a file whose sections are named otherwise
// reads as all defaults.
const QString kCommonData = QStringLiteral("CommonData");
const QString kSchoolNames = QStringLiteral("SchoolNames");
const QString kBlankSettings = QStringLiteral("BlankSettings");
const QString kSettings = QStringLiteral("Settings");
const QString kDefaultFace = QStringLiteral("Times New Roman");

// The key of each school-name line, now and in the files of older versions.
struct TSchoolKeys {
  const char* Line1;
  const char* Line2;
  const char* LineTop;
  const char* LineDown;
};
// Writes use only the current sets, in SchoolNames; the older sets are read from CommonData, and
// only when SchoolNames is absent.
constexpr TSchoolKeys kKeys9{"Line1_9", "Line2_9", "LineTop_9", "LineDown_9"};
constexpr TSchoolKeys kKeys11{"Line1_11", "Line2_11", "LineTop_11", "LineDown_11"};
constexpr TSchoolKeys kOlderKeys9{"School1", "School2", "DopSchTop", "DopSchDown"};
constexpr TSchoolKeys kOlderKeys11{"School1_11", "School2_11", "DopSchTop_11", "DopSchDown_11"};

void WriteSchoolName(TIniFile& ini, const TSchoolKeys& keys, const TSchoolName& name) {
  ini.WriteString(kSchoolNames, QLatin1String(keys.Line1), EncodeSchoolLine(name.Line1));
  ini.WriteString(kSchoolNames, QLatin1String(keys.Line2), EncodeSchoolLine(name.Line2));
  ini.WriteString(kSchoolNames, QLatin1String(keys.LineTop), EncodeSchoolLine(name.LineTop));
  ini.WriteString(kSchoolNames, QLatin1String(keys.LineDown), EncodeSchoolLine(name.LineDown));
}

// The section is a parameter so one routine reads both the current layout and the older one kept
// in CommonData; each line is decoded on the way in.
TSchoolName ReadSchoolName(const TIniFile& ini, const QString& section, const TSchoolKeys& keys) {
  TSchoolName name;
  name.Line1 = DecodeSchoolLine(ini.ReadString(section, QLatin1String(keys.Line1)));
  name.Line2 = DecodeSchoolLine(ini.ReadString(section, QLatin1String(keys.Line2)));
  name.LineTop = DecodeSchoolLine(ini.ReadString(section, QLatin1String(keys.LineTop)));
  name.LineDown = DecodeSchoolLine(ini.ReadString(section, QLatin1String(keys.LineDown)));
  return name;
}

QString WithoutTrailingSeparator(const QString& folder) {
  return QDir::cleanPath(QDir::fromNativeSeparators(folder));
}

// A common.dat that the save would write over unread is kept beside it first. A pipe or a
// device holds nothing to keep, and the save replaces it with a regular file.
bool KeepUnreadableSettingsFile(const QString& dataFolder, QString* error) {
  const QString file = CommonSettingsFile(dataFolder);
  TSealedFile current = ReadSealedFile(file, BuildKeyRecord());
  // Only the state is needed; the decrypted text, when there is one, is overwritten so it does not
  // linger in memory.
  current.Plain.fill('\0');
  // Nothing would be lost unread: there is no file, or it decrypts with the key the save uses.
  if (current.State == TSealedState::Missing || current.State == TSealedState::Read) return true;
  if (current.State == TSealedState::NotAFile && !QFileInfo(file).isDir()) return true;
  // One copy, the newest: an older one goes. A folder of that name is left alone, and then the
  // rename below fails rather than anything being deleted.
  const QString kept = DamagedSettingsFile(dataFolder);
  // A dangling symbolic link counts too, since exists() is false for it but isSymLink() is true;
  // isDir() follows links, so a link to a folder is not removed.
  const QFileInfo older(kept);
  if ((older.exists() || older.isSymLink()) && !older.isDir()) QFile::remove(kept);
  // On success the save can write a fresh common.dat in its place; when the rename fails the
  // unreadable file stays where it is and the save stops.
  if (QDir().rename(file, kept)) return true;
  if (error)
    *error = QStringLiteral("файл налаштувань пошкоджений, і його не вдалося відкласти як %1")
                 .arg(QFileInfo(kept).fileName());
  return false;
}

}  // namespace

// Only IssueDate differs from the member initialisers; it is the date of the call, so it changes
// from one day to the next.
TCommonSettings TCommonSettings::Defaults() {
  TCommonSettings settings;
  settings.IssueDate = QDate::currentDate();
  return settings;
}

QString CommonSettingsFile(const QString& dataFolder) {
  return QDir(dataFolder).filePath(QStringLiteral("common.dat"));
}

QString PlainSettingsFile(const QString& dataFolder) {
  return QDir(dataFolder).filePath(QStringLiteral("common.ini"));
}

QString DamagedSettingsFile(const QString& dataFolder) {
  return QDir(dataFolder).filePath(QStringLiteral("common.dat.damaged"));
}

QString EncodeSchoolLine(const QString& line) {
  QString stored = line;
  return stored.replace(QLatin1Char('"'), QLatin1Char('^'));
}

QString DecodeSchoolLine(const QString& stored) {
  QString line = stored;
  return line.replace(QLatin1Char('^'), QLatin1Char('"'));
}

void WriteFontKeys(TIniFile& ini, const QString& section, const TDtkFont& font) {
  ini.WriteString(section, QStringLiteral("Name"), font.Name());
  ini.WriteInteger(section, QStringLiteral("Size"), font.Size());
  ini.WriteBool(section, QStringLiteral("Bold"), font.bold());
  ini.WriteBool(section, QStringLiteral("Italic"), font.italic());
}

void ReadFontKeys(const TIniFile& ini, const QString& section, TDtkFont& font, int defSize, bool defBold,
                  bool defItalic) {
  QString name = ini.ReadString(section, QStringLiteral("Name"), kDefaultFace).trimmed();
  if (name.isEmpty()) name = kDefaultFace;
  int size = ini.ReadInteger(section, QStringLiteral("Size"), defSize);
  if (size < 1 || size > 500) size = defSize;  // no face can be drawn at 0 or at 40000 points
  font.SetAttributes(name, size, ini.ReadBool(section, QStringLiteral("Bold"), defBold),
                     ini.ReadBool(section, QStringLiteral("Italic"), defItalic));
}

void WriteCommonSettings(TIniFile& ini, const TCommonSettings& s) {
  ini.WriteBool(kCommonData, QStringLiteral("IsEmergencyDate"), s.IsEmergencyDate);
  ini.WriteDate(kCommonData, QStringLiteral("IssueDate"), s.IssueDate);
  ini.WriteString(kCommonData, QStringLiteral("God"), s.God);
  WriteSchoolName(ini, kKeys9, s.SchoolName9);
  WriteSchoolName(ini, kKeys11, s.SchoolName11);
  ini.WriteString(kCommonData, QStringLiteral("Director"), s.Director);

  ini.WriteString(kBlankSettings, QStringLiteral("LastFileName"), s.LastFileName);
  ini.WriteBool(kBlankSettings, QStringLiteral("OldBlank"), s.OldBlank);
  // The corrections go through WriteSingle and the measured distances through WriteFloat, matching
  // their float and double members; both are read back with ReadFloat.
  ini.WriteSingle(kBlankSettings, QStringLiteral("Xcorr"), s.Xcorr);
  ini.WriteSingle(kBlankSettings, QStringLiteral("Ycorr"), s.Ycorr);
  ini.WriteFloat(kBlankSettings, QStringLiteral("XFact1"), s.XFact1);
  ini.WriteFloat(kBlankSettings, QStringLiteral("XFact2"), s.XFact2);
  ini.WriteFloat(kBlankSettings, QStringLiteral("YFact1"), s.YFact1);
  ini.WriteFloat(kBlankSettings, QStringLiteral("YFact2"), s.YFact2);
  ini.WriteBool(kBlankSettings, QStringLiteral("Cross2Only"), s.Cross2Only);

  for (int tag = 1; tag <= kFontCategoryCount; ++tag)
    WriteFontKeys(ini, FontCategoryInfo(tag).Section, s.Fonts.ByTag(tag));

  ini.WriteBool(kSettings, QStringLiteral("AutoCheckUpdate"), s.AutoCheckUpdate);
  ini.WriteBool(kSettings, QStringLiteral("AutoNext"), s.AutoNext);
  ini.WriteBool(kSettings, QStringLiteral("ShowAvg200"), s.ShowAvg200);
  ini.WriteBool(kSettings, QStringLiteral("ShowAvg12"), s.ShowAvg12);
  ini.WriteBool(kSettings, QStringLiteral("ShowAvg9"), s.ShowAvg9);
  ini.WriteBool(kSettings, QStringLiteral("ac2RowsAvg"), s.ac2RowsAvg);
  ini.WriteBool(kSettings, QStringLiteral("acShowDpaFreeGenderEnding"), s.acShowDpaFreeGenderEnding);
  ini.WriteBool(kSettings, QStringLiteral("acShowMedalGenderEnding"), s.acShowMedalGenderEnding);
}

void ReadCommonSettings(const TIniFile& ini, TCommonSettings& s, bool partial) {
  // The layout is chosen by the section alone: a file with a SchoolNames section that lacks some
  // keys does not fall back to the older keys for them.
  if (ini.SectionExists(kSchoolNames)) {
    s.SchoolName9 = ReadSchoolName(ini, kSchoolNames, kKeys9);
    s.SchoolName11 = ReadSchoolName(ini, kSchoolNames, kKeys11);
  } else {  // a file of an older version
    s.SchoolName9 = ReadSchoolName(ini, kCommonData, kOlderKeys9);
    s.SchoolName11 = ReadSchoolName(ini, kCommonData, kOlderKeys11);
  }
  // Read before the partial return, together with the school names, so a partial load still gets
  // them.
  s.IsEmergencyDate = ini.ReadBool(kCommonData, QStringLiteral("IsEmergencyDate"), false);
  if (partial) return;

  // The defaults supply the fallback for each key below; IssueDate falls back to today's date.
  const TCommonSettings d = TCommonSettings::Defaults();
  s.IssueDate = ini.ReadDate(kCommonData, QStringLiteral("IssueDate"), d.IssueDate);
  s.God = ini.ReadString(kCommonData, QStringLiteral("God"));
  s.Director = ini.ReadString(kCommonData, QStringLiteral("Director"));
  s.LastFileName = ini.ReadString(kBlankSettings, QStringLiteral("LastFileName"));
  s.OldBlank = ini.ReadBool(kBlankSettings, QStringLiteral("OldBlank"), d.OldBlank);
  s.Xcorr = float(ini.ReadFloat(kBlankSettings, QStringLiteral("Xcorr"), d.Xcorr));
  s.Ycorr = float(ini.ReadFloat(kBlankSettings, QStringLiteral("Ycorr"), d.Ycorr));
  s.XFact1 = ini.ReadFloat(kBlankSettings, QStringLiteral("XFact1"), d.XFact1);
  s.XFact2 = ini.ReadFloat(kBlankSettings, QStringLiteral("XFact2"), d.XFact2);
  s.YFact1 = ini.ReadFloat(kBlankSettings, QStringLiteral("YFact1"), d.YFact1);
  s.YFact2 = ini.ReadFloat(kBlankSettings, QStringLiteral("YFact2"), d.YFact2);
  s.Cross2Only = ini.ReadBool(kBlankSettings, QStringLiteral("Cross2Only"), d.Cross2Only);

  for (int tag = 1; tag <= kFontCategoryCount; ++tag) {
    const TFontCategoryInfo& info = FontCategoryInfo(tag);
    // Every category is read with defBold true, so a font without a Bold key reads bold; the size
    // and italic defaults come from the category.
    ReadFontKeys(ini, info.Section, s.Fonts.ByTag(tag), info.Size, true, info.Italic);
  }

  s.AutoCheckUpdate = ini.ReadBool(kSettings, QStringLiteral("AutoCheckUpdate"), d.AutoCheckUpdate);
  s.AutoNext = ini.ReadBool(kSettings, QStringLiteral("AutoNext"), d.AutoNext);
  s.ShowAvg200 = ini.ReadBool(kSettings, QStringLiteral("ShowAvg200"), d.ShowAvg200);
  s.ShowAvg12 = ini.ReadBool(kSettings, QStringLiteral("ShowAvg12"), d.ShowAvg12);
  s.ShowAvg9 = ini.ReadBool(kSettings, QStringLiteral("ShowAvg9"), d.ShowAvg9);
  s.ac2RowsAvg = ini.ReadBool(kSettings, QStringLiteral("ac2RowsAvg"), d.ac2RowsAvg);
  s.acShowDpaFreeGenderEnding =
      ini.ReadBool(kSettings, QStringLiteral("acShowDpaFreeGenderEnding"), d.acShowDpaFreeGenderEnding);
  s.acShowMedalGenderEnding =
      ini.ReadBool(kSettings, QStringLiteral("acShowMedalGenderEnding"), d.acShowMedalGenderEnding);
}

bool SaveCommonSettings(const QString& dataFolder, const TCommonSettings& settings, QString* error) {
  // Checked first, since an empty folder would make the file path relative to the working
  // directory.
  if (dataFolder.isEmpty()) {
    if (error) *error = QStringLiteral("немає папки для налаштувань");
    return false;
  }
  TIniFile ini;
  // A fresh TIniFile, so keys only older versions wrote, such as the older school-name keys, are
  // not carried into the new file.
  WriteCommonSettings(ini, settings);
  QByteArray plain = ini.ToBytes();
  // Sealed in memory before anything on disk is touched, so a failure here leaves the old file and
  // any kept copy as they were.
  const QByteArray sealed = EncryptBytes(plain, BuildKeyRecord());
  plain.fill('\0');
  if (sealed.isEmpty()) {
    if (error) *error = QStringLiteral("не вдалося запустити шифрування");
    return false;
  }
  QDir().mkpath(dataFolder);  // the folder may have been removed while the program ran
  // Only once the new content is ready does an unreadable old file go aside.
  if (!KeepUnreadableSettingsFile(dataFolder, error)) return false;
  return WriteWholeFile(CommonSettingsFile(dataFolder), sealed, error);
}

TSealedState LoadCommonSettings(const QString& dataFolder, const QString& programFolder,
                                TCommonSettings& settings, bool partial, QString* olderUnread) {
  TIniFile ini;
  if (dataFolder.isEmpty()) {  // nowhere to keep settings: every key at its default
    ReadCommonSettings(ini, settings, partial);
    return TSealedState::Missing;
  }
  const QString file = CommonSettingsFile(dataFolder);
  QString older;
  // Migration is tried only when nothing stands at that path, not even a link that leads nowhere;
  // an existing but unreadable file is never replaced by an older copy.
  if (!QFileInfo::exists(file) && !QFileInfo(file).isSymLink())
    older = MigrateDataFile(QStringLiteral("common.dat"), dataFolder, programFolder);
  TSealedFile sealed = ReadSealedFile(file, BuildKeyRecord());
  if (!older.isEmpty() && sealed.State != TSealedState::Read) {
    // A copy that cannot be read holds nothing the original does not: it goes, and the
    // original stays where the older installation keeps it.
    QFile::remove(file);
    if (olderUnread) *olderUnread = older;
    sealed.State = TSealedState::Missing;
  }
  // Only a file that decrypted fills the INI; any other state leaves it empty, so every key reads
  // its default.
  if (sealed.State == TSealedState::Read) ini.LoadFromBytes(sealed.Plain);
  sealed.Plain.fill('\0');
  ReadCommonSettings(ini, settings, partial);
  return sealed.State;
}

QStringList MigrationCandidates(const QString& fileName, const QString& programFolder) {
  const QString program = WithoutTrailingSeparator(programFolder);
  const QString localData =
      WithoutTrailingSeparator(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
  QStringList programFilesRoots;
#ifdef Q_OS_WIN
  // The 32-bit folder is listed first; unset variables are skipped, and when both name the same
  // folder, compared without regard to case, it is listed once.
  for (const char* variable : {"ProgramFiles(x86)", "ProgramFiles"}) {
    const QString root = WithoutTrailingSeparator(qEnvironmentVariable(variable));
    if (!root.isEmpty() && !programFilesRoots.contains(root, Qt::CaseInsensitive)) programFilesRoots << root;
  }
  // Drops the drive letter and colon: C:/Program Files (x86) gives /Program Files (x86), and
  // cleanPath below folds the doubled slash this leaves after VirtualStore.
  auto withoutDrive = [](const QString& path) { return path.mid(2); };
#else
  programFilesRoots << program;
  auto withoutDrive = [](const QString& path) { return path; };
#endif
  QStringList candidates;
  // Versions form the outer loop, so with two roots the order is both roots for the first version,
  // then both roots for the second.
  for (const QString& version : {QStringLiteral("Mirvalt 2013"), QStringLiteral("Mirvalt 2014")})
    for (const QString& root : programFilesRoots)
      candidates << root + QLatin1Char('/') + version + QLatin1Char('/') + fileName;
  if (!localData.isEmpty())
    for (const QString& root : programFilesRoots)
      candidates << QDir::cleanPath(localData + QStringLiteral("/VirtualStore/") + withoutDrive(root) +
                                    QStringLiteral("/Mirvalt/") + fileName);
  candidates << program + QLatin1Char('/') + fileName;
  return candidates;
}

QString MigrateDataFile(const QString& fileName, const QString& dataFolder, const QString& programFolder) {
  if (dataFolder.isEmpty()) return {};
  for (const QString& candidate : MigrationCandidates(fileName, programFolder)) {
    // isFile() follows links and excludes folders; the first such candidate ends the search, and a
    // failed copy does not move on to the next one.
    if (QFileInfo(candidate).isFile()) {
      // Copied, never moved: the older installation may still be used, and a file this program
      // cannot read must not vanish from where its owner left it.
      return QFile::copy(candidate, QDir(dataFolder).filePath(fileName)) ? candidate : QString();
    }
  }
  return {};
}
