/*
 * Keeps a FIFO of set commands behind one mutex, which each method holds for its whole body, so
 * ticket numbering and the queue contents stay consistent between threads.
 */
#include "radio/SafeSetCommamdArray.h"

#include <algorithm>

// The ticket is taken under the same lock as the push, so tickets rise from front to back.
uint64_t TSafeSetCommamdArray::Add(const TSetCommand& command, int64_t value) {
  std::lock_guard lock(mutex_);
  items_.push_back({command, value, ++lastTicket_});
  return lastTicket_;
}

std::optional<TQueuedSet> TSafeSetCommamdArray::Pop() {
  std::lock_guard lock(mutex_);
  if (items_.empty()) return std::nullopt;
  TQueuedSet first = std::move(items_.front());
  items_.pop_front();
  return first;
}

// Linear search; a ticket that was already popped or never issued gives false.
bool TSafeSetCommamdArray::Remove(uint64_t ticket) {
  std::lock_guard lock(mutex_);
  const auto it = std::find_if(items_.begin(), items_.end(), [ticket](const TQueuedSet& q) { return q.Ticket == ticket; });
  if (it == items_.end()) return false;
  items_.erase(it);
  return true;
}

// lastTicket_ is kept, so tickets are never reused after a Clear.
void TSafeSetCommamdArray::Clear() {
  std::lock_guard lock(mutex_);
  items_.clear();
}

int TSafeSetCommamdArray::Count() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(items_.size());
}

uint64_t TSafeSetCommamdArray::LastTicket() const {
  std::lock_guard lock(mutex_);
  return lastTicket_;
}
