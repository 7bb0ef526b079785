#pragma once
// The lock that keeps a log to one program at a time. While Tovak (or tovak-cli, or an
// import) has a log open, a lock file beside it ("<log>.lock") names the process; another
// program that wants the log refuses with "log is open in Tovak" (or "in tovak-cli", when
// that holds it) instead of writing the file under it. A log reached through a symbolic
// link has the lock of the file the link leads to. The lock goes at close; a lock left by a process that no longer runs (a
// crash) is taken over.
#include <QString>

#include <memory>

class QLockFile;

class TLogFileLock {
 public:
  TLogFileLock();
  ~TLogFileLock();
  // Takes the lock of `path` (releasing any other it held). False with *error when another
  // process holds it.
  bool Acquire(const QString& path, QString* error);
  void Release();
  // The log the lock is held for; empty when none.
  QString Path() const { return path_; }

 private:
  std::unique_ptr<QLockFile> lock_;
  QString path_;
};

// The lock file of a log.
QString LogLockPath(const QString& path);
