#pragma once
// The real cwdaemon on a free 127.0.0.1 UDP port, with no keying device and no sound,
// started for one test and stopped after it.
#include <QProcess>
#include <QString>

#include <cstdint>

class TCwDaemonPeer {
 public:
  TCwDaemonPeer();
  ~TCwDaemonPeer();
  static QString Program();  // empty when cwdaemon is not installed
  // Starts it and waits until it echoes; false when it could not be started.
  bool Start();
  uint16_t Port() const { return port_; }
  QString Address() const;

 private:
  QProcess process_;
  uint16_t port_ = 0;
};
