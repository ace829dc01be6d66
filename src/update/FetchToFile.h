#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;

// One HTTP(S) GET of a file from the update server into a file on disk. The body is streamed
// into a temporary file beside the target and takes the target's place only once all of it has
// arrived: a fetch that fails, is stopped or times out leaves whatever was at the path before.
// Redirects are followed, but never from https to http; no credentials are ever sent.
class TFetchToFile : public QObject {
  Q_OBJECT
 public:
  enum TOutcome {
    Running,
    Done,      // the whole body is in the file
    Failed,    // no connection, an error status, a file that cannot be written
    Stopped,   // Stop() was called
    TimedOut,  // nothing arrived for StallTimeout() milliseconds
    TooLarge,  // the body is, or was announced as, larger than the bound
  };
  Q_ENUM(TOutcome)

  explicit TFetchToFile(QObject* parent = nullptr);
  ~TFetchToFile() override;  // a fetch still running is given up; nothing is written

  // How long a fetch may go without any progress (connecting, headers, body) before it is
  // given up: 30 seconds. Tests make it short.
  static void SetStallTimeout(int milliseconds);
  static int StallTimeout();

  // Begins the fetch of url into path, at most maxBytes of body. The outcome comes with
  // finished(), at once when the target cannot even be prepared.
  void Start(const QUrl& url, const QString& path, qint64 maxBytes);
  // Gives the fetch up at once: the outcome is Stopped.
  void Stop();
  // Runs the window's events until the fetch has ended; the outcome. Should the event loop be
  // ended from outside (the application quitting), the fetch is given up as Failed.
  TOutcome Wait();

  TOutcome Outcome() const { return FOutcome; }
  qint64 Received() const { return FReceived; }  // bytes of body written so far

 Q_SIGNALS:
  // The server has answered with the body to come; total is its announced size or -1.
  void begun(qint64 total);
  // More of the body is in the file: received bytes so far.
  void progressed(qint64 received);
  void finished(TFetchToFile::TOutcome outcome);

 private:
  void OnMetaData();
  void OnReadyRead();
  void OnReplyFinished();
  void Finish(TOutcome outcome);  // once: the file committed or dropped, the reply gone, finished()
  int Status() const;             // the HTTP status of the answer at hand, 0 before one

  QNetworkAccessManager* FNam = nullptr;
  QPointer<QNetworkReply> FReply;
  std::unique_ptr<QSaveFile> FFile;
  QTimer FStall;
  qint64 FMaxBytes = 0;
  qint64 FReceived = 0;
  qint64 FAnnounced = -1;  // the size the server announced; -1: none
  qint64 FDiscarded = 0;   // bytes of an error page read and dropped
  bool FBegun = false;
  TOutcome FOutcome = Running;
};
