#pragma once
// A named pipe standing where a test expects the program to find a file, and a watchdog for it:
// a program that opens the pipe for reading waits for a writer that never comes. Once its
// patience is over the watchdog plays that writer, again and again until stopped, so a program
// that hangs on the pipe lets the test go on and fail instead of hanging the run. Pipes of this
// kind are POSIX: elsewhere none is made and the watchdog watches nothing.
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// A new pipe at path; false when it could not be made.
inline bool MakePipe(const QString& path) {
#ifdef Q_OS_UNIX
  return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
#else
  Q_UNUSED(path);
  return false;
#endif
}

class TPipeWatchdog {
 public:
  explicit TPipeWatchdog(const QString& path, std::chrono::milliseconds patience = std::chrono::seconds(1))
      : FPath(QFile::encodeName(path)) {
    FThread = std::thread([this, patience] {
      std::unique_lock lock(FMutex);
      if (FCondition.wait_for(lock, patience, [this] { return FStopped; })) return;
#ifdef Q_OS_UNIX
      do {
        // Non-blocking: this opens only when somebody holds the pipe open for reading, and then
        // lets that reader go on; with nobody reading it fails at once and nothing happens.
        const int fd = ::open(FPath.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
          FFired = true;
          ::close(fd);
        }
      } while (!FCondition.wait_for(lock, std::chrono::milliseconds(50), [this] { return FStopped; }));
#endif
    });
  }
  ~TPipeWatchdog() { Stop(); }
  TPipeWatchdog(const TPipeWatchdog&) = delete;
  TPipeWatchdog& operator=(const TPipeWatchdog&) = delete;

  // Stops watching; true when the program was found reading the pipe after patience ran out.
  bool Stop() {
    {
      std::lock_guard guard(FMutex);
      FStopped = true;
    }
    FCondition.notify_all();
    if (FThread.joinable()) FThread.join();
    return FFired;
  }

 private:
  QByteArray FPath;
  std::mutex FMutex;
  std::condition_variable FCondition;
  bool FStopped = false;
  std::atomic<bool> FFired{false};
  std::thread FThread;
};
