/*
 * Serves scripted HTTP answers on loopback sockets for tests. Each socket's bytes build up until
 * the blank line that ends the request head, which is logged and matched to a route by its path.
 * The answer's head is written at once. SendNext then feeds the body in pieces, re-armed by a
 * single-shot timer, until the connection is closed, reset or left open as the route says.
 * Connection records stay in FConnections until the server is destroyed.
 */
#include "LocalHttpServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

struct TLocalHttpServer::TConnection {
  QTcpSocket* socket = nullptr;
  QByteArray head;  // the request as far as it has come
  // Set once the head is complete, so each connection is answered only once, whatever arrives
  // after.
  bool answered = false;
  TRoute route;
  qint64 sent = 0;  // body bytes sent
  // Created in Answer with no parent and deleted with its record; it stays null for silent routes.
  QTimer* timer = nullptr;
};

namespace {
QByteArray ReasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 307:
      return "Temporary Redirect";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}
}  // namespace

TLocalHttpServer::TLocalHttpServer(QObject* parent) : QObject(parent), FServer(new QTcpServer(this)) {
  connect(FServer, &QTcpServer::newConnection, this, &TLocalHttpServer::OnNewConnection);
}

TLocalHttpServer::~TLocalHttpServer() {
  for (TConnection* c : FConnections) {
    // Disconnecting first keeps the abort from calling back into this object for a record about to
    // be deleted. The socket itself is freed as a child of the server.
    c->socket->disconnect(this);
    c->socket->abort();
    delete c->timer;
    delete c;
  }
}

bool TLocalHttpServer::Listen() { return FServer->listen(QHostAddress::LocalHost, 0); }

quint16 TLocalHttpServer::Port() const { return FServer->serverPort(); }

QString TLocalHttpServer::BaseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(Port()); }

void TLocalHttpServer::SetRoute(const QByteArray& path, const TRoute& route) { FRoutes.insert(path, route); }

TLocalHttpServer::TRoute TLocalHttpServer::Body(const QByteArray& body, int status) {
  TRoute r;
  r.status = status;
  r.body = body;
  return r;
}

TLocalHttpServer::TRoute TLocalHttpServer::Redirect(const QByteArray& location, int status) {
  TRoute r;
  r.status = status;
  r.headers.append({"Location", location});
  return r;
}

QList<QByteArray> TLocalHttpServer::RequestedPaths() const {
  QList<QByteArray> paths;
  for (const QByteArray& head : FRequests) {
    // The path is the second word of the request line: "GET /a.txt HTTP/1.1" gives "/a.txt". A
    // line with fewer than two words gives an empty path.
    const QList<QByteArray> words = head.left(head.indexOf("\r\n")).split(' ');
    paths.append(words.size() >= 2 ? words[1] : QByteArray());
  }
  return paths;
}

int TLocalHttpServer::OpenConnections() const {
  int open = 0;
  for (const TConnection* c : FConnections)
    if (c->socket->state() == QAbstractSocket::ConnectedState) ++open;
  return open;
}

void TLocalHttpServer::OnNewConnection() {
  while (QTcpSocket* socket = FServer->nextPendingConnection()) {
    auto* c = new TConnection;
    c->socket = socket;
    socket->setParent(this);
    FConnections.append(c);
    connect(socket, &QTcpSocket::readyRead, this, [this, c] { OnReadyRead(c); });
  }
}

void TLocalHttpServer::OnReadyRead(TConnection* c) {
  c->head += c->socket->readAll();
  if (c->answered) return;
  const qsizetype end = c->head.indexOf("\r\n\r\n");
  if (end < 0) return;
  c->answered = true;
  c->head.truncate(end);
  FRequests.append(c->head);
  const QList<QByteArray> words = c->head.left(c->head.indexOf("\r\n")).split(' ');
  Answer(c, words.size() >= 2 ? words[1] : QByteArray());
}

void TLocalHttpServer::Answer(TConnection* c, const QByteArray& path) {
  // Unknown paths get a 404. The route is copied into the record, so later SetRoute calls do not
  // change an answer already under way.
  c->route = FRoutes.value(path, Body("no such file", 404));
  const TRoute& r = c->route;
  if (r.silent) return;
  QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + ReasonPhrase(r.status) + "\r\n";
  for (const auto& h : r.headers) head += h.first + ": " + h.second + "\r\n";
  if (r.announceLength)
    head +=
        "Content-Length: " + QByteArray::number(r.announcedLength >= 0 ? r.announcedLength : r.body.size()) +
        "\r\n";
  head += "Connection: close\r\n\r\n";
  c->socket->write(head);
  c->timer = new QTimer;
  c->timer->setSingleShot(true);
  connect(c->timer, &QTimer::timeout, this, [this, c] { SendNext(c); });
  // The first piece goes out at once; the timer delays only the pieces after it.
  SendNext(c);
}

void TLocalHttpServer::SendNext(TConnection* c) {
  const TRoute& r = c->route;
  // The body stops at the smallest of its size, dropAfter and stallAfter. With a 1000-byte body,
  // chunkSize 100 and dropAfter 250, successive calls send 100, 100 and 50 bytes, then cut the
  // connection.
  qint64 limit = r.body.size();
  if (r.dropAfter >= 0) limit = qMin(limit, r.dropAfter);
  if (r.stallAfter >= 0) limit = qMin(limit, r.stallAfter);
  qint64 piece = limit - c->sent;
  if (r.chunkSize > 0) piece = qMin<qint64>(piece, r.chunkSize);
  if (piece > 0) {
    c->socket->write(r.body.mid(c->sent, piece));
    c->sent += piece;
  }
  if (c->sent < limit) {
    c->timer->start(r.chunkDelayMs);
    return;
  }
  if (r.dropAfter >= 0 && c->sent >= r.dropAfter) {
    // Flushing pushes the written bytes out before an abort, which would discard whatever is still
    // buffered.
    c->socket->flush();
    Close(c, !r.dropGracefully);
    return;
  }
  if (r.stallAfter >= 0) return;  // silent from here on, the connection left open
  Close(c, false);
}

void TLocalHttpServer::Close(TConnection* c, bool abort) {
  if (abort) {
    c->socket->abort();
  } else {
    c->socket->disconnectFromHost();
  }
}
