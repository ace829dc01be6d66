#include "TestKit.h"

#include <QLocale>
#include <QStandardPaths>

QString Fixture(const QString& relative) {
  return QStringLiteral(MIRVALT_TESTS_DIR "/") + relative;
}

void UseUkrainianTestEnvironment() {
  QLocale::setDefault(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
  QStandardPaths::setTestModeEnabled(true);
}
