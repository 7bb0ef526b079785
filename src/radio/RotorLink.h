#pragma once
// What a rotor controller protocol talks through: a serial port, a TCP connection to
// rotctld, or a recorder that only collects the bytes (tovak-cli rotor bytes).
//
// Every call runs on the rotor's worker. Cancel() may come from any thread: it ends a pause
// or a wait at once and makes every later call fail, so a turn stops between two writes
// when the link is being closed.
#include <QByteArray>
#include <QString>

class TRotorLink {
 public:
  virtual ~TRotorLink() = default;
  // Writes all bytes; false when the link failed or was cancelled (Error() says why).
  virtual bool Send(const QByteArray& bytes) = 0;
  // Waits until the bytes written have left, then discards whatever is still queued for
  // sending. Discarding first would throw away digits still on their way.
  virtual bool DiscardOutput() = 0;
  // Waits `ms` milliseconds; false when cancelled meanwhile.
  virtual bool Pause(int ms) = 0;
  // One line of the answer without its line end, for controllers that answer.
  virtual bool ReadLine(QByteArray* line, int timeoutMs) = 0;
  virtual void Cancel() = 0;
  // The port is open, or the connection up (as far as the link knows).
  virtual bool Connected() const = 0;
  // Connects again after the link went down; false when it cannot (a serial port is only
  // opened again by a new connection of the rotor).
  virtual bool Reconnect() { return false; }
  QString Error() const { return error_; }

 protected:
  QString error_;
};

// Collects the bytes of a turn without sending them; pauses and discards take no time.
class TRotorByteRecorder : public TRotorLink {
 public:
  bool Send(const QByteArray& bytes) override {
    bytes_ += bytes;
    return true;
  }
  bool DiscardOutput() override { return true; }
  bool Pause(int) override { return true; }
  bool ReadLine(QByteArray*, int) override {
    error_ = QStringLiteral("no answer");
    return false;
  }
  void Cancel() override {}
  bool Connected() const override { return true; }
  const QByteArray& Bytes() const { return bytes_; }

 private:
  QByteArray bytes_;
};
