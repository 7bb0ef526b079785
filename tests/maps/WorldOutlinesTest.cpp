#include "maps/OutlineGeometry.h"
#include "maps/WorldOutlineWriter.h"
#include "maps/WorldOutlines.h"
#include "support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {
QByteArray Record(int number, int latMinutes, int lonMinutes) {
  QByteArray r;
  for (int v : {number, latMinutes, lonMinutes}) {
    r.append(char(v & 0xff));
    r.append(char((v >> 8) & 0xff));
  }
  return r;
}

std::vector<TGeoPosition> Square(double lat, double lon, double half) {
  return {{lat - half, lon - half}, {lat - half, lon + half}, {lat + half, lon + half}, {lat + half, lon - half}};
}

TEST(WorldOutlines, RecordsAreSixBytesAndATrailingPartOfOneIsIgnored) {
  const QByteArray twelve = Record(1, 3300, -7200) + Record(1, -5400, 10800);
  for (const QByteArray& image : {twelve, twelve + QByteArray(1, '\x05')}) {
    const auto world = ReadWorldOutlines(image);
    ASSERT_TRUE(world);
    ASSERT_EQ(world->points.size(), 2u);
    ASSERT_EQ(world->outlines.size(), 1u);
    EXPECT_EQ(world->outlines[0].number, 1);
    EXPECT_EQ(world->outlines[0].count, 2u);
    EXPECT_DOUBLE_EQ(world->points[0].latitude, 55.0);
    EXPECT_DOUBLE_EQ(world->points[0].longitude, -120.0);
    EXPECT_DOUBLE_EQ(world->points[1].latitude, -90.0);
    EXPECT_DOUBLE_EQ(world->points[1].longitude, 180.0);
  }
  const auto empty = ReadWorldOutlines(QByteArray(5, '\0'));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->outlines.empty());
}

TEST(WorldOutlines, APositionOffTheGlobeRejectsTheFile) {
  QString error;
  EXPECT_FALSE(ReadWorldOutlines(Record(1, 0, 0) + Record(1, 5401, 0), &error));
  EXPECT_TRUE(error.contains("record 2")) << error.toStdString();
  EXPECT_FALSE(ReadWorldOutlines(Record(1, 0, -10801)));
  EXPECT_FALSE(LoadWorldOutlines("/nonexistent/World.dat", &error));
  EXPECT_EQ(error, "World.dat file not found!");
}

TEST(WorldOutlines, WriterNumbersOutlinesAndNestingMakesWater) {
  // A continent, a lake in it, an island in the lake, and an island in the sea.
  const std::vector<std::vector<TGeoPosition>> rings = {
      Square(40, 10, 20), Square(40, 10, 5), Square(40, 10, 1), Square(-30, -100, 2), {{0, 0}, {1, 1}}};
  const QByteArray image = WriteWorldOutlines(rings);
  EXPECT_EQ(image.size(), 16 * 6);  // the two-point ring is left out
  const auto world = ReadWorldOutlines(image);
  ASSERT_TRUE(world);
  ASSERT_EQ(world->outlines.size(), 4u);
  const bool water[] = {false, true, false, false};
  const int depth[] = {0, 1, 2, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(world->outlines[size_t(i)].number, i + 1);
    EXPECT_EQ(world->outlines[size_t(i)].water, water[i]) << i;
    EXPECT_EQ(world->outlines[size_t(i)].depth, depth[i]) << i;
  }
}

TEST(OutlineGeometry, CrossingTheMeridianStaysContinuousAndGoingRoundAPoleClosesAlongIt) {
  // An island across 180 degrees: 179 E .. 179 W.
  const std::vector<TGeoPosition> island = {{-16, 179}, {-16, -179}, {-17, -179}, {-17, 179}};
  const auto c = ContinuousOutline(island);
  ASSERT_EQ(c.size(), 4u);
  EXPECT_DOUBLE_EQ(c[1].longitude, 181);
  EXPECT_DOUBLE_EQ(c[2].longitude, 181);
  EXPECT_TRUE(ContinuousOutlineContains(c, -16.5, -179.5));
  EXPECT_TRUE(ContinuousOutlineContains(c, -16.5, 179.5));
  EXPECT_FALSE(ContinuousOutlineContains(c, -16.5, 0));

  // A ring round the South Pole at 70 S.
  std::vector<TGeoPosition> ring;
  for (int lon = -180; lon < 180; lon += 30) ring.push_back({-70, double(lon)});
  const auto polar = ContinuousOutline(ring);
  ASSERT_EQ(polar.size(), ring.size() + 2);
  EXPECT_DOUBLE_EQ(polar[polar.size() - 2].latitude, -90);
  EXPECT_DOUBLE_EQ(polar.back().latitude, -90);
  EXPECT_TRUE(ContinuousOutlineContains(polar, -80, 123));
  EXPECT_TRUE(ContinuousOutlineContains(polar, -80, -170));
  EXPECT_FALSE(ContinuousOutlineContains(polar, -60, 10));
  EXPECT_EQ(ContinuousOutline(ring, TPoleSide::North)[ring.size()].latitude, 90);
}

TEST(WorldOutlines, TheShippedFileHasLandLakesAndAntarctica) {
  const auto world = LoadWorldOutlines(QStringLiteral(TOVAK_BUILD_DATA_DIR) + "/World.dat");
  ASSERT_TRUE(world) << "World.dat is generated from marble-qt-data";
  EXPECT_GT(world->outlines.size(), 400u);
  EXPECT_GT(world->points.size(), 50000u);
  bool antarctica = false;
  for (const TOutline& o : world->outlines) {
    EXPECT_EQ(o.number, int(&o - world->outlines.data()) + 1);
    if (o.minLat < -70 && o.maxLon - o.minLon > 350 && !o.water) antarctica = true;
  }
  EXPECT_TRUE(antarctica);
  // Whatever outline holds a place decides: the Caspian Sea and Lake Victoria are water,
  // Moscow and Manitoulin Island (in Lake Huron) land.
  auto surface = [&](double lat, double lon) {
    int depth = 0;
    for (const TOutline& o : world->outlines) {
      if (lat < o.minLat || lat > o.maxLat || lon < o.minLon || lon > o.maxLon) continue;
      if (ContinuousOutlineContains(ContinuousOutline(&world->points[o.first], o.count), lat, lon)) ++depth;
    }
    return depth % 2 == 1 ? "land" : "water";
  };
  EXPECT_STREQ(surface(42.0, 50.5), "water");
  EXPECT_STREQ(surface(-1.0, 33.0), "water");
  EXPECT_STREQ(surface(55.75, 37.6), "land");
  EXPECT_STREQ(surface(45.8, -82.0), "land");
  EXPECT_STREQ(surface(-80.0, 0.0), "land");
  EXPECT_STREQ(surface(30.0, -40.0), "water");
}

TEST(WorldOutlines, CliCountsOutlinesAndPoints) {
  QTemporaryDir dir;
  const QString path = dir.filePath("World.dat");
  WriteWholeFile(path, Record(1, 0, 0) + Record(1, 60, 0) + Record(2, 0, 60) + QByteArray(3, '\0'));
  const TCliResult r = RunCli({"map", "outlines", path});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, "outlines\t2\tpoints\t3\n");
  const TCliResult shipped = RunCli({"map", "outlines"});
  EXPECT_EQ(shipped.exitCode, 0);
  EXPECT_TRUE(shipped.out.startsWith("outlines\t")) << shipped.out.toStdString();
  const TCliResult missing = RunCli({"map", "outlines", dir.filePath("none.dat")});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err, "World.dat file not found!\n");
}
}  // namespace
