#pragma once
// hamlib's rotctld with its dummy rotator on a free 127.0.0.1 port, for the rotor tests.
#include "radio/RotorRotctld.h"
#include "radio/RotorTcpLink.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>

#include <optional>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

inline quint16 FreePort() {
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
  return probe.serverPort();
}

// rotctld -m 1 on 127.0.0.1, stopped with the object. Started with fork and exec rather than
// QProcess: ThreadSanitizer follows a plain fork, while the child QProcess makes shares the
// parent's memory until it runs the program and leaves the sanitizer seeing races that are
// not there.
class TRotctld {
 public:
  explicit TRotctld(quint16 port = FreePort()) : port_(port) {}
  ~TRotctld() { Stop(); }
  TRotctld(const TRotctld&) = delete;
  TRotctld& operator=(const TRotctld&) = delete;
  quint16 Port() const { return port_; }
  QString Address() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
  bool Start() {
    const QByteArray program = QFile::encodeName(QStandardPaths::findExecutable(QStringLiteral("rotctld")));
    if (program.isEmpty() || port_ == 0 || pid_ > 0) return false;
    const QByteArray port = QByteArray::number(port_);
    const char* argv[] = {program.constData(), "-m", "1", "-T", "127.0.0.1", "-t", port.constData(), nullptr};
    pid_ = ::fork();
    if (pid_ == 0) {
      ::execv(argv[0], const_cast<char* const*>(argv));
      ::_exit(127);
    }
    if (pid_ < 0) return false;
    // Ready once it takes a connection.
    return ProcessUntil([this] {
      TRotorTcpLink probe;
      return probe.Open(QStringLiteral("127.0.0.1"), port_, 200);
    }, 5000);
  }
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  quint16 port_;
  pid_t pid_ = -1;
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
