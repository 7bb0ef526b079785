#include "support/CwDaemonPeer.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QStandardPaths>
#include <QThread>
#include <QUdpSocket>

namespace {
uint16_t FreeUdpPort() {
  QUdpSocket s;
  if (!s.bind(QHostAddress::LocalHost, 0)) return 0;
  return s.localPort();
}
}  // namespace

TCwDaemonPeer::TCwDaemonPeer() = default;

TCwDaemonPeer::~TCwDaemonPeer() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.kill();
  process_.waitForFinished(3000);
}

QString TCwDaemonPeer::Program() {
  QString p = QStandardPaths::findExecutable(QStringLiteral("cwdaemon"));
  if (p.isEmpty())
    p = QStandardPaths::findExecutable(QStringLiteral("cwdaemon"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
  return p;
}

QString TCwDaemonPeer::Address() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }

bool TCwDaemonPeer::Start() {
  const QString program = Program();
  port_ = FreeUdpPort();
  if (program.isEmpty() || port_ == 0) return false;
  process_.setStandardOutputFile(QProcess::nullDevice());
  process_.setStandardErrorFile(QProcess::nullDevice());
  process_.start(program, {QStringLiteral("-n"), QStringLiteral("-d"), QStringLiteral("null"), QStringLiteral("-x"),
                           QStringLiteral("n"), QStringLiteral("-p"), QString::number(port_)});
  if (!process_.waitForStarted(3000)) return false;
  // Ready once it echoes a probe.
  QUdpSocket probe;
  probe.bind(QHostAddress::LocalHost, 0);
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 5000 && process_.state() == QProcess::Running) {
    probe.writeDatagram(QByteArray("\x1bhready"), QHostAddress::LocalHost, port_);
    probe.writeDatagram(QByteArray(" "), QHostAddress::LocalHost, port_);
    if (probe.waitForReadyRead(300)) {
      while (probe.hasPendingDatagrams()) probe.receiveDatagram();
      return true;
    }
  }
  return false;
}
