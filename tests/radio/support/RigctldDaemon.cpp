/*
 * Starts a rigctld process on a free local TCP port and sends it text commands over short-lived
 * connections. Start waits until the port accepts connections, and the destructor kills the
 * process.
 */
#include "support/RigctldDaemon.h"

#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

// Port 0 lets the system choose a port; the server closes on return, leaving the port for rigctld.
// A result of 0 means no port was found, and Start then fails.
int FreeLocalPort() {
  QTcpServer server;
  if (!server.listen(QHostAddress::LocalHost, 0)) return 0;
  return server.serverPort();
}

TRigctldDaemon::TRigctldDaemon() : port_(FreeLocalPort()) {}

TRigctldDaemon::~TRigctldDaemon() { Kill(); }

// Empty when no rigctld is found on PATH, and Start then returns false.
QString TRigctldDaemon::Program() { return QStandardPaths::findExecutable(QStringLiteral("rigctld")); }

bool TRigctldDaemon::Start() {
  if (Running()) return true;
  const QString program = Program();
  if (program.isEmpty() || port_ == 0) return false;
  process_.setStandardOutputFile(QProcess::nullDevice());
  process_.setStandardErrorFile(QProcess::nullDevice());
  process_.start(program, {QStringLiteral("-m"), QStringLiteral("1"), QStringLiteral("-P"), QStringLiteral("RIG"),
                           QStringLiteral("-T"), QStringLiteral("127.0.0.1"), QStringLiteral("-t"),
                           QString::number(port_)});
  if (!process_.waitForStarted(3000)) return false;
  QElapsedTimer clock;
  clock.start();
  // Polls for up to 5 s, trying a connection every 30 ms plus up to 200 ms per attempt, and gives
  // up early if the process exits.
  while (clock.elapsed() < 5000) {
    QTcpSocket probe;
    probe.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(port_));
    if (probe.waitForConnected(200)) return true;
    if (!Running()) return false;
    QThread::msleep(30);
  }
  return false;
}

void TRigctldDaemon::Kill() {
  if (!Running()) return;
  process_.kill();
  process_.waitForFinished(3000);
}

QString TRigctldDaemon::Command(const QString& line) {
  QTcpSocket s;
  s.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(port_));
  if (!s.waitForConnected(2000)) return {};
  s.write(line.toLatin1() + '\n');
  QByteArray reply;
  QElapsedTimer clock;
  clock.start();
  // Reads until the reply contains RPRT, then to the end of that line, within 3 s in all. If no
  // RPRT arrives, whatever came in by then is returned.
  while (!reply.contains("RPRT") && clock.elapsed() < 3000) {
    if (s.waitForReadyRead(200)) reply += s.readAll();
  }
  while (!reply.endsWith('\n') && clock.elapsed() < 3000)
    if (s.waitForReadyRead(100)) reply += s.readAll();
  return QString::fromLatin1(reply);
}
