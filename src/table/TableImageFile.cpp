#include "table/TableImage.h"

#include "common/DataFolder.h"
#include "table/TableImageFormat.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <QDir>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sys/statvfs.h>
#include <unistd.h>

QString BackupPathFor(const QString& path) {
  const QFileInfo info(path);
  const QString name = info.fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const QString base = dot < 0 ? name : name.left(dot);
  const QString folder = path.left(path.size() - name.size());
  return folder + base + QStringLiteral(".~d");
}

QString RealFilePath(const QString& path) {
  const QFileInfo info(path);
  if (info.exists()) return info.canonicalFilePath();
  // A link whose target does not exist yet names that target.
  if (info.isSymLink()) return RealFilePath(info.symLinkTarget());
  const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
  return folder.isEmpty() ? info.absoluteFilePath() : folder + QLatin1Char('/') + info.fileName();
}

QString DescribeWriteError(const QString& path, const QString& reason, int errorNumber, qint64 needed) {
  const QFileInfo info(path);
  const QString full = info.absoluteFilePath();
  // A full disk says so and where: Qt's own text for it is often "Unknown error".
  bool full_ = errorNumber == ENOSPC || errorNumber == EDQUOT;
  if (!full_ && needed > 0) {
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(info.absolutePath()).constData(), &st) == 0)
      full_ = static_cast<qint64>(st.f_bavail) * static_cast<qint64>(st.f_frsize) < needed;
  }
  if (full_)
    return QStringLiteral("Error saving file %1: the disk is full (no room left in %2)").arg(full, info.absolutePath());
  QString why = reason;
  if ((why.isEmpty() || why == QLatin1String("Unknown error")) && errorNumber != 0)
    why = QString::fromLocal8Bit(std::strerror(errorNumber));
  return QStringLiteral("Error saving file %1: %2").arg(full, why);
}

namespace {

// Writes `bytes` to a temporary file beside `path` and makes it durable; only then runs
// `beforeReplace` (the backup of the old file), and only when that succeeded does the new
// file take the place of the old one. Any failure leaves `path` (and the backup, when the
// failure comes before `beforeReplace`) as it was.
bool WriteAtomically(const QByteArray& bytes, const QString& path, QString* error,
                     const std::function<bool(QString*)>& beforeReplace = {}) {
  const bool existed = QFileInfo::exists(path);
  QSaveFile file(path);
  auto fail = [&](int errorNumber) {
    *error = DescribeWriteError(path, file.errorString(), errorNumber, bytes.size());
    file.cancelWriting();
    return false;
  };
  errno = 0;
  if (!file.open(QIODevice::WriteOnly)) return fail(errno);
  // A new file gets the data folder's mode; an existing one keeps its own.
  if (!existed) file.setPermissions(DataFilePermissions());
  errno = 0;
  if (file.write(bytes) != bytes.size() || !file.flush()) return fail(errno);
  // On the disk before anything old is given up: a full disk fails here.
  if (::fsync(file.handle()) != 0) return fail(errno);
  if (beforeReplace && !beforeReplace(error)) {
    file.cancelWriting();
    return false;
  }
  errno = 0;
  if (!file.commit()) {
    *error = DescribeWriteError(path, file.errorString(), errno, bytes.size());
    return false;
  }
  return true;
}

// The file at `path` becomes the backup without copying it: a second name for it (a hard
// link under a temporary name) is renamed over the old backup in one step. The save that
// follows replaces `path` by renaming its new file over it, so the backup keeps the old
// content. False when the file system has no hard links; the caller then copies.
bool LinkBackup(const QString& path, const QString& backup) {
  const QByteArray from = QFile::encodeName(path);
  const QByteArray temporary = QFile::encodeName(backup + QStringLiteral(".link"));
  ::unlink(temporary.constData());
  if (::link(from.constData(), temporary.constData()) != 0) return false;
  if (::rename(temporary.constData(), QFile::encodeName(backup).constData()) != 0) {
    ::unlink(temporary.constData());
    return false;
  }
  return true;
}

// Whether a file name is the temporary of a save of `name`: `name` and a dot, then the six
// random letters and digits of a temporary (mixed: a word such as "backup" is not one).
bool IsTemporaryName(const QString& candidate, const QString& name) {
  if (candidate.size() != name.size() + 7 || !candidate.startsWith(name + QLatin1Char('.'))) return false;
  bool lower = false, upper = false, digit = false;
  for (const QChar c : QStringView(candidate).right(6)) {
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) lower = true;
    else if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) upper = true;
    else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digit = true;
    else return false;
  }
  return int(lower) + int(upper) + int(digit) >= 2;
}

// Whether the file starts as a table image does (or is empty): a killed save's temporary.
bool LooksLikeImageStart(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = f.read(5);
  return head.size() < 5 || head[4] == tableimage::kKindPlain || head[4] == tableimage::kKindProtected;
}

}  // namespace

bool SaveImageToFile(const QByteArray& image, const QString& givenPath, bool autoBackup, QString* error) {
  // A file reached through a symbolic link is written where the link points, and its
  // backup lies beside it (a link renamed over would stop being one).
  const QString path = RealFilePath(givenPath);
  QString err;
  const bool backUp = autoBackup && QFileInfo(path).isFile();
  const auto makeBackup = [&](QString* why) {
    if (LinkBackup(path, BackupPathFor(path))) return true;
    // Without hard links the old file is copied the same atomic way, so an interrupted
    // backup never leaves a broken ".~d" in place of the previous good one.
    QByteArray old;
    return LoadImageFile(path, &old, why) && WriteAtomically(old, BackupPathFor(path), why);
  };
  // The new file is written in full before the backup is touched: a save that fails (a
  // full disk) leaves both the file and its older backup as they were.
  if (!WriteAtomically(image, path, &err, backUp ? std::function<bool(QString*)>(makeBackup) : nullptr)) {
    if (error) *error = err;
    return false;
  }
  return true;
}

int RemoveStaleTemporaries(const QString& givenPath) {
  const QString path = RealFilePath(givenPath);
  const QFileInfo info(path);
  const QString name = info.fileName();
  const QString backupName = QFileInfo(BackupPathFor(path)).fileName();
  const QDir folder = info.absoluteDir();
  int removed = 0;
  const QStringList entries = folder.entryList({name + QStringLiteral(".*"), backupName + QStringLiteral(".*")},
                                               QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& entry : entries) {
    const bool linkTemp = entry == backupName + QStringLiteral(".link");
    const bool saveTemp = (IsTemporaryName(entry, name) || IsTemporaryName(entry, backupName)) &&
                          LooksLikeImageStart(folder.filePath(entry));
    if ((linkTemp || saveTemp) && QFile::remove(folder.filePath(entry))) ++removed;
  }
  return removed;
}

bool LoadImageHead(const QString& path, QByteArray* out, QString* error) {
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("Error opening file %1").arg(QFileInfo(path).absoluteFilePath());
    return false;
  }
  // Length and kind, a key block, the three counts, the section.
  *out = file.read(5 + tableimage::kKeyBlockLength + 12 + kMaxSectionLength);
  return true;
}

bool LoadImageFile(const QString& path, QByteArray* out, QString* error) {
  const QString full = QFileInfo(path).absoluteFilePath();
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly) || file.size() > kMaxImageSize) {
    if (error) *error = QStringLiteral("Error opening file %1").arg(full);
    return false;
  }
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError || bytes.size() > kMaxImageSize) {
    if (error) *error = QStringLiteral("Error opening file %1").arg(full);
    return false;
  }
  *out = std::move(bytes);
  return true;
}
