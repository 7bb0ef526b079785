#include "maps/MapProjection.h"
#include "maps/NightShading.h"
#include "maps/SubSolarPoint.h"
#include "support/TestSupport.h"

#include <QDateTime>

#include <cmath>

#include <gtest/gtest.h>

namespace {
QDateTime Utc(const char* text) {
  QDateTime t = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
  t.setTimeSpec(Qt::UTC);
  return t;
}

TEST(MapProjection, WorldMapAndItsClampedInverse) {
  const TWorldProjection tall(1200, 800);  // map 600 high, centred: 100 rows above
  EXPECT_EQ(tall.Top(), 100);
  EXPECT_EQ(tall.Bottom(), 700);
  const TMapPoint p = tall.Project(0, 0);
  EXPECT_DOUBLE_EQ(p.x, 600);
  EXPECT_DOUBLE_EQ(p.y, 400);
  EXPECT_DOUBLE_EQ(tall.Project(90, -180).y, 100);
  const TWorldProjection flat(1200, 300);  // window too low: the picture is cut to the map
  EXPECT_EQ(flat.Top(), 0);
  EXPECT_EQ(flat.PictureHeight(), 600);
  const TGeoPosition back = tall.Inverse(900, 250);
  EXPECT_DOUBLE_EQ(back.longitude, 90);
  EXPECT_DOUBLE_EQ(back.latitude, 45);
  const TGeoPosition off = tall.Inverse(-50, 10);
  EXPECT_DOUBLE_EQ(off.longitude, -180);
  EXPECT_DOUBLE_EQ(off.latitude, 90);
}

TEST(MapProjection, AzimuthMapPutsTheAntipodeOnTheRimAndTheCentreAtZero) {
  const TAzimuthProjection az(800, 600, 50, 10);
  EXPECT_DOUBLE_EQ(az.Radius(), 300);
  const TMapPoint anti = az.Project(-50, -170);
  EXPECT_NEAR(std::hypot(anti.x - 400, anti.y - 300), 300, 0.5);
  const TMapPoint home = az.Project(50, 10);
  EXPECT_NEAR(home.x, 400, 1e-9);
  EXPECT_NEAR(home.y, 300, 1e-9);
  double d = -1, a = -1;
  const auto centre = az.Inverse(400, 300, &d, &a);
  ASSERT_TRUE(centre);
  EXPECT_EQ(d, 0);
  EXPECT_EQ(a, 0);
  EXPECT_NEAR(centre->latitude, 50, 1e-9);
  EXPECT_NEAR(centre->longitude, 10, 1e-9);
  EXPECT_FALSE(az.Inverse(400, 300 - 301));
  // Left of the centre the bearing is 360 less the angle: straight left is west.
  ASSERT_TRUE(az.Inverse(250, 300, &d, &a));
  EXPECT_DOUBLE_EQ(a, 270);
  EXPECT_DOUBLE_EQ(d, 9999);
  // Forward and back agree (to the rounded constants of the heading and distance).
  for (const TGeoPosition& p : {TGeoPosition{40.7, -74.0}, TGeoPosition{-33.9, 151.2}, TGeoPosition{64, 100}}) {
    const TMapPoint m = az.Project(p.latitude, p.longitude);
    const auto q = az.Inverse(m.x, m.y);
    ASSERT_TRUE(q);
    EXPECT_NEAR(q->latitude, p.latitude, 0.05);
    EXPECT_NEAR(q->longitude, p.longitude, 0.05);
  }
}

TEST(MapProjection, GlobeHidesTheFarSideAndTurnsWithItsAngles) {
  const TGlobeProjection front(500, 500, 0, 0);
  EXPECT_DOUBLE_EQ(front.Radius(), 200);
  const TMapPoint c = front.Project(0, 0);
  EXPECT_TRUE(c.visible);
  EXPECT_NEAR(c.x, 250, 1e-9);
  EXPECT_NEAR(c.y, 250, 1e-9);
  EXPECT_NEAR(front.Project(0, 60).x, 250 + 200 * std::sin(M_PI / 3), 1e-9);
  EXPECT_FALSE(front.Project(0, 180).visible);
  EXPECT_FALSE(front.Project(0, 90.5).visible);
  const TMapPoint hiddenPole = TGlobeProjection(500, 500, -60, 0).Project(90, 0);
  EXPECT_FALSE(hiddenPole.visible);
  EXPECT_NEAR(std::hypot(hiddenPole.x - 250, hiddenPole.y - 250), 200, 1e-9);  // pushed onto the rim

  const TGlobeProjection tilted(500, 400, 30, -40);
  const TMapPoint m = tilted.Project(20, 35);
  ASSERT_TRUE(m.visible);
  const auto back = tilted.Inverse(m.x, m.y);
  ASSERT_TRUE(back);
  EXPECT_NEAR(back->latitude, 20, 1e-9);
  EXPECT_NEAR(back->longitude, 35, 1e-9);
  EXPECT_FALSE(tilted.Inverse(0, 0));
  const TGeoPosition far = tilted.FarSideCentre();
  EXPECT_FALSE(tilted.Project(far.latitude, far.longitude).visible);
  EXPECT_DOUBLE_EQ(ClampTilt(95), 90);
  EXPECT_DOUBLE_EQ(WrapTurn(370), 10);
  EXPECT_DOUBLE_EQ(WrapTurn(-365), -5);
}

TEST(NightShading, SubSolarPointAtSolsticesAndEquinox) {
  struct {
    const char* utc;
    double lat, lon;
  } cases[] = {
      {"2024-06-20T20:51:00", 23.44, -132.75},
      {"2024-12-21T09:21:00", -23.44, 39.75},
      {"2025-03-20T09:01:00", 0.0, 44.75},
      {"2025-01-01T00:00:00", -23.0, 180.0},
  };
  for (const auto& c : cases) {
    const TGeoPosition p = SubSolarPoint(Utc(c.utc));
    EXPECT_NEAR(p.latitude, c.lat, 0.05) << c.utc;
    EXPECT_DOUBLE_EQ(p.longitude, c.lon) << c.utc;
  }
}

TEST(NightShading, CircleRoundTheSubSolarPoint) {
  const TGeoPosition sun{20, 30};
  const auto circle = ShadingCircle(sun, 10000);
  ASSERT_EQ(circle.size(), 361u);
  // Bearing 360 first: due north of the sun by 10000 km is beyond the pole.
  EXPECT_NEAR(circle.front().latitude, circle.back().latitude, 1e-9);
  const TGeoPosition north = DestinationPoint(0, 0, 10000, 0);
  EXPECT_NEAR(north.latitude, 10000 / kEarthRadiusKm * 180 / M_PI, 1e-9);
  const TGeoPosition east = DestinationPoint(0, 170, 2000, 90);
  EXPECT_LT(east.longitude, -150);  // brought into -180..180
  EXPECT_TRUE(WithinCircle(sun, 10000, 20, 30));
  EXPECT_FALSE(WithinCircle(sun, 10000, -20, -150));
  for (const TGeoPosition& p : circle) EXPECT_FALSE(WithinCircle(sun, 9990, p.latitude, p.longitude));
}

TEST(MapCli, SubsolarAndProjectPrintTheirLines) {
  struct {
    QStringList args;
    int code;
    QString out;
  } cases[] = {
      {{"map", "project", "world", "0", "0", "--size", "1200"}, 0, "600\t300\n"},
      {{"map", "project", "world", "90", "-180", "--size", "1200x800"}, 0, "0\t100\n"},
      {{"map", "project", "azimuth", "52", "13", "--size", "600", "--home", "52,13"}, 0, "300\t300\n"},
      {{"map", "project", "azimuth", "0", "90", "--size", "600", "--home", "0,0"}, 0, "450\t300\n"},
      {{"map", "project", "globe", "0", "0", "--size", "500"}, 0, "250\t250\n"},
      {{"map", "project", "globe", "0", "180", "--size", "500"}, 0, "hidden\n"},
      {{"map", "project", "globe", "0", "180", "--size", "500", "--tilt", "0", "--turn", "180"}, 0, "250\t250\n"},
      {{"map", "project", "globe", "91", "0", "--size", "500"}, 1, ""},
      {{"map", "project", "mercator", "0", "0", "--size", "500"}, 1, ""},
      {{"map", "project", "world", "0", "0"}, 1, ""},
      {{"map", "subsolar", "2024-06-20T20:51"}, 0, "23.44\t-132.75\n"},
      {{"map", "subsolar", "2024-13-20T20:51"}, 1, ""},
  };
  for (const auto& c : cases) {
    const TCliResult r = RunCli(c.args);
    EXPECT_EQ(r.exitCode, c.code) << c.args.join(' ').toStdString() << r.err.toStdString();
    EXPECT_EQ(r.out, c.out) << c.args.join(' ').toStdString();
  }
}
}  // namespace
