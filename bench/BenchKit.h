#pragma once
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <algorithm>

#if defined(Q_OS_WIN)
#ifndef NOMINMAX
#define NOMINMAX  // std::max and std::min stay functions
#endif
#include <windows.h>
// psapi.h after windows.h, which it needs.
#include <psapi.h>
#elif defined(Q_OS_UNIX)
#include <sys/resource.h>
#endif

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

// The process's peak resident memory so far in kilobytes (on Windows its peak working set);
// -1 where the system does not say.
inline long PeakRssKb() {
#if defined(Q_OS_WIN)
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof(counters);
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters))) return -1;
  return long(counters.PeakWorkingSetSize / 1024);
#elif defined(Q_OS_LINUX)
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return -1;
  return usage.ru_maxrss;  // kilobytes on Linux
#elif defined(Q_OS_UNIX)
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return -1;
#if defined(Q_OS_DARWIN)
  return long(usage.ru_maxrss / 1024);  // bytes on macOS
#else
  return usage.ru_maxrss;
#endif
#else
  return -1;
#endif
}

// The peak memory as a benchmark prints it: "peak RSS 123456 KB", or that it is not known.
inline QString PeakRssText() {
  const long kb = PeakRssKb();
  return kb < 0 ? QStringLiteral("peak RSS not known on this system") : QStringLiteral("peak RSS %1 KB").arg(kb);
}
