#pragma once
// Undo for a block that may throw, in place of hand-written catch-restore-rethrow blocks.
//
//   TScopedValue busy(busy_, true);       // busy_ is true for the scope, then as it was
//   TScopedRollback undo([&] { Close(); });
//   ...work that may throw...
//   undo.Commit();                        // the work stands: no undo
#include <utility>

// Runs `undo` when the scope is left without Commit(): by an exception or an early return
// (or always, when nothing commits). An undo that throws on a normal exit passes its
// exception on, as the hand-written block did.
template <typename Undo>
class TScopedRollback {
 public:
  explicit TScopedRollback(Undo undo) : undo_(std::move(undo)) {}
  ~TScopedRollback() noexcept(false) {
    if (armed_) undo_();
  }
  TScopedRollback(const TScopedRollback&) = delete;
  TScopedRollback& operator=(const TScopedRollback&) = delete;

  void Commit() { armed_ = false; }

 private:
  Undo undo_;
  bool armed_ = true;
};

// Gives `target` a value for the scope and puts the old one back when it ends, whichever way.
template <typename T>
class TScopedValue {
 public:
  TScopedValue(T& target, T value) : target_(target), saved_(std::exchange(target, std::move(value))) {}
  ~TScopedValue() { target_ = std::move(saved_); }
  TScopedValue(const TScopedValue&) = delete;
  TScopedValue& operator=(const TScopedValue&) = delete;

  const T& Saved() const { return saved_; }

 private:
  T& target_;
  T saved_;
};
