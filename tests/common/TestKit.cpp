#include "TestKit.h"

#include <QDir>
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
