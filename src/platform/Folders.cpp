/*
 * Finds the program's folder and the files shipped with it, and resolves and creates the user's
 * Mirvalt data folder. Each path returned here ends in '/'. ResolveDataFolder first reads the
 * process-wide override that OverrideDataFolder sets, so an override affects only calls made after
 * it.
 */
#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString ProgramFolderPath() {
  QString dir = QCoreApplication::applicationDirPath();
  // When Qt gives no program folder, the current folder stands in.
  if (dir.isEmpty()) dir = QDir::currentPath();
  return QDir(dir).absolutePath() + QLatin1Char('/');
}

QString ProgramFilePath(const QString& programFolder, const QString& name) {
  const QString beside = programFolder + name;
  // The file beside the executable wins when both places hold it.
  if (QFileInfo(beside).isFile()) return beside;
  const QString installed =
      QDir::cleanPath(programFolder + QStringLiteral(MIRVALT_DATA_FROM_PROGRAM "/") + name);
  if (QFileInfo(installed).isFile()) return installed;
  return beside;
}

static QString MakeMirvaltFolder(const QString& base) {
  // An empty base would otherwise create "Mirvalt" in the current folder.
  if (base.isEmpty()) return {};
  const QString path = QDir(base).absoluteFilePath(QStringLiteral("Mirvalt"));
  if (!QDir().mkpath(path)) return {};
  return path + QLatin1Char('/');
}

QString WithoutApplicationFolders(const QString& location, const QString& organization,
                                  const QString& application) {
  QString suffix;
  if (!organization.isEmpty()) suffix += QLatin1Char('/') + organization;
  if (!application.isEmpty()) suffix += QLatin1Char('/') + application;
  const QString path = QDir::fromNativeSeparators(location);
  // For example, "C:/Users/u/AppData/Roaming/Org/App" with organization "Org" and application
  // "App" gives "C:/Users/u/AppData/Roaming". A location that is only the suffix gives empty.
  if (!path.endsWith(suffix) || path.size() == suffix.size()) return {};
  return path.left(path.size() - suffix.size());
}

namespace {
QString& DataFolderOverride() {
  static QString folder;
  return folder;
}
}  // namespace

void OverrideDataFolder(const QString& folder) { DataFolderOverride() = folder; }

QString ResolveDataFolder() {
  if (const QString& folder = DataFolderOverride(); !folder.isEmpty()) {
    // An override folder that cannot be created gives empty, with no fallback to the user's
    // folder.
    if (!QDir().mkpath(folder)) return {};
    return QDir(folder).absolutePath() + QLatin1Char('/');
  }
#ifdef Q_OS_WIN
  // Qt names the roaming folder only with the program's own folders appended
  // (AppData/Roaming/<organization>/<application>); the data folder is Mirvalt beside them.
  const QString base = WithoutApplicationFolders(
      QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), QCoreApplication::organizationName(),
      QCoreApplication::applicationName());
#else
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
#endif
  // An empty base, as when the location lacks Qt's appended folders, falls through to the generic
  // data folder.
  QString folder = MakeMirvaltFolder(base);
  // The generic data folder once as the fallback.
  if (folder.isEmpty())
    folder = MakeMirvaltFolder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
  return folder;
}
