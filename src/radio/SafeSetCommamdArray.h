#pragma once
// The queue of set commands waiting for the poll thread, with its own lock so the user
// interface can queue while a poll cycle runs.
//
// Every entry gets a ticket, a number that grows by one per Add. The poll thread reports
// the last ticket it has sent; a caller waiting for its command compares tickets, and a
// caller that gives up withdraws its entry so that a stale command is never sent later.
#include "radio/RigCommands.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

struct TQueuedSet {
  TSetCommand Command;
  int64_t Value = 0;
  uint64_t Ticket = 0;
};

class TSafeSetCommamdArray {
 public:
  // Appends and returns the entry's ticket (the first is 1).
  uint64_t Add(const TSetCommand& command, int64_t value);
  // Takes the first entry off the queue.
  std::optional<TQueuedSet> Pop();
  // Drops the entry with `ticket` if it is still queued; true when it was.
  bool Remove(uint64_t ticket);
  void Clear();
  int Count() const;
  // The ticket of the newest Add (0 before the first).
  uint64_t LastTicket() const;

 private:
  mutable std::mutex mutex_;
  std::deque<TQueuedSet> items_;
  uint64_t lastTicket_ = 0;
};
