#include "TestKit.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/Folders.h"

QString Fixture(const QString& relative) {
  return QStringLiteral(MIRVALT_TESTS_DIR "/") + relative;
}

void UseUkrainianTestEnvironment() {
  QLocale::setDefault(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
  // Each test process gets a data folder of its own, so the settings a window saves at shutdown
  // never reach another test program running beside it, nor the user's real folders.
  static QTemporaryDir data;
  if (data.isValid()) OverrideDataFolder(data.filePath(QStringLiteral("Mirvalt")));
#ifdef Q_OS_UNIX
  // The other per-user files (the spooler's client options, the standard folders) follow the home
  // folder there; Windows takes them from the profile, which test mode below redirects.
  static QTemporaryDir home;
  if (home.isValid()) qputenv("HOME", QFile::encodeName(home.path()));
#endif
  QStandardPaths::setTestModeEnabled(true);
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
