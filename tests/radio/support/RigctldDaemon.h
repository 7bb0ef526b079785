#pragma once
// hamlib's rigctld with its dummy radio (model 1) on a free 127.0.0.1 port, for the tests
// and benchmarks of the rigctld client. The daemon is started and stopped by the owner;
// Kill ends it abruptly, Start brings it back on the same port. A second connection
// (Command) plays the operator turning the radio's knobs.
#include <QProcess>
#include <QString>
#include <QStringList>

class TRigctldDaemon {
 public:
  // Picks a free port; starts nothing yet.
  TRigctldDaemon();
  ~TRigctldDaemon();

  static QString Program();  // rigctld's path, empty when not installed
  int Port() const { return port_; }
  QString HostPort() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }

  // Starts `rigctld -m 1 -P RIG -T 127.0.0.1 -t PORT` and waits until it accepts connections.
  bool Start();
  void Kill();
  bool Running() const { return process_.state() != QProcess::NotRunning; }
  qint64 Pid() const { return process_.processId(); }

  // Sends one command line in the extended protocol ("+\set_freq 7000000") over a connection
  // of its own and returns the reply block's text; empty on failure.
  QString Command(const QString& line);

 private:
  int port_ = 0;
  QProcess process_;
};

// A TCP port on 127.0.0.1 that nothing listens on at the moment of the call.
int FreeLocalPort();
