#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class QTcpServer;
class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for the tests: each path answers as its route says,
// one request per connection. A route can send its body slowly in pieces, fall silent, or drop
// the connection half-way, so what a client does with a slow, stalled or broken server is seen
// on a real socket.
class TLocalHttpServer : public QObject {
  Q_OBJECT
 public:
  struct TRoute {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;  // besides Content-Length and Connection
    QByteArray body;
    bool announceLength = true;   // a Content-Length header with the body's size
    qint64 announcedLength = -1;  // >= 0: this Content-Length instead of the body's size
    int chunkSize = 0;            // > 0: the body goes in pieces of this size ...
    int chunkDelayMs = 0;         // ... with this pause before each
    qint64 dropAfter = -1;        // >= 0: the connection is cut (reset) after this many body bytes ...
    bool dropGracefully = false;  // ... or closed in good order, short of the announced length
    qint64 stallAfter = -1;       // >= 0: nothing more after this many body bytes; the connection stays
    bool silent = false;          // no answer at all; the connection stays
  };

  explicit TLocalHttpServer(QObject* parent = nullptr);
  ~TLocalHttpServer() override;

  bool Listen();  // on 127.0.0.1, a free port
  quint16 Port() const;
  QString BaseUrl() const;  // "http://127.0.0.1:<port>"

  void SetRoute(const QByteArray& path, const TRoute& route);
  static TRoute Body(const QByteArray& body, int status = 200);
  static TRoute Redirect(const QByteArray& location, int status = 302);

  // The request heads received, in order (request line and headers, as sent).
  QList<QByteArray> Requests() const { return FRequests; }
  QList<QByteArray> RequestedPaths() const;
  // Connections still open (stalled or silent answers among them).
  int OpenConnections() const;

 private:
  struct TConnection;
  void OnNewConnection();
  void OnReadyRead(TConnection* c);
  void Answer(TConnection* c, const QByteArray& path);
  void SendNext(TConnection* c);
  void Close(TConnection* c, bool abort);

  QTcpServer* FServer;
  QHash<QByteArray, TRoute> FRoutes;
  QList<QByteArray> FRequests;
  QList<TConnection*> FConnections;
};
