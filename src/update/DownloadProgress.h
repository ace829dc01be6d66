#pragma once

#include <QLocale>
#include <QString>

// The download's details line: the average speed and the time left.

// "Залишилось %2d:%2d:%2d": hours, minutes and seconds, each right-aligned in two places.
QString RemainingTimeText(qint64 seconds);

// "Середня швидкість 87,3 КБ/с; Залишилось  0: 1: 5": the speed in kilobytes (1024 bytes) per
// second with one decimal and the locale's separator, then the time left; seconds < 0 (not
// known) leaves the time out.
QString DownloadDetailsText(double averageKBps, qint64 remainingSeconds, const QLocale& locale = QLocale());

// The running figures of one transfer, fed with the bytes received and the seconds since it
// began; the caller owns the clock, so the figures are the same in a test as on the wire.
class TDownloadProgress {
 public:
  // The transfer begins; total is the size the server announced (0 or less: none).
  void Begin(qint64 total);
  // n bytes have arrived after elapsed seconds: the average speed is updated (the mean of the
  // rate since the start and the previous average) and the details line returned.
  QString Work(qint64 n, double elapsedSeconds, const QLocale& locale = QLocale());
  void End() { FAverage = 0; }

  double Average() const { return FAverage; }  // kilobytes per second
  qint64 Total() const { return FTotal; }
  // Seconds left at the average speed for n of the total; -1 when the total or the speed is
  // not known.
  qint64 RemainingSeconds(qint64 n) const;

 private:
  qint64 FTotal = 0;
  double FAverage = 0;
};
