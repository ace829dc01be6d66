#pragma once
#include <QByteArrayView>
#include <QList>
#include <QString>

#include "data/CellText.h"

// Numbers as the readers meet them in the XML of a package: read straight from the bytes, and
// the texts of small whole numbers (the marks and counts that fill a class) made once and
// shared by every cell that holds them.
class TNumberTexts {
public:
  explicit TNumberTexts(const TCellText& format) : FFormat(format) {}

  // A number as the files write it ("10", "-0.25", "1.5E-7"), surrounding blanks allowed.
  static bool parse(QByteArrayView text, double* value);

  // The text of a number that no date format shows.
  QString number(double value);
  // The text of a serial number shown as its format kind says.
  QString serial(double value, TDateKind kind, bool date1904);

private:
  static constexpr int Small = 4096;
  const TCellText& FFormat;
  QList<QString> FSmall = QList<QString>(Small);
};
