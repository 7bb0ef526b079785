#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QMetaObject>
#include <QStringList>

#include <unistd.h>

TSingleInstance::TSingleInstance(QString name, QString lockPath, QObject* parent)
    : QObject(parent), name_(std::move(name)), lock_(lockPath) {
  // A running holder never goes stale by age; only a lock whose process is gone does.
  lock_.setStaleLockTime(0);
}

TSingleInstance::~TSingleInstance() { Release(); }

QString TSingleInstance::NameFor(const QString& dataFolder) {
  QString canonical = QFileInfo(dataFolder).canonicalFilePath();
  if (canonical.isEmpty()) canonical = QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath());
  // A short key keeps the socket path well inside its length limit.
  const QByteArray key = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
  return QStringLiteral("Tovak-%1-%2").arg(::getuid()).arg(QString::fromLatin1(key));
}

QString TSingleInstance::LockPathFor(const QString& dataFolder) {
  return QDir::temp().filePath(NameFor(dataFolder) + QStringLiteral(".lock"));
}

bool TSingleInstance::Acquire() {
  if (primary_) return true;
  if (!lock_.tryLock(0)) return false;
  primary_ = true;
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  // The lock is ours, so a socket file left behind belongs to a process that is gone.
  QLocalServer::removeServer(name_);
  server_->listen(name_);
  connect(server_.get(), &QLocalServer::newConnection, this, &TSingleInstance::OnConnection);
  return true;
}

void TSingleInstance::OnConnection() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      // Messages are short names; a peer that sends a long line without an end is cut off.
      QStringList lines;
      while (socket->canReadLine()) {
        const QString line = QString::fromUtf8(socket->readLine(256)).trimmed();
        if (!line.isEmpty()) lines << line;
      }
      if (socket->bytesAvailable() > 256) socket->abort();
      // A receiver may ask the user (a modal box runs its own event loop, in which the peer's
      // disconnect deletes this socket), so the messages are handed on only after this handler
      // has returned and no longer touches the socket.
      for (const QString& line : lines)
        QMetaObject::invokeMethod(this, [this, line] { emit MessageReceived(line); }, Qt::QueuedConnection);
    });
  }
}

bool TSingleInstance::SendToPrimary(const QString& message, int timeoutMs) const {
  QLocalSocket socket;
  socket.connectToServer(name_);
  if (!socket.waitForConnected(timeoutMs)) return false;
  socket.write(message.toUtf8() + '\n');
  const bool written = socket.waitForBytesWritten(timeoutMs);
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
  return written;
}

void TSingleInstance::Release() {
  if (!primary_) return;
  if (server_) server_->close();
  server_.reset();
  lock_.unlock();
  primary_ = false;
}
