/*
 * Turns the contest identifier file's text lines into identifier and description pairs, each cut
 * to the in-memory table's field sizes and stably sorted by identifier.
 */
#include "qso/ContestIdList.h"

#include "common/DataFolder.h"
#include "settings/TvIniFile.h"

#include <QFileInfo>

#include <algorithm>

namespace {
// The sizes of the in-memory table's fields.
constexpr int kIdSize = 30;
constexpr int kDescriptionSize = 50;
}  // namespace

std::vector<TContestId> ParseContestIds(const QStringList& lines) {
  std::vector<TContestId> out;
  for (const QString& line : lines) {
    if (line.trimmed().isEmpty()) continue;
    // Only the first "#" splits the line, so a description may itself contain "#".
    const qsizetype hash = line.indexOf(QLatin1Char('#'));
    TContestId c;
    if (hash < 0) {
      c.description = line.trimmed();
    } else {
      c.id = line.left(hash).trimmed();
      c.description = line.mid(hash + 1).trimmed();
    }
    c.id.truncate(kIdSize);
    c.description.truncate(kDescriptionSize);
    out.push_back(std::move(c));
  }
  std::stable_sort(out.begin(), out.end(), [](const TContestId& a, const TContestId& b) { return a.id < b.id; });
  return out;
}

// The operator's own list in the data folder; without one, the list the program ships.
QString ContestIdPath() { return ReadableDataFile(QStringLiteral("DATA/ContestID.dat")); }

std::optional<std::vector<TContestId>> ReadContestIds(const QString& path) {
  // A missing path and an unreadable file both give nullopt. A readable file with only blank lines
  // gives an empty list instead.
  if (!QFileInfo(path).isFile()) return std::nullopt;
  bool ok = false;
  const QStringList lines = TTvIniFile::ReadTextFile(path, &ok);
  if (!ok) return std::nullopt;
  return ParseContestIds(lines);
}
