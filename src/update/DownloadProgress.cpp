/*
 * Builds the download's details line from a running average speed. Begin sets the total and clears
 * the average. Each Work call folds the latest rate into that average and asks RemainingSeconds,
 * which answers -1 until both the total and the speed are known.
 */
#include "update/DownloadProgress.h"

#include <algorithm>
#include <cmath>
#include <limits>

QString RemainingTimeText(qint64 seconds) {
  // A negative count is shown as "Залишилось  0: 0: 0".
  if (seconds < 0) seconds = 0;
  return QStringLiteral("Залишилось %1:%2:%3")
      .arg(seconds / 3600, 2)
      .arg(seconds / 60 % 60, 2)
      .arg(seconds % 60, 2);
}

QString DownloadDetailsText(double averageKBps, qint64 remainingSeconds, const QLocale& locale) {
  // One decimal, halves away from zero as a "0.0" picture rounds; no group separators.
  const double rounded = std::floor(averageKBps * 10 + 0.5) / 10;
  QLocale plain = locale;
  plain.setNumberOptions(QLocale::OmitGroupSeparator);
  QString text =
      QStringLiteral("Середня швидкість ") + plain.toString(rounded, 'f', 1) + QStringLiteral(" КБ/с; ");
  if (remainingSeconds >= 0) text += RemainingTimeText(remainingSeconds);
  return text;
}

void TDownloadProgress::Begin(qint64 total) {
  FTotal = total > 0 ? total : 0;
  FAverage = 0;
}

QString TDownloadProgress::Work(qint64 n, double elapsedSeconds, const QLocale& locale) {
  // Worked: 102400 bytes after 2 s is 50 KB/s, so from an average of 0 the new average is 25.
  if (elapsedSeconds > 0) FAverage = (double(n) / 1024 / elapsedSeconds + FAverage) / 2;
  return DownloadDetailsText(FAverage, RemainingSeconds(n), locale);
}

qint64 TDownloadProgress::RemainingSeconds(qint64 n) const {
  // The negated test also turns a NaN average away.
  if (FTotal <= 0 || !(FAverage > 0)) return -1;
  const double seconds = double(FTotal - n) / 1024 / FAverage;
  if (seconds <= 0) return 0;
  // A crawl of a few bytes a second must not overflow the figure.
  constexpr double kMax = 99.0 * 3600 + 59 * 60 + 59;
  // The cap is 359999 seconds, shown as " 99:59:59".
  return qint64(std::trunc(std::min(seconds, kMax)));
}
