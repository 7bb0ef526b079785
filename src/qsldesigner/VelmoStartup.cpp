#include "qsldesigner/VelmoStartup.h"

#include "common/DataFolder.h"

#include <QDir>
#include <QFileInfo>

QStringList SeedLabelDesigns(const QString& dataFolder, const QString& programFolder) {
  QStringList copied;
  if (QFileInfo(dataFolder).canonicalFilePath() == QFileInfo(programFolder).canonicalFilePath()) return copied;
  const QString target = ResolveInFolder(dataFolder, QStringLiteral("Label"));
  if (QFileInfo::exists(target)) return copied;
  const QDir source(ResolveInFolder(programFolder, QStringLiteral("Label")));
  if (!EnsureFolder(target) || !source.exists()) return copied;
  for (const QFileInfo& file : source.entryInfoList({QStringLiteral("*.tvx")}, QDir::Files, QDir::Name)) {
    const QString destination = QDir(target).filePath(file.fileName());
    if (QFile::copy(file.filePath(), destination)) {
      // The program folder may be read-only; the user's copy must be writable.
      SetDataFileMode(destination);
      copied << destination;
    }
  }
  return copied;
}

TVelmoCommandLine ParseVelmoCommandLine(const QStringList& arguments) {
  TVelmoCommandLine c;
  // A name that came through a shell-less start with its quotes kept loses them here.
  const auto unquote = [](QString s) {
    if (s.size() >= 2 && s.startsWith(u'"') && s.endsWith(u'"')) s = s.mid(1, s.size() - 2);
    return NormalizeStoredPath(s);
  };
  if (arguments.size() >= 1) c.design = unquote(arguments[0]);
  if (arguments.size() >= 2) c.adif = unquote(arguments[1]);
  return c;
}

bool IsPrintHandOff(const QString& adif, const QString& dataFolder) {
  const QFileInfo file(adif);
  const QString handOff = QFileInfo(ResolveInFolder(dataFolder, QStringLiteral("TmpPrint.adi"))).canonicalFilePath();
  return file.exists() && !handOff.isEmpty() && file.canonicalFilePath() == handOff;
}
