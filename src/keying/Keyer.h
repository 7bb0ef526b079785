#pragma once
// The keyer: what sends Morse characters and switches the transmitter, whatever the
// hardware. The CW window feeds it one character at a time through a one-character slot
// (empty means ready for the next) and drives transmission with the operations below. One
// backend per keying route: a line of a serial port or of the radio's CAT port
// (TLineKeyer), cwdaemon over UDP (TCwDaemonKeyer).
//
// Every backend releases the transmitter whenever it stops: EndCw, StopServer, a port that
// goes away, an error on its thread, and its destruction.
#include <QChar>
#include <QObject>
#include <QString>

class TKeyer : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~TKeyer() override = default;

  virtual void StartServer() = 0;
  virtual void StopServer() = 0;
  // Drops anything queued and stops the character being keyed.
  virtual void ClearText() = 0;
  // Nothing is left to key.
  virtual bool AllSent() const = 0;
  // Stops keying and drops PTT (ends tuning too).
  virtual void EndCw() = 0;
  // Raises PTT, waits txDelayMs, then keys what comes through the slot.
  virtual void BeginCw(int txDelayMs) = 0;
  virtual void PttOff() = 0;
  virtual void PttOn(int delayMs) = 0;
  // Raises PTT and, after txDelayMs, holds the key down.
  virtual void TuneOn(int txDelayMs) = 0;
  virtual void SetSpeed(int cpm) = 0;
  virtual bool IsTransmitting() const = 0;
  virtual void BeginCwNoPtt() = 0;
  virtual void EndCwNoPtt() = 0;
  virtual void TuneOnNoPtt() = 0;

  // The one-character slot: `delay` is the gap between characters in dots (1..10), `ratio`
  // the dash:dot ratio (3, 4 or 5). A character put while the slot is full is dropped.
  virtual bool SlotEmpty() const = 0;
  virtual void PutChar(QChar c, int delay, int ratio) = 0;

  QString LastMessage() const { return lastMessage_; }

 signals:
  // The transmitter was keyed or released.
  void TransmitStateChanged();
  // A message for the operator; LastMessage holds it.
  void MessageRaised();

 protected:
  void RaiseMessage(const QString& text) {
    lastMessage_ = text;
    emit MessageRaised();
  }

 private:
  QString lastMessage_;
};
