#include "TestKit.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>

QString Fixture(const QString& relative) {
  return QStringLiteral(MIRVALT_TESTS_DIR "/") + relative;
}

void UseUkrainianTestEnvironment() {
  QLocale::setDefault(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
  // Each test process gets a home of its own, so the settings a window saves at shutdown
  // never reach another test program running beside it, nor the user's real folders.
  static QTemporaryDir home;
  if (home.isValid()) qputenv("HOME", QFile::encodeName(home.path()));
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
