#include "update/FetchToFile.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

#include "update/Version.h"

namespace {
int gStallTimeout = 30000;

// The reply keeps no more than this in memory: the body goes to disk as it comes.
constexpr qint64 kReadBuffer = 256 * 1024;
// Redirects are followed this many times at most.
constexpr int kMaxRedirects = 10;
}  // namespace

void TFetchToFile::SetStallTimeout(int milliseconds) {
  gStallTimeout = milliseconds > 0 ? milliseconds : 30000;
}

int TFetchToFile::StallTimeout() { return gStallTimeout; }

TFetchToFile::TFetchToFile(QObject* parent) : QObject(parent), FNam(new QNetworkAccessManager(this)) {
  // Never to a less safe scheme; the number of hops is bounded on the request.
  FNam->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
  FStall.setSingleShot(true);
  connect(&FStall, &QTimer::timeout, this, [this] { Finish(TimedOut); });
}

TFetchToFile::~TFetchToFile() {
  if (FOutcome == Running) {
    // No signal may reach a caller that is going away with us.
    blockSignals(true);
    Finish(Failed);
  }
}

void TFetchToFile::Start(const QUrl& url, const QString& path, qint64 maxBytes) {
  FMaxBytes = maxBytes;
  FStall.start(StallTimeout());
  FFile = std::make_unique<QSaveFile>(path);
  if (!url.isValid() || url.isEmpty() || !FFile->open(QIODevice::WriteOnly)) {
    // Reported from the event loop, as every other outcome is.
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (FOutcome == Running) Finish(Failed);
        },
        Qt::QueuedConnection);
    return;
  }
  QNetworkRequest request(url);
  request.setMaximumRedirectsAllowed(kMaxRedirects);
  request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Mirvalt/%1").arg(ProgramVersion()));
  // The bytes counted are the bytes announced and the bytes written: no decompression between.
  request.setRawHeader("Accept-Encoding", "identity");
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  FReply = FNam->get(request);
  FReply->setReadBufferSize(kReadBuffer);
  connect(FReply, &QNetworkReply::metaDataChanged, this, &TFetchToFile::OnMetaData);
  connect(FReply, &QNetworkReply::readyRead, this, &TFetchToFile::OnReadyRead);
  connect(FReply, &QNetworkReply::finished, this, &TFetchToFile::OnReplyFinished);
  connect(FReply, &QNetworkReply::redirected, this, [this](const QUrl& to) {
    // A redirect may lead elsewhere, but not with a user name or password in it.
    if (!to.userInfo().isEmpty()) {
      Finish(Failed);
      return;
    }
    FStall.start(StallTimeout());
  });
}

void TFetchToFile::Stop() {
  if (FOutcome == Running) Finish(Stopped);
}

TFetchToFile::TOutcome TFetchToFile::Wait() {
  if (FOutcome == Running) {
    QEventLoop loop;
    connect(this, &TFetchToFile::finished, &loop, &QEventLoop::quit);
    loop.exec();
    if (FOutcome == Running) Finish(Failed);
  }
  return FOutcome;
}

int TFetchToFile::Status() const {
  return FReply ? FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
}

void TFetchToFile::OnMetaData() {
  if (FOutcome != Running) return;
  FStall.start(StallTimeout());
  const int status = Status();
  if (status < 200 || status >= 300 || FBegun) return;  // an error or a redirect: its body is not ours
  FBegun = true;
  const QVariant length = FReply->header(QNetworkRequest::ContentLengthHeader);
  const qint64 total = length.isValid() ? length.toLongLong() : -1;
  FAnnounced = total;
  if (total > FMaxBytes) {
    Finish(TooLarge);
    return;
  }
  emit begun(total);
}

void TFetchToFile::OnReadyRead() {
  if (FOutcome != Running || !FReply) return;
  FStall.start(StallTimeout());
  const int status = Status();
  if (status >= 300 && status < 400) {
    FReply->readAll();  // the body of a redirect being followed
    return;
  }
  if (status < 200 || status >= 300) {
    // An error page: read and dropped until the reply ends with its error, within the bound.
    FDiscarded += FReply->readAll().size();
    if (FDiscarded > FMaxBytes) Finish(TooLarge);
    return;
  }
  if (!FBegun) OnMetaData();
  if (FOutcome != Running) return;
  const QByteArray chunk = FReply->readAll();
  if (chunk.isEmpty()) return;
  if (FReceived + chunk.size() > FMaxBytes) {
    Finish(TooLarge);
    return;
  }
  if (FFile->write(chunk) != chunk.size()) {
    Finish(Failed);
    return;
  }
  FReceived += chunk.size();
  emit progressed(FReceived);
}

void TFetchToFile::OnReplyFinished() {
  if (FOutcome != Running) return;
  if (FReply->error() != QNetworkReply::NoError) {
    Finish(Failed);
    return;
  }
  OnReadyRead();  // whatever came with the end
  if (FOutcome != Running) return;
  const int status = Status();
  // A connection that breaks off early can end without an error: short of the announced size
  // is not the whole file.
  const bool whole = FAnnounced < 0 || FReceived == FAnnounced;
  Finish(status >= 200 && status < 300 && whole ? Done : Failed);
}

void TFetchToFile::Finish(TOutcome outcome) {
  if (FOutcome != Running) return;
  FStall.stop();
  // Set first: whatever the abort below sets off finds the fetch over.
  FOutcome = outcome;
  if (FReply) {
    disconnect(FReply, nullptr, this, nullptr);
    if (FReply->isRunning()) FReply->abort();
    FReply->deleteLater();
    FReply = nullptr;
  }
  if (FFile) {
    if (FOutcome == Done && !FFile->commit()) FOutcome = Failed;
    if (FOutcome != Done) FFile->cancelWriting();
    FFile.reset();  // an uncommitted save file takes its temporary file with it
  }
  emit finished(FOutcome);
}
