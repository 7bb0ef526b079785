#pragma once
// A client of hamlib's rigctld over TCP: the logger's alternative CAT engine.
//
// It polls the daemon with the extended response protocol (one pipelined batch of "get"
// commands per cycle; a cycle starts PollInterval ms after the previous one started, or at
// once when that one took longer), keeps what the radio reported and raises Changed() when
// a cycle brings something new. Set commands go out at once and ask for a poll right after,
// so the new state arrives without waiting for the period.
//
// A daemon that is not running, refuses, stops answering or goes away is reported once
// through ConnectionFailed() with a message for the operator; the client then tries again
// every second until the daemon answers (ConnectionRestored()). While not connected, set
// commands are dropped and the last state stays.
//
// Optionally it starts rigctld itself (QProcess with an argument list) and stops it again.
// Everything runs on the thread the object lives on; nothing blocks.
#include "radio/RigState.h"
#include "radio/RigctldReply.h"
#include "radio/RigctldSettings.h"

#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QSet>
#include <QTcpSocket>
#include <QTimer>

#include <cstdint>
#include <deque>

struct TRigctldState {
  uint32_t freq = 0;    // receive frequency (the current VFO)
  uint32_t txFreq = 0;  // transmit frequency while split, else the same as freq
  uint32_t mode = pmUnknown;
  TRigVfo vfo = VFONone;
  bool split = false;
  bool tx = false;
  bool rit = false;
  bool xit = false;
  int32_t ritOffset = 0;
  bool operator==(const TRigctldState&) const = default;
};

class TRigctldClient : public QObject {
  Q_OBJECT

 public:
  TRigctldClient(int radio, const TRigctldSettings& settings, QObject* parent = nullptr);
  ~TRigctldClient() override;

  int Radio() const { return radio_; }
  const TRigctldSettings& Settings() const { return settings_; }
  // Starts the daemon when the settings ask for it, connects and polls.
  void Start();
  // Disconnects and stops a daemon this client started.
  void Stop();
  bool Running() const { return running_; }
  // Connected and the last cycle was answered.
  bool Connected() const { return socket_.state() == QAbstractSocket::ConnectedState; }
  // Poll cycles completed since Start.
  uint64_t Cycles() const { return cycles_; }
  const TRigctldState& State() const { return state_; }
  QProcess* Daemon() { return daemon_; }

  // Set commands; false (nothing sent) while not connected or for a value the radio has no
  // command for.
  bool SetFreq(uint32_t hz);
  bool SetMode(uint32_t modeBits);
  bool SetTx(bool on);
  // Raw commands for the radio: `text` split at `separator`, each piece "(text)" or hex
  // pairs (see ParseCustomCommand), handed to rigctld's send_cmd over a short connection of
  // their own; no answer is awaited. False when nothing was sent (not connected, a piece
  // that does not parse or holds a control character).
  bool SendCustom(const QString& text, const QString& separator);

 signals:
  void Changed();
  void ConnectionFailed(const QString& message);
  void ConnectionRestored();

 private:
  enum class TAsk { Vfo, Freq, Mode, Split, SplitFreq, Ptt, Rit, RitOn, XitOn, Set };
  struct TPending {
    TAsk ask;
    QString command;  // the command name rigctld echoes
    bool lastOfCycle = false;
  };
  void Connect();
  void OnConnected();
  void OnLost(const QString& reason);
  void OnReadyRead();
  void OnReplyTimeout();
  void StartCycle();
  void PollSoon();
  void FinishCycle();
  void ScheduleCycle();
  void Apply(const TPending& p, const TRigctldBlock& b);
  bool Write(const QByteArray& line, TAsk ask, const QString& command, bool lastOfCycle = false);
  void StartDaemon();
  void StopDaemon();

  const int radio_;
  TRigctldSettings settings_;
  QTcpSocket socket_;
  QProcess* daemon_ = nullptr;
  QTimer pollTimer_, retryTimer_, replyTimer_;
  QElapsedTimer cycleClock_, daemonClock_;
  TRigctldReader reader_;
  std::deque<TPending> pending_;
  QSet<int> unsupported_;  // asks the daemon answered "not available" or "not implemented"
  TRigctldState state_, next_;
  TRigctldVfo vfo_ = TRigctldVfo::None;    // current VFO of the cycle in progress
  TRigctldVfo txVfo_ = TRigctldVfo::None;  // transmit VFO reported with split
  uint64_t cycles_ = 0;
  bool running_ = false;
  bool inCycle_ = false;
  bool pollSoon_ = false;
  bool reported_ = false;  // the current outage has been reported
  bool everConnected_ = false;
};
