#include "table/TableImage.h"

#include "common/DataFolder.h"
#include "table/TableImageFormat.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>
#include <unistd.h>

QString BackupPathFor(const QString& path) {
  const QFileInfo info(path);
  const QString name = info.fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const QString base = dot < 0 ? name : name.left(dot);
  const QString folder = path.left(path.size() - name.size());
  return folder + base + QStringLiteral(".~d");
}

namespace {
bool WriteAtomically(const QByteArray& bytes, const QString& path, QString* error) {
  const bool existed = QFileInfo::exists(path);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    *error = QStringLiteral("Error saving file %1: %2").arg(QFileInfo(path).absoluteFilePath(), file.errorString());
    return false;
  }
  // A new file gets the data folder's mode; an existing one keeps its own.
  if (!existed) file.setPermissions(DataFilePermissions());
  if (file.write(bytes) != bytes.size()) {
    *error = QStringLiteral("Error saving file %1: %2").arg(QFileInfo(path).absoluteFilePath(), file.errorString());
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) {
    *error = QStringLiteral("Error saving file %1: %2").arg(QFileInfo(path).absoluteFilePath(), file.errorString());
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
}  // namespace

bool SaveImageToFile(const QByteArray& image, const QString& path, bool autoBackup, QString* error) {
  QString err;
  if (autoBackup && QFileInfo(path).isFile() && !LinkBackup(path, BackupPathFor(path))) {
    // Without hard links the old file is copied the same atomic way, so an interrupted
    // backup never leaves a broken ".~d" in place of the previous good one.
    QByteArray old;
    if (!LoadImageFile(path, &old, &err) || !WriteAtomically(old, BackupPathFor(path), &err)) {
      if (error) *error = err;
      return false;
    }
  }
  if (!WriteAtomically(image, path, &err)) {
    if (error) *error = err;
    return false;
  }
  return true;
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
