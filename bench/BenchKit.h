#pragma once
#include <sys/resource.h>

#include <QElapsedTimer>
#include <QList>
#include <algorithm>

// Runs `run` the given number of times: the times in milliseconds, shortest first, so the
// median is the middle one.
template <class TRun>
QList<double> SortedTimesMs(int runs, TRun&& run) {
  QList<double> times;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer timer;
    timer.start();
    run();
    times.append(double(timer.nsecsElapsed()) / 1e6);
  }
  std::sort(times.begin(), times.end());
  return times;
}

inline double MedianOf(const QList<double>& sorted) { return sorted[sorted.size() / 2]; }

// The process's peak resident memory so far.
inline long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;  // kilobytes on Linux
}
