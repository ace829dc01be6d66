#pragma once
#include <QString>
#include <QStringList>

// A school name as the blank prints it: two standard lines and optional lines above and below.
struct TSchoolName {
  QString Line1;
  QString Line2;
  QString LineTop;
  QString LineDown;

  // The four lines trimmed and joined by single spaces, top, first, second, bottom.
  QString FullName() const {
    QStringList parts;
    for (const QString& line : {LineTop, Line1, Line2, LineDown}) {
      const QString t = line.trimmed();
      if (!t.isEmpty()) parts << t;
    }
    return parts.join(QLatin1Char(' '));
  }
  bool IsBlank() const { return FullName().isEmpty(); }
};
