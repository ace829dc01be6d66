#include "print/PrinterCorrection.h"

#include <cmath>

TPrinterCorrection CalculateCorrection(const TMeasuredMarks& m) {
  const double dX1 = kTestMark1 - m.XFact1;
  const double dY1 = kTestMark1 - m.YFact1;
  const double dX2 = kTestMark2 - m.XFact2;
  const double dY2 = kTestMark2 - m.YFact2;
  if (m.Cross2Only) return {static_cast<float>(dX2), static_cast<float>(dY2)};
  return {static_cast<float>((dX1 + dX2) / 2.0), static_cast<float>((dY1 + dY2) / 2.0)};
}

QString FormatCorrection(float value, const QLocale& locale) {
  // What rounds to nothing reads " 0,0": measurements that nearly cancel out must not show a
  // shift as "-0,0".
  double shown = value;
  if (std::abs(shown) < 0.05) shown = 0.0;
  // The locale's decimal separator and signs, but no digit grouping in a four-character field.
  QLocale plain(locale);
  plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
  return plain.toString(shown, 'f', 1).rightJustified(4, QLatin1Char(' '));
}

QString HorizontalCorrectionText(float xcorr, const QLocale& locale) {
  return QStringLiteral("Корекція по горизонталі: %1 мм").arg(FormatCorrection(xcorr, locale));
}

QString VerticalCorrectionText(float ycorr, const QLocale& locale) {
  return QStringLiteral("Корекція по вертикалі: %1 мм").arg(FormatCorrection(ycorr, locale));
}
