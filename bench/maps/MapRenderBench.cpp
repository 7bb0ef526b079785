// Drawing each map at 1200 x 600 with the night shading, from the shipped World.dat.
// Target: under 30 ms a picture.
#include "maps/ui/MapRenderer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {
std::shared_ptr<const TWorldOutlines> Shipped() {
  static std::shared_ptr<const TWorldOutlines> world = [] {
    QString error;
    auto w = LoadWorldOutlines(QStringLiteral(TOVAK_BUILD_DATA_DIR) + "/World.dat", &error);
    if (!w) {
      std::fprintf(stderr, "%s\n", qPrintable(error));
      std::exit(1);
    }
    return std::make_shared<const TWorldOutlines>(std::move(*w));
  }();
  return world;
}

void BM_RenderMap(benchmark::State& state) {
  const auto kind = static_cast<TMapKind>(state.range(0));
  const TMapRenderer renderer(Shipped());
  TMapScene scene;
  scene.homeLatitude = 52.5;
  scene.homeLongitude = 13.4;
  scene.target = TMapMark{"W1AW", 41.7, -72.7};
  scene.drawShadow = true;
  scene.utc = QDateTime(QDate(2024, 6, 20), QTime(12, 0), Qt::UTC);
  for (auto _ : state) {
    QImage image = renderer.Render(kind, QSize(1200, 600), scene, 30, -20);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_RenderMap)->ArgName("world0_azimuth1_globe2")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
}  // namespace
