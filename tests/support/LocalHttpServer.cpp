#include "support/LocalHttpServer.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>

TLocalHttpServer::TLocalHttpServer(Handler handler, const QString& certFile, const QString& keyFile)
    : handler_(std::move(handler)) {
  if (certFile.isEmpty()) {
    server_ = std::make_unique<QTcpServer>();
    QObject::connect(server_.get(), &QTcpServer::pendingConnectionAvailable, [this] {
      while (QTcpSocket* s = server_->nextPendingConnection()) Serve(s);
    });
  } else {
    auto ssl = std::make_unique<QSslServer>();
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    QFile cert(certFile), key(keyFile);
    cert.open(QIODevice::ReadOnly);
    key.open(QIODevice::ReadOnly);
    conf.setLocalCertificate(QSslCertificate(cert.readAll()));
    conf.setPrivateKey(QSslKey(key.readAll(), QSsl::Rsa));
    ssl->setSslConfiguration(conf);
    QObject::connect(ssl.get(), &QTcpServer::pendingConnectionAvailable, [this] {
      while (QTcpSocket* s = server_->nextPendingConnection()) Serve(s);
    });
    // server_ is set before listen, so the connection lambdas, which read server_, never find it
    // empty. Port 0 lets the system pick a free port, which Port reports.
    server_ = std::move(ssl);
  }
  server_->listen(QHostAddress::LocalHost, 0);
}

QString TLocalHttpServer::Url(const QString& scheme) const {
  return scheme + QStringLiteral("://127.0.0.1:") + QString::number(Port());
}

// The reason phrase is a fixed "X", and the body length goes into Content-Length.
QByteArray TLocalHttpServer::Response(int status, const QByteArray& body, const QByteArray& extraHeaders) {
  return "HTTP/1.0 " + QByteArray::number(status) + " X\r\nContent-Length: " + QByteArray::number(body.size()) +
         "\r\n" + extraHeaders + "Connection: close\r\n\r\n" + body;
}

void TLocalHttpServer::Serve(QTcpSocket* socket) {
  // Each socket's lambda owns its own buffer, which lives as long as that lambda.
  auto buffer = std::make_shared<QByteArray>();
  QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
    *buffer += socket->readAll();
    // Only the headers matter; any request body is not read.
    if (!buffer->contains("\r\n\r\n")) return;
    const QByteArray requestLine = buffer->left(buffer->indexOf("\r\n"));
    const QList<QByteArray> parts = requestLine.split(' ');
    // value(1) gives an empty target when the request line has no space.
    const QByteArray target = parts.value(1);
    targets_ << target;
    buffer->clear();
    const QByteArray answer = handler_(target);
    // An empty answer writes nothing and leaves the connection open.
    if (answer.isEmpty()) return;
    socket->write(answer);
    socket->disconnectFromHost();
  });
  QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}
