#include "update/Version.h"

#include <QStringList>

QString ProgramVersion() {
  const QString own = QString::fromLatin1(OwnVersionString);
  const qsizetype dash = own.indexOf(QLatin1Char('-'));
  return dash < 0 ? own : own.mid(dash + 1);
}

QString ProductVersion() {
  // The first three parts: the fourth is the build number.
  const QStringList parts = ProgramVersion().split(QLatin1Char('.'));
  return parts.mid(0, 3).join(QLatin1Char('.'));
}
