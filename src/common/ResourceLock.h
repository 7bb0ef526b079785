#pragma once
// A re-entrant critical section with Enter and Leave. It also meets the standard
// Lockable requirements, so std::lock_guard and std::scoped_lock work on it.
#include <mutex>

class TResourceLock {
 public:
  void Enter() { mutex_.lock(); }
  void Leave() { mutex_.unlock(); }
  bool TryEnter() { return mutex_.try_lock(); }

  void lock() { Enter(); }
  void unlock() { Leave(); }
  bool try_lock() { return TryEnter(); }

 private:
  std::recursive_mutex mutex_;
};

// Holds a TResourceLock for one scope.
class TResourceLockGuard {
 public:
  explicit TResourceLockGuard(TResourceLock& lock) : lock_(lock) { lock_.Enter(); }
  ~TResourceLockGuard() { lock_.Leave(); }
  TResourceLockGuard(const TResourceLockGuard&) = delete;
  TResourceLockGuard& operator=(const TResourceLockGuard&) = delete;

 private:
  TResourceLock& lock_;
};
