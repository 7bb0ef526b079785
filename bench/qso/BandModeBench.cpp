// Look-ups that run for every keystroke and every spot: band and plan mode of a frequency
// against the seed band plan, heading and distance, and the sun times of a day.
#include "callsign/GreatCircle.h"
#include "callsign/Locator.h"
#include "callsign/SunTimes.h"
#include "common/DataFolder.h"
#include "qso/BandModeData.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <random>
#include <vector>

namespace {
TBandModeDataModule& SeedPlan() {
  static TBandModeDataModule* data = [] {
    static QTemporaryDir empty;
    qputenv("TOVAK_PROGRAM_DIR", QByteArray(TOVAK_BUILD_DATA_DIR));
    ResetFolders();
    auto* d = new TBandModeDataModule;
    d->Open(empty.path() + QLatin1Char('/'));
    return d;
  }();
  return *data;
}

// Spot-like frequencies: mostly inside the HF and VHF bands, some outside every band.
std::vector<double> Frequencies() {
  std::mt19937 rng(7);
  const double centres[] = {1.84, 3.573, 7.074, 10.136, 14.074, 14.2, 18.1, 21.074, 24.915, 28.074, 50.313, 144.3, 5.0, 120.0};
  std::uniform_real_distribution<double> jitter(-0.05, 0.05);
  std::vector<double> out;
  for (int i = 0; i < 4096; ++i) out.push_back(centres[i % 14] + jitter(rng));
  return out;
}

void BM_BandNumberOfFreq(benchmark::State& state) {
  TBandModeDataModule& d = SeedPlan();
  const auto freqs = Frequencies();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(d.BandNumberOfFreq(freqs[i++ & 4095]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BandNumberOfFreq);

void BM_PlanModeOfFreq(benchmark::State& state) {
  TBandModeDataModule& d = SeedPlan();
  const auto freqs = Frequencies();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(d.PlanModeOfFreq(freqs[i++ & 4095]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlanModeOfFreq);

void BM_AzimuthAndDistance(benchmark::State& state) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> lat(-89, 89), lon(-179, 179);
  std::vector<TGeoPosition> places;
  for (int i = 0; i < 1024; ++i) places.push_back({lat(rng), lon(rng)});
  size_t i = 0;
  for (auto _ : state) {
    const TGeoPosition& p = places[i++ & 1023];
    benchmark::DoNotOptimize(Azimuth(p.longitude, p.latitude, 37.6, 55.75));
    benchmark::DoNotOptimize(GreatCircleDistance(p.longitude, p.latitude, 37.6, 55.75));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AzimuthAndDistance);

void BM_SunTimes(benchmark::State& state) {
  int i = 0;
  const QDate start(2024, 1, 1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(SunTimes((i % 140) - 70, (i * 7 % 360) - 180, 0, start.addDays(i % 366)));
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SunTimes);

void BM_LocatorToPosition(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(LocatorToPosition(QStringLiteral("KO85UR")));
  }
}
BENCHMARK(BM_LocatorToPosition);
}  // namespace
