#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

QString ProgramFolderPath() {
  QString dir = QCoreApplication::applicationDirPath();
  if (dir.isEmpty()) dir = QDir::currentPath();
  return QDir(dir).absolutePath() + QLatin1Char('/');
}

static QString MakeMirvaltFolder(const QString& base) {
  if (base.isEmpty()) return {};
  const QString path = QDir(base).absoluteFilePath(QStringLiteral("Mirvalt"));
  if (!QDir().mkpath(path)) return {};
  return path + QLatin1Char('/');
}

QString ResolveDataFolder() {
  // The roaming application-data folder first, the generic data folder once as the fallback.
  QString folder = MakeMirvaltFolder(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
  if (folder.isEmpty())
    folder = MakeMirvaltFolder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
  return folder;
}
