#include "log/LogCopies.h"

#include "common/DataFolder.h"
#include "table/TableImage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <unistd.h>

namespace {

const QString kMark = QStringLiteral(".before-");

// "<base>.before-<date>-<time>[-<n>].tvk": the date, time and number of a copy's name as
// one key that sorts in the order the copies were made; empty for any other name.
QString SortKey(const QString& fileName, const QString& base) {
  static const QRegularExpression pattern(QStringLiteral("^(\\d{8})-(\\d{6})(?:-(\\d{1,3}))?\\.tvk$"));
  if (!fileName.startsWith(base + kMark)) return {};
  const QRegularExpressionMatch m = pattern.match(QStringView(fileName).mid(base.size() + kMark.size()));
  if (!m.hasMatch()) return {};
  return m.captured(1) + m.captured(2) + m.captured(3).rightJustified(3, QLatin1Char('0'));
}

}  // namespace

QStringList LogCopies(const QString& logPath) {
  const QFileInfo info(RealFilePath(logPath));
  const QString base = info.completeBaseName();
  std::vector<std::pair<QString, QString>> found;  // key, path
  const QDir folder = info.absoluteDir();
  for (const QString& entry : folder.entryList({base + kMark + QStringLiteral("*.tvk")}, QDir::Files)) {
    const QString key = SortKey(entry, base);
    if (!key.isEmpty()) found.emplace_back(key, folder.filePath(entry));
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  QStringList out;
  for (const auto& [key, path] : found) out.append(path);
  return out;
}

bool KeepLogCopy(const QString& logPath, QString* copyPath, QString* error) {
  if (copyPath) copyPath->clear();
  const QString real = RealFilePath(logPath);
  const QFileInfo info(real);
  if (!info.isFile()) return true;  // nothing written yet: nothing to keep
  const QString stem = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + kMark +
                       QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  // Copies made within one second are numbered on from the highest number of that second
  // (a lower one may be free again after pruning, and would sort as older).
  int last = 0;
  for (const QString& existing : LogCopies(real)) {
    if (!existing.startsWith(stem)) continue;
    const QString tail = existing.mid(stem.size());
    last = std::max(last, tail == QLatin1String(".tvk") ? 1 : tail.mid(1, tail.size() - 5).toInt());
  }
  if (last >= 999) {
    if (error) *error = QStringLiteral("The copy of the log %1 could not be kept: too many copies this second").arg(real);
    return false;
  }
  const QString copy = last == 0 ? stem + QStringLiteral(".tvk") : stem + QStringLiteral("-%1.tvk").arg(last + 1);
  // A second name for the file costs nothing and needs no room on the disk; the log's saves
  // replace its file by a new one, so the copy keeps this content. Where the file system
  // has no hard links, the bytes are copied.
  if (::link(QFile::encodeName(real).constData(), QFile::encodeName(copy).constData()) != 0) {
    QByteArray bytes;
    QString why;
    if (!LoadImageFile(real, &bytes, &why) || !SaveImageToFile(bytes, copy, false, &why)) {
      if (error) *error = QStringLiteral("The copy of the log %1 could not be kept: %2").arg(real, why);
      return false;
    }
  }
  if (copyPath) *copyPath = copy;
  const QStringList copies = LogCopies(real);
  for (qsizetype i = kLogCopiesKept; i < copies.size(); ++i) QFile::remove(copies[i]);
  return true;
}
