#pragma once
// The line keyer: Morse keyed on a key line and PTT on a PTT line (TKeyLines), timed on a
// thread of its own so that the user-interface thread never holds up an element.
//
// Each character taken from the slot is keyed from a schedule of absolute times: it starts
// where the previous one ended (or when it was put, when the slot stayed empty past that
// point), so
// the steps of a text add up to the ideal length however late the thread wakes. Speed
// changes apply from the next character. After BeginCw the first element waits for the TX
// delay; TuneOn holds the key down after the delay until EndCw.
//
// The transmitter is released (key up, PTT off) by EndCw, StopServer, an exception on the
// timing thread and the destructor; a lost port is reported once and ends transmission.
#include "keying/Keyer.h"
#include "keying/MorseCode.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class TKeyLines;

class TLineKeyer : public TKeyer {
  Q_OBJECT

 public:
  using Clock = std::chrono::steady_clock;

  explicit TLineKeyer(std::unique_ptr<TKeyLines> lines, QObject* parent = nullptr);
  ~TLineKeyer() override;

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
  bool IsTransmitting() const override;
  void BeginCwNoPtt() override;
  void EndCwNoPtt() override;
  void TuneOnNoPtt() override;
  bool SlotEmpty() const override;
  void PutChar(QChar c, int delay, int ratio) override;

  // Reports a lost port: a message, then EndCw (on this object's thread).
  void PortLost();
  int Speed() const { return cpm_.load(); }

 private:
  enum class TMode { Idle, Keying, Tune };
  struct TItem {
    QChar c;
    int delay = 3;
    int ratio = 3;
    Clock::time_point putAt{};
  };
  void Run();
  void Loop();
  // Key up and PTT off, under the line lock; a new generation aborts what the thread keys.
  void Release(bool ptt);
  void Begin(TMode mode, bool ptt, int delayMs);
  void SetTransmitting(bool on);
  // Waits until `t` or until the generation moves on; false when it moved on or stopping.
  bool WaitUntil(std::unique_lock<std::mutex>& lock, Clock::time_point t, uint64_t generation);

  std::unique_ptr<TKeyLines> lines_;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::thread thread_;
  bool stop_ = false;
  TMode mode_ = TMode::Idle;
  bool ptt_ = false;
  bool keyDown_ = false;
  bool busy_ = false;
  std::optional<TItem> slot_;
  uint64_t generation_ = 0;
  Clock::time_point startAt_{};  // the first element of a transmission waits for this
  Clock::time_point nextFree_{};  // where the last character's schedule ended
  std::atomic<int> cpm_{80};
  bool transmitting_ = false;  // as last reported, user-interface thread only
};
