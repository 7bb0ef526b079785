#pragma once
// hamlib's rotctld with its dummy rotator on a free 127.0.0.1 port, for the rotor tests.
#include "radio/RotorRotctld.h"
#include "radio/RotorTcpLink.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>

#include <optional>

inline quint16 FreePort() {
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
  return probe.serverPort();
}

// rotctld -m 1 on 127.0.0.1, stopped with the object.
class TRotctld {
 public:
  explicit TRotctld(quint16 port = FreePort()) : port_(port) {}
  ~TRotctld() { Stop(); }
  quint16 Port() const { return port_; }
  QString Address() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
  bool Start() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("rotctld"));
    if (program.isEmpty() || port_ == 0) return false;
    process_.start(program, {QStringLiteral("-m"), QStringLiteral("1"), QStringLiteral("-T"),
                             QStringLiteral("127.0.0.1"), QStringLiteral("-t"), QString::number(port_)});
    if (!process_.waitForStarted(3000)) return false;
    // Ready once it takes a connection.
    return ProcessUntil([this] {
      TRotorTcpLink probe;
      return probe.Open(QStringLiteral("127.0.0.1"), port_, 200);
    }, 5000);
  }
  void Stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(3000);
  }

 private:
  quint16 port_;
  QProcess process_;
};

// The position the daemon reports, asked on a connection of its own.
inline std::optional<double> Position(const TRotctld& daemon) {
  TRotorTcpLink link;
  double azimuth = 0;
  QString error;
  if (!link.Open(QStringLiteral("127.0.0.1"), daemon.Port()) || !RotctldPosition(link, &azimuth, &error))
    return std::nullopt;
  return azimuth;
}
