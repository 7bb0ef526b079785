// Makes the map outline file "World.dat" from the MWDB-II polyline files that Debian ships
// (public domain): continental coasts, islands, the Antarctic ice front, lakes and the
// islands in lakes.
//
// A source file is a run of 6-byte records, three little-endian signed 16-bit values: a
// header, the latitude and the longitude in minutes of arc. A header of 1000 or more starts
// a new polyline; a smaller one is the detail rank of a point inside it.
//
// Antarctica is taken from the ice front, the ring of the glacier file that goes round the
// South Pole; the rock outline under the ice and the islands inside the ice shelves are left
// out, so the continent draws as one piece. Outlines are written nested ones last (land,
// then lakes, then islands in lakes), so each one paints over the outline that holds it.
//
// make_world_dat SOURCE_FOLDER OUT_FILE
#include "maps/OutlineGeometry.h"
#include "maps/WorldOutlineWriter.h"
#include "maps/WorldOutlines.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace {
using TRing = std::vector<TGeoPosition>;

qint16 Int16At(const char* p) { return qint16(quint16(quint8(p[0])) | quint16(quint8(p[1])) << 8); }

bool ReadPolylines(const QString& path, std::vector<TRing>* out) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "make_world_dat: cannot read %s\n", qPrintable(path));
    return false;
  }
  const QByteArray data = file.readAll();
  const qsizetype records = data.size() / 6;
  for (qsizetype i = 0; i < records; ++i) {
    const char* r = data.constData() + i * 6;
    const int header = Int16At(r);
    const int lat = Int16At(r + 2);
    const int lon = Int16At(r + 4);
    if (lat < -5400 || lat > 5400 || lon < -10800 || lon > 10800) continue;
    if (header >= 1000 || out->empty()) out->emplace_back();
    out->back().push_back({lat / 60.0, lon / 60.0});
  }
  return true;
}

// A closed ring without the repeated first point; rings of fewer than 3 points are dropped.
void Tidy(std::vector<TRing>& rings) {
  for (TRing& r : rings) {
    if (r.size() > 1 && r.front().latitude == r.back().latitude && r.front().longitude == r.back().longitude)
      r.pop_back();
  }
  std::erase_if(rings, [](const TRing& r) { return r.size() < 3; });
}

bool GoesRoundPole(const TRing& ring) {
  const TRing c = ContinuousOutline(ring);
  return c.size() == ring.size() + 2;
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_world_dat SOURCE_FOLDER OUT_FILE\n");
    return 2;
  }
  const QString src = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
  std::vector<TRing> coasts, islands, glaciers, lakes, lakeIslands;
  if (!ReadPolylines(src + QStringLiteral("PCOAST.PNT"), &coasts) ||
      !ReadPolylines(src + QStringLiteral("PISLAND.PNT"), &islands) ||
      !ReadPolylines(src + QStringLiteral("PGLACIER.PNT"), &glaciers) ||
      !ReadPolylines(src + QStringLiteral("PLAKE.PNT"), &lakes) ||
      !ReadPolylines(src + QStringLiteral("PLAKEISLAND.PNT"), &lakeIslands))
    return 1;
  for (auto* set : {&coasts, &islands, &glaciers, &lakes, &lakeIslands}) Tidy(*set);

  std::vector<TRing> ice;
  for (const TRing& g : glaciers)
    if (GoesRoundPole(g)) ice.push_back(g);
  std::vector<TRing> iceContinuous;
  for (const TRing& g : ice) iceContinuous.push_back(ContinuousOutline(g, TPoleSide::South));
  std::erase_if(islands, [&](const TRing& r) {
    if (GoesRoundPole(r)) return true;
    for (const TRing& c : iceContinuous)
      if (ContinuousOutlineContains(c, r.front().latitude, r.front().longitude)) return true;
    return false;
  });

  std::vector<TRing> all;
  for (auto* set : {&coasts, &islands, &ice, &lakes, &lakeIslands}) all.insert(all.end(), set->begin(), set->end());

  // Order by nesting depth, keeping the source order within one depth.
  const auto read = ReadWorldOutlines(WriteWorldOutlines(all));
  if (!read || read->outlines.size() != all.size()) {
    std::fprintf(stderr, "make_world_dat: the outlines do not read back\n");
    return 1;
  }
  std::vector<size_t> order(all.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return read->outlines[a].depth < read->outlines[b].depth; });
  std::vector<TRing> sorted;
  for (size_t i : order) sorted.push_back(all[i]);

  QSaveFile out(QString::fromLocal8Bit(argv[2]));
  if (!out.open(QIODevice::WriteOnly) || out.write(WriteWorldOutlines(sorted)) < 0 || !out.commit()) {
    std::fprintf(stderr, "make_world_dat: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
