#include "maps/WorldOutlines.h"

#include "common/DataFolder.h"
#include "maps/OutlineGeometry.h"

#include <QFile>

#include <algorithm>

namespace {
qint16 Int16At(const char* p) {
  return qint16(quint16(quint8(p[0])) | quint16(quint8(p[1])) << 8);
}

// Marks the outlines nested inside an odd number of others as water. Each outline is
// tested by its first point against the others whose bounding box holds that point.
void MarkWater(TWorldOutlines& world) {
  std::vector<std::vector<TGeoPosition>> continuous(world.outlines.size());
  std::vector<bool> built(world.outlines.size(), false);
  for (std::size_t i = 0; i < world.outlines.size(); ++i) {
    const TOutline& o = world.outlines[i];
    const TGeoPosition p = world.points[o.first];
    int depth = 0;
    for (std::size_t j = 0; j < world.outlines.size(); ++j) {
      if (j == i) continue;
      const TOutline& other = world.outlines[j];
      if (other.count < 3) continue;
      if (p.latitude < other.minLat || p.latitude > other.maxLat) continue;
      if (p.longitude < other.minLon || p.longitude > other.maxLon) continue;
      // An outline cannot hold a bigger one.
      if (other.maxLat - other.minLat < o.maxLat - o.minLat && other.maxLon - other.minLon < o.maxLon - o.minLon)
        continue;
      if (!built[j]) {
        continuous[j] = ContinuousOutline(&world.points[other.first], other.count);
        built[j] = true;
      }
      if (ContinuousOutlineContains(continuous[j], p.latitude, p.longitude)) ++depth;
    }
    world.outlines[i].depth = depth;
    world.outlines[i].water = depth % 2 == 1;
  }
}
}  // namespace

std::optional<TWorldOutlines> ReadWorldOutlines(const QByteArray& image, QString* error) {
  TWorldOutlines world;
  const qsizetype records = image.size() / 6;
  world.points.reserve(size_t(records));
  const char* data = image.constData();
  for (qsizetype i = 0; i < records; ++i) {
    const char* r = data + i * 6;
    const int number = Int16At(r);
    const int lat = Int16At(r + 2);
    const int lon = Int16At(r + 4);
    if (lat < -90 * 60 || lat > 90 * 60 || lon < -180 * 60 || lon > 180 * 60) {
      if (error) *error = QStringLiteral("World.dat: record %1 lies outside the globe").arg(i + 1);
      return std::nullopt;
    }
    const TGeoPosition p{lat / 60.0, lon / 60.0};
    if (world.outlines.empty() || world.outlines.back().number != number) {
      TOutline o;
      o.number = number;
      o.first = world.points.size();
      o.minLat = o.maxLat = p.latitude;
      o.minLon = o.maxLon = p.longitude;
      world.outlines.push_back(o);
    }
    TOutline& o = world.outlines.back();
    ++o.count;
    o.minLat = std::min(o.minLat, p.latitude);
    o.maxLat = std::max(o.maxLat, p.latitude);
    o.minLon = std::min(o.minLon, p.longitude);
    o.maxLon = std::max(o.maxLon, p.longitude);
    world.points.push_back(p);
  }
  for (TOutline& o : world.outlines) {
    const auto c = ContinuousOutline(&world.points[o.first], o.count);
    if (c.size() == o.count + 2) {
      o.roundPole = true;
      if (c.back().latitude > 0) o.maxLat = 90;
      else o.minLat = -90;
      o.minLon = -180;
      o.maxLon = 180;
    }
  }
  MarkWater(world);
  return world;
}

std::optional<TWorldOutlines> LoadWorldOutlines(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("World.dat file not found!");
    return std::nullopt;
  }
  if (file.size() > kMaxWorldFileSize) {
    if (error) *error = QStringLiteral("World.dat: the file is larger than %1 bytes").arg(kMaxWorldFileSize);
    return std::nullopt;
  }
  return ReadWorldOutlines(file.read(kMaxWorldFileSize), error);
}

QString WorldFilePath() { return ProgramPath(QStringLiteral("World.dat")); }
