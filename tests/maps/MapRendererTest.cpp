#include "maps/MapProjection.h"
#include "maps/WorldOutlineWriter.h"
#include "maps/ui/MapPanel.h"
#include "maps/ui/MapRenderer.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QTimer>

#include <QApplication>

#include <gtest/gtest.h>

namespace {
std::vector<TGeoPosition> Box(double south, double west, double north, double east) {
  return {{south, west}, {south, east}, {north, east}, {north, west}};
}

std::shared_ptr<const TWorldOutlines> Outlines(const std::vector<std::vector<TGeoPosition>>& rings) {
  auto world = ReadWorldOutlines(WriteWorldOutlines(rings));
  return std::make_shared<const TWorldOutlines>(*world);
}

// Whether any pixel of the 5 x 5 block round `at` has the colour (the graticule crosses
// the sea in thin lines).
bool BlockHas(const QImage& image, QPoint at, QRgb colour) {
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      if ((image.pixel(at + QPoint(dx, dy)) | 0xff000000) == colour) return true;
  return false;
}

QDateTime Utc(int y, int mo, int d, int h, int mi) { return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC); }

QRgb WorldPixel(const QImage& image, double lat, double lon) {
  const TWorldProjection proj(image.width(), image.height());
  const TMapPoint p = proj.Project(lat, lon);
  return image.pixel(int(std::lround(p.x)), int(std::lround(p.y))) | 0xff000000;
}

TEST(MapRenderer, WorldMapDrawsAnOutlineAcrossTheDateLineAsTwoPiecesWithoutAStripe) {
  // An island from 170 E to 170 W (stored across the jump), and a ring round the South Pole.
  std::vector<TGeoPosition> ring;
  for (int lon = -180; lon < 180; lon += 10) ring.push_back({-70, double(lon)});
  TMapRenderer renderer(Outlines({{{-10, 170}, {-10, -170}, {10, -170}, {10, 170}}, ring}));
  const QImage image = renderer.Render(TMapKind::World, QSize(720, 360), TMapScene{});
  ASSERT_EQ(image.size(), QSize(720, 360));
  EXPECT_EQ(WorldPixel(image, 0, 175), kLandColour);
  EXPECT_EQ(WorldPixel(image, 0, -175), kLandColour);
  for (const double lon : {-120.0, -60.0, 0.0, 60.0, 120.0}) {
    EXPECT_EQ(WorldPixel(image, 0, lon), kSeaColour) << lon;   // no stripe along the island
    EXPECT_EQ(WorldPixel(image, -40, lon), kSeaColour) << lon;  // nor below it
    EXPECT_EQ(WorldPixel(image, -80, lon), kLandColour) << lon;  // the polar ring closes along the bottom
    EXPECT_EQ(WorldPixel(image, 40, lon), kSeaColour) << lon;
  }
}

TEST(MapRenderer, WorldMapOfTheShippedOutlinesWithTheNightSide) {
  auto world = LoadWorldOutlines(QStringLiteral(TOVAK_BUILD_DATA_DIR) + "/World.dat");
  ASSERT_TRUE(world);
  TMapRenderer renderer(std::make_shared<const TWorldOutlines>(std::move(*world)));
  TMapScene scene;
  QImage day = renderer.Render(TMapKind::World, QSize(1200, 600), scene);
  EXPECT_EQ(WorldPixel(day, 30, -40), kSeaColour);   // the Atlantic
  EXPECT_EQ(WorldPixel(day, 50, 10), kLandColour);   // Germany
  EXPECT_EQ(WorldPixel(day, 42, 50.5), kSeaColour);  // the Caspian Sea, a lake in Eurasia
  EXPECT_EQ(WorldPixel(day, -80, 60), kLandColour);  // Antarctica
  EXPECT_EQ(WorldPixel(day, 0, -170), kSeaColour);   // the Pacific
  EXPECT_EQ(WorldPixel(day, 0, -100), kSeaColour);

  // At noon UTC on 20 June the sun stands over 23.4 N, 0 E: the Atlantic stays lit, the
  // eastern Pacific (99 degrees away) is darkened once, the mid-Pacific twice.
  scene.drawShadow = true;
  scene.utc = Utc(2024, 6, 20, 12, 0);
  const QImage night = renderer.Render(TMapKind::World, QSize(1200, 600), scene);
  if (qEnvironmentVariableIsSet("TOVAK_MAP_DUMP")) {
    scene.homeLatitude = 52;
    scene.homeLongitude = 13;
    scene.target = TMapMark{"W1AW", 41.7, -72.7};
    scene.showCalls = true;
    renderer.Render(TMapKind::World, QSize(1200, 600), scene).save("/tmp/map_world.png");
    renderer.Render(TMapKind::Azimuth, QSize(700, 700), scene).save("/tmp/map_azimuth.png");
    renderer.Render(TMapKind::Globe, QSize(700, 700), scene, 30, -20).save("/tmp/map_globe.png");
    renderer.Render(TMapKind::Globe, QSize(700, 700), scene, -60, 170).save("/tmp/map_globe2.png");
  }
  EXPECT_EQ(WorldPixel(night, 30, -40), kSeaColour);
  EXPECT_EQ(WorldPixel(night, 50, 10), kLandColour);
  EXPECT_EQ(WorldPixel(night, 0, -100), qRgb(0, 255 - 48, 255 - 48));
  EXPECT_EQ(WorldPixel(night, 0, -170), qRgb(0, 255 - 112, 255 - 112));
  EXPECT_EQ(WorldPixel(night, -20, 170), qRgb(0, 255 - 112, 255 - 112));
  // The midnight sun: north of the polar circle it is day all round.
  EXPECT_EQ(WorldPixel(night, 80, 179), WorldPixel(day, 80, 179));
}

