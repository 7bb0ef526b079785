#include "app/AppFolders.h"

#include "common/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QStringList DataSubfolders() {
  return {QStringLiteral("Log"), QStringLiteral("Label"), QStringLiteral("VoiceMacros"), QStringLiteral("Awards"),
          QStringLiteral("DATA")};
}

namespace {

bool SameFolder(const QString& a, const QString& b) {
  const QString ca = QFileInfo(a).canonicalFilePath();
  const QString cb = QFileInfo(b).canonicalFilePath();
  if (!ca.isEmpty() && !cb.isEmpty()) return ca == cb;
  return QDir::cleanPath(a) == QDir::cleanPath(b);
}

void AddError(QString* error, const QString& text) {
  if (!error) return;
  if (!error->isEmpty()) error->append(QStringLiteral(", "));
  error->append(text);
}

}  // namespace

QStringList SeedDataFolder(const QString& dataFolder, const QString& programFolder, QString* error) {
  QStringList copied;
  if (SameFolder(dataFolder, programFolder)) return copied;
  const bool firstRun = !QFileInfo::exists(ResolveInFolder(dataFolder, QStringLiteral("tovak.ini")));
  for (const QString& sub : DataSubfolders()) {
    const QString target = ResolveInFolder(dataFolder, sub);
    if (!EnsureFolder(target)) AddError(error, target);
  }
  if (!firstRun) return copied;

  struct Seed {
    const char* folder;
    const char* pattern;
  };
  static const Seed kSeeds[] = {{"Log", "*.tvk"},    {"Awards", "*"},     {"DATA", "*.dat"},
                                {"Label", "*.tvx"}, {"VoiceMacros", "*"}};
  for (const Seed& seed : kSeeds) {
    const QString folder = QString::fromLatin1(seed.folder);
    QDir source(ResolveInFolder(programFolder, folder));
    if (!source.exists()) continue;
    const QString target = ResolveInFolder(dataFolder, folder);
    const QFileInfoList files =
        source.entryInfoList({QString::fromLatin1(seed.pattern)}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& file : files) {
      const QString destination = QDir(target).filePath(file.fileName());
      // An entry of that name in any letter case counts as existing.
      if (QFileInfo::exists(destination) || QFileInfo::exists(ResolveInFolder(target, file.fileName()))) continue;
      if (QFile::copy(file.filePath(), destination)) {
        // Seed files may come from a read-only installation; the user's copy must be writable.
        SetDataFileMode(destination);
        copied << destination;
      } else {
        AddError(error, destination);
      }
    }
  }
  return copied;
}
