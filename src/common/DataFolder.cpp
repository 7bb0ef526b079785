#include "common/DataFolder.h"

#include <QFile>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <mutex>

namespace {

std::mutex gFolderMutex;
QString gDataFolder;
QString gProgramFolder;

QString WithSlash(QString path) {
  if (!path.isEmpty() && !path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  return path;
}

// The entry of `folder` named `name` in any letter case; `name` itself when none exists.
QString MatchEntry(const QString& folder, const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return name;
  QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
  if (dir.exists(name)) return name;
  const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& e : entries) {
    if (e.compare(name, Qt::CaseInsensitive) == 0) return e;
  }
  return name;
}

QString ComputeDataFolder() {
  const QByteArray env = qgetenv("TOVAK_DATA_DIR");
  if (!env.isEmpty()) return WithSlash(QDir::cleanPath(QString::fromLocal8Bit(env)));
  QString base = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
  if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
  return WithSlash(QDir::cleanPath(base + QLatin1Char('/') + MatchEntry(base, QStringLiteral("Tovak"))));
}

QString ExecutableFolder() {
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

QString ComputeProgramFolder() {
  const QByteArray env = qgetenv("TOVAK_PROGRAM_DIR");
  if (!env.isEmpty()) return WithSlash(QDir::cleanPath(QString::fromLocal8Bit(env)));
  const QString exeDir = ExecutableFolder();
  const QString installed = QDir::cleanPath(exeDir + QStringLiteral("/../share/tovak"));
  if (QFileInfo(installed).isDir()) return WithSlash(installed);
  // Run from the build tree: binaries in <build>/bin (or tests/, bench/), data in <build>/data.
  const QString buildTree = QDir::cleanPath(exeDir + QStringLiteral("/../data"));
  if (QFileInfo(buildTree).isDir()) return WithSlash(buildTree);
  return WithSlash(exeDir);
}

}  // namespace

QString DataFolder() {
  std::lock_guard<std::mutex> lock(gFolderMutex);
  if (gDataFolder.isEmpty()) gDataFolder = ComputeDataFolder();
  return gDataFolder;
}

QString ProgramFolder() {
  std::lock_guard<std::mutex> lock(gFolderMutex);
  if (gProgramFolder.isEmpty()) gProgramFolder = ComputeProgramFolder();
  return gProgramFolder;
}

void ResetFolders() {
  std::lock_guard<std::mutex> lock(gFolderMutex);
  gDataFolder.clear();
  gProgramFolder.clear();
}

QString NormalizeStoredPath(const QString& path) {
  QString p = path;
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return p;
}

QString ResolveInFolder(const QString& folder, const QString& relative) {
  QString current = WithSlash(folder);
  const QStringList parts = NormalizeStoredPath(relative).split(QLatin1Char('/'), Qt::SkipEmptyParts);
  for (int i = 0; i < parts.size(); ++i) {
    current += MatchEntry(current, parts[i]);
    if (i + 1 < parts.size()) current += QLatin1Char('/');
  }
  if (relative.endsWith(QLatin1Char('/')) || relative.endsWith(QLatin1Char('\\'))) current = WithSlash(current);
  return current;
}

QString DataPath(const QString& relative) { return ResolveInFolder(DataFolder(), relative); }

QString ProgramPath(const QString& relative) { return ResolveInFolder(ProgramFolder(), relative); }

QString ReadableDataFile(const QString& relative) {
  const QString own = DataPath(relative);
  if (QFileInfo::exists(own)) return own;
  return ProgramPath(relative);
}

bool EnsureFolder(const QString& folder) {
  if (folder.isEmpty()) return true;
  return QDir().mkpath(folder);
}

bool SetDataFileMode(const QString& path) { return QFile::setPermissions(path, DataFilePermissions()); }
