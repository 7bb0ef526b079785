#pragma once
// Key and PTT lines that remember every change with its time, for the line keyer's tests
// and benchmark. Optionally throws on the n-th key-down, to stand for a failing port.
#include "keying/KeyLines.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

struct TLineEvent {
  std::chrono::steady_clock::time_point at;
  bool ptt;  // false: the key line
  bool on;
};

struct TLineLog {
  std::mutex mutex;
  std::vector<TLineEvent> events;
  bool key = false;
  bool ptt = false;
  int throwOnKeyDown = 0;  // 0: never
  int keyDowns = 0;

  std::vector<TLineEvent> Events() {
    std::lock_guard lock(mutex);
    return events;
  }
  bool Key() {
    std::lock_guard lock(mutex);
    return key;
  }
  bool Ptt() {
    std::lock_guard lock(mutex);
    return ptt;
  }
};

class TRecordingLines : public TKeyLines {
 public:
  explicit TRecordingLines(std::shared_ptr<TLineLog> log) : log_(std::move(log)) {}
  void SetKey(bool down) override {
    std::lock_guard lock(log_->mutex);
    if (down && log_->throwOnKeyDown && ++log_->keyDowns == log_->throwOnKeyDown)
      throw std::runtime_error("line failed");
    log_->key = down;
    log_->events.push_back({std::chrono::steady_clock::now(), false, down});
  }
  void SetPtt(bool on) override {
    std::lock_guard lock(log_->mutex);
    log_->ptt = on;
    log_->events.push_back({std::chrono::steady_clock::now(), true, on});
  }

 private:
  std::shared_ptr<TLineLog> log_;
};
