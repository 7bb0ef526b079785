#pragma once
// The rotor link over a serial port: the port is opened without reader, with DTR and RTS
// either held high or low as the settings say.
#include "radio/ComPort.h"
#include "radio/RotorLink.h"
#include "radio/RotorSettings.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

class TRotorSerialLink : public TRotorLink {
 public:
  TRotorSerialLink();
  // Made on the user-interface thread: the port reports a lost device there.
  bool Open(const TRotorSettings& settings);
  // Closes the port; the worker must not be using the link any more.
  void Close();
  TComPort& Port() { return port_; }

  bool Send(const QByteArray& bytes) override;
  bool DiscardOutput() override;
  bool Pause(int ms) override;
  bool ReadLine(QByteArray* line, int timeoutMs) override;
  void Cancel() override;
  bool Connected() const override { return port_.Connected(); }

  // Every pause is at most this long (tests run the slow protocols quickly with it).
  void SetPauseLimit(int ms) { pauseLimit_ = ms; }

 private:
  bool Cancelled();

  TComPort port_;
  std::atomic<int> pauseLimit_{1 << 30};
  std::mutex mutex_;
  std::condition_variable cv_;
  bool cancelled_ = false;
};
