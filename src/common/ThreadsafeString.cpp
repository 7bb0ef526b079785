/*
 * Append and TakeAndClear work under the recursive lock; the atomic flag mirrors emptiness so
 * IsEmpty needs no lock.
 */
#include "common/ThreadsafeString.h"

void TThreadsafeString::Append(const QString& text) {
  if (text.isEmpty()) return;
  TResourceLockGuard guard(lock_);
  text_ += text;
  empty_.store(false, std::memory_order_release);
}

QString TThreadsafeString::TakeAndClear() {
  TResourceLockGuard guard(lock_);
  QString out;
  out.swap(text_);
  empty_.store(true, std::memory_order_release);
  return out;
}
