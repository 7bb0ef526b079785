#include "log/LogFileLock.h"

#include "common/DataFolder.h"
#include "table/TableImage.h"

#include <QFileInfo>
#include <QLockFile>

QString LogLockPath(const QString& path) { return RealFilePath(path) + QStringLiteral(".lock"); }

namespace {
// "Tovak", or the other program of the suite that holds the lock (tovak-cli) with its
// process, from what the lock file says.
QString Holder(const QLockFile& lock) {
  qint64 pid = 0;
  QString host, app;
  if (!lock.getLockInfo(&pid, &host, &app)) return QStringLiteral("Tovak");
  if (app.compare(QLatin1String("tovak-cli"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("tovak-cli (process %1)").arg(pid);
  return QStringLiteral("Tovak");
}
}  // namespace

TLogFileLock::TLogFileLock() = default;
TLogFileLock::~TLogFileLock() { Release(); }

bool TLogFileLock::Acquire(const QString& path, QString* error) {
  // One lock per file, whichever link leads to it.
  const QString absolute = RealFilePath(path);
  if (lock_ && path_ == absolute) return true;
  Release();
  auto lock = std::make_unique<QLockFile>(LogLockPath(absolute));
  // A log stays open for days: only a holder that no longer runs makes the lock stale,
  // never its age.
  lock->setStaleLockTime(0);
  if (!lock->tryLock(0)) {
    if (error) {
      *error = lock->error() == QLockFile::LockFailedError
                   ? QStringLiteral("log is open in %1: %2").arg(Holder(*lock), absolute)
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
