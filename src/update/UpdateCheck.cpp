/*
 * Decides from the downloaded update information whether a newer version can be installed.
 * ReadUpdateInfo compares LastVersion through IsNewerVersion and takes the installer name only
 * when IsSafeInstallerName passes; each failed step returns the result reached so far.
 */
#include "update/UpdateCheck.h"

#include <QFileInfo>

#include "platform/IniFile.h"

bool IsNewerVersion(const QString& serverVersion, const QString& ownVersion) {
  // QString::compare without a locale compares UTF-16 code units.
  return QString::compare(serverVersion, ownVersion, Qt::CaseSensitive) > 0;
}

bool IsSafeInstallerName(const QString& name) {
  if (name.trimmed().isEmpty() || name == QLatin1String(".")) return false;
  if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
      name.contains(QLatin1String("..")) || name.contains(QLatin1Char(':')))
    return false;
  // A half of a surrogate pair without its other half is no name either.
  if (!name.isValidUtf16()) return false;
  // toUcs4 joins surrogate pairs, so each character is judged whole by its category.
  for (const char32_t c : name.toUcs4()) {
    switch (QChar::category(c)) {
      case QChar::Other_Control:  // line breaks, NUL, escapes
      case QChar::Other_Format:   // direction overrides that disguise an extension
      case QChar::Separator_Line:
      case QChar::Separator_Paragraph:
        return false;
      default:
        break;
    }
  }
  return true;
}

TCheckResult ReadUpdateInfo(const QString& localCopy, const QString& ownVersion) {
  TCheckResult result;
  const QFileInfo info(localCopy);
  // A missing, oversized or unreadable copy keeps Status at Failed.
  if (!info.isFile() || info.size() > MaxUpdateInfoSize) return result;
  TIniFile ini;
  if (!ini.LoadFromFile(localCopy)) return result;
  const QString section = QStringLiteral("Mirvalt");
  result.Status = TCheckStatus::UpToDate;
  result.LastVersion = ini.ReadString(section, QStringLiteral("LastVersion"));
  if (!IsNewerVersion(result.LastVersion, ownVersion)) return result;
  result.Importance = ini.ReadString(section, QStringLiteral("Importance"));
  const QString setup = ini.ReadString(section, QStringLiteral("SetupFileName"));
  // An unsafe name leaves a newer version reported as UpToDate, with LastVersion and Importance
  // still filled.
  if (!IsSafeInstallerName(setup)) return result;
  result.Status = TCheckStatus::NewerVersion;
  result.SetupFileName = setup;
  return result;
}
