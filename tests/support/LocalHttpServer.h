#pragma once
// A small HTTP/1.0 server on a free 127.0.0.1 port for the tests: it reads one request per
// connection, records its request line, and answers with what the handler returns for the
// target (an empty answer leaves the client waiting). With a certificate and key it speaks
// TLS.
#include <QByteArray>
#include <QSslServer>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <memory>

class TLocalHttpServer {
 public:
  using Handler = std::function<QByteArray(const QByteArray& target)>;

  explicit TLocalHttpServer(Handler handler, const QString& certFile = {}, const QString& keyFile = {});
  quint16 Port() const { return server_->serverPort(); }
  QString Url(const QString& scheme = QStringLiteral("http")) const;
  // Request targets in arrival order ("/DxSpots.aspx?count=25&range=1").
  const QList<QByteArray>& Targets() const { return targets_; }

  static QByteArray Response(int status, const QByteArray& body, const QByteArray& extraHeaders = {});

 private:
  void Serve(QTcpSocket* socket);

  Handler handler_;
  std::unique_ptr<QTcpServer> server_;
  QList<QByteArray> targets_;
};
