#pragma once
// Keying through cwdaemon over UDP (by default 127.0.0.1:6789). Characters are sent as they
// come from the slot, each tagged with an echo request, so AllSent holds once cwdaemon has
// echoed the last one. Speed, PTT, tuning and abort are cwdaemon's escape requests; it
// keys the hardware (a serial or parallel port) and does its own timing. The gap between
// characters and the dash:dot ratio are cwdaemon's own. When the echo of the last
// character is more than a few seconds overdue, the keyer says so once and counts it sent,
// so that "[RX]" cannot hold the transmitter forever.
#include "keying/Keyer.h"

#include <QElapsedTimer>
#include <QHostAddress>

class QUdpSocket;

class TCwDaemonKeyer : public TKeyer {
  Q_OBJECT

 public:
  TCwDaemonKeyer(const QString& host, uint16_t port, QObject* parent = nullptr);
  ~TCwDaemonKeyer() override;

  void StartServer() override;
  void StopServer() override;
  void ClearText() override;
  bool AllSent() const override;
  void EndCw() override;
  void BeginCw(int txDelayMs) override;
  void PttOff() override;
  void PttOn(int delayMs) override;
  void TuneOn(int txDelayMs) override;
  void SetSpeed(int cpm) override;
  bool IsTransmitting() const override { return ptt_ || tune_ || keying_; }
  void BeginCwNoPtt() override;
  void EndCwNoPtt() override;
  void TuneOnNoPtt() override;
  bool SlotEmpty() const override { return true; }
  void PutChar(QChar c, int delay, int ratio) override;

  // Sends a whole text as one request (tovak-cli); AllSent waits for its echo.
  void SendText(const QByteArray& text);
  uint32_t LastEcho() const { return echoed_; }

 private:
  void Send(const QByteArray& datagram);
  void Tagged(const QByteArray& text, int64_t expectedMs);
  void ReadReplies();
  void SetState(bool ptt, bool tune, bool keying);

  QUdpSocket* socket_;
  QHostAddress host_;
  QString hostName_;
  uint16_t port_;
  int cpm_ = 80;
  uint32_t sent_ = 0;    // tag of the last character sent
  uint32_t echoed_ = 0;  // tag of the last echo received
  QElapsedTimer clock_;
  int64_t dueMs_ = 0;  // when the last echo should have come, on clock_
  mutable bool overdueReported_ = false;
  bool ptt_ = false, tune_ = false, keying_ = false;
};