TEST(MapRenderer, SmallPicturesStayBlackAndTheWorldMapIsCutToItsHeight) {
  TMapRenderer renderer(Outlines({Box(-10, -10, 10, 10)}));
  for (const TMapKind kind : {TMapKind::World, TMapKind::Azimuth, TMapKind::Globe}) {
    const QImage small = renderer.Render(kind, QSize(49, 120), TMapScene{});
    EXPECT_EQ(small.pixel(24, 24) | 0xff000000, qRgb(0, 0, 0));
  }
  EXPECT_EQ(TMapRenderer::PictureSize(TMapKind::World, QSize(600, 100)), QSize(600, 300));
  EXPECT_EQ(TMapRenderer::PictureSize(TMapKind::World, QSize(600, 500)), QSize(600, 500));
}

TEST(MapRenderer, AzimuthMapFillsTheOutsideOfAnOutlineRoundTheAntipode) {
  // Home at 0, 0: the island round 0, 180 holds the antipode and lies along the whole rim.
  TMapRenderer renderer(Outlines({Box(-10, 170, 10, -170), Box(-5, -5, 5, 5)}));
  TMapScene scene;
  const QImage image = renderer.Render(TMapKind::Azimuth, QSize(400, 400), scene);
  if (qEnvironmentVariableIsSet("TOVAK_MAP_DUMP")) image.save("/tmp/az_fixture.png");
  EXPECT_EQ(image.pixel(200, 200) | 0xff000000, kLandColour);  // home's island
  EXPECT_TRUE(BlockHas(image, QPoint(150, 120), kSeaColour));
  EXPECT_FALSE(BlockHas(image, QPoint(150, 120), kLandColour));
  for (const QPoint rim : {QPoint(200, 3), QPoint(3, 200), QPoint(397, 200), QPoint(200, 397)})
    EXPECT_EQ(image.pixel(rim) | 0xff000000, kLandColour) << rim.x() << "," << rim.y();
  EXPECT_EQ(image.pixel(2, 2) | 0xff000000, qRgb(0, 0, 0));  // outside the disc
}

TEST(MapRenderer, GlobeHidesTheFarSideAndMarksTheTarget) {
  TMapRenderer renderer(Outlines({Box(-10, -10, 10, 10), Box(-10, 170, 10, -170)}));
  TMapScene scene;
  scene.target = TMapMark{"DL1ABC", 40, 0};
  const QImage front = renderer.Render(TMapKind::Globe, QSize(500, 500), scene, 0, 0);
  EXPECT_EQ(front.pixel(250, 250) | 0xff000000, kLandColour);
  EXPECT_EQ(front.pixel(280, 170) | 0xff000000, kSeaColour);
  const TMapPoint t = TGlobeProjection(500, 500, 0, 0).Project(40, 0);
  EXPECT_EQ(front.pixel(int(std::lround(t.x)), int(std::lround(t.y))) | 0xff000000, qRgb(0, 0, 255));
  const QImage back = renderer.Render(TMapKind::Globe, QSize(500, 500), scene, 0, 180);
  EXPECT_EQ(back.pixel(250, 250) | 0xff000000, kLandColour);  // the island at 180 degrees
  EXPECT_EQ(back.pixel(320, 250) | 0xff000000, kSeaColour);
}

TEST(MapPanel, ShadowTicksTheRedrawTimerAndAnEmptyCallMarksHome) {
  TMapPanel panel(TMapKind::Azimuth, Outlines({Box(-5, -5, 5, 5)}));
  panel.resize(420, 440);
  panel.show();
  panel.SetHome(52, 13);
  EXPECT_FALSE(panel.RedrawTimer()->isActive());
  panel.DrawShadowAction()->setChecked(true);
  EXPECT_TRUE(panel.RedrawTimer()->isActive());
  EXPECT_EQ(panel.RedrawTimer()->interval(), 60000);
  panel.DrawShadowAction()->setChecked(false);
  EXPECT_FALSE(panel.RedrawTimer()->isActive());

  panel.SetTarget("", 0, 0);
  ASSERT_TRUE(panel.Scene().target);
  EXPECT_DOUBLE_EQ(panel.Scene().target->latitude, 52);
  EXPECT_DOUBLE_EQ(panel.Scene().target->longitude, 13);
  panel.SetTarget("W1AW", 41.7, -72.7);
  EXPECT_EQ(panel.Scene().target->call, "W1AW");

  // The pointer at the centre: home itself, 0 km and 0 degrees.
  const QSize size = panel.Picture().size();
  panel.PointerAt(QPoint(size.width() / 2, size.height() / 2));
  EXPECT_TRUE(panel.StatusText().startsWith("Lat. =52 ° Lon. = 13 ° Dist. = 0 km. Az. = 0 °"))
      << panel.StatusText().toStdString();
  EXPECT_TRUE(panel.StatusText().contains(" Sun")) << panel.StatusText().toStdString();
  const QString before = panel.StatusText();
  panel.PointerAt(QPoint(0, 0));  // outside the disc: nothing changes
  EXPECT_EQ(panel.StatusText(), before);
  // However long the position text, the panel asks for no more width than before.
  panel.resize(200, 440);
  QApplication::processEvents();
  EXPECT_LT(panel.minimumSizeHint().width(), 200);
  EXPECT_LT(panel.sizeHint().width(), 420);
}
}  // namespace
