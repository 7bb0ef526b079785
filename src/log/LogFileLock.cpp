#include "log/LogFileLock.h"

#include "common/DataFolder.h"

#include <QFileInfo>
#include <QLockFile>

QString LogLockPath(const QString& path) { return QFileInfo(path).absoluteFilePath() + QStringLiteral(".lock"); }

TLogFileLock::TLogFileLock() = default;
TLogFileLock::~TLogFileLock() { Release(); }

bool TLogFileLock::Acquire(const QString& path, QString* error) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  if (lock_ && path_ == absolute) return true;
  Release();
  auto lock = std::make_unique<QLockFile>(LogLockPath(absolute));
  // A log stays open for days: only a holder that no longer runs makes the lock stale,
  // never its age.
  lock->setStaleLockTime(0);
  if (!lock->tryLock(0)) {
    if (error) {
      *error = lock->error() == QLockFile::LockFailedError
                   ? QStringLiteral("log is open in Tovak: ") + absolute
                   : QStringLiteral("Can not lock the log ") + absolute;
    }
    return false;
  }
  // The lock file names this process and host: owner-only, as every data-folder file.
  SetDataFileMode(LogLockPath(absolute));
  lock_ = std::move(lock);
  path_ = absolute;
  return true;
}

void TLogFileLock::Release() {
  if (lock_) lock_->unlock();
  lock_.reset();
  path_.clear();
}
