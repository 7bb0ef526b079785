#pragma once
// A text buffer shared between a worker thread that appends and the UI thread that takes
// what has arrived. IsEmpty reads without the lock, so a timer can poll it cheaply.
#include "common/ResourceLock.h"

#include <QString>

#include <atomic>

class TThreadsafeString {
 public:
  void Append(const QString& text);
  // Returns everything appended so far and leaves the buffer empty.
  QString TakeAndClear();
  bool IsEmpty() const { return empty_.load(std::memory_order_acquire); }

 private:
  TResourceLock lock_;
  QString text_;
  std::atomic<bool> empty_{true};
};
