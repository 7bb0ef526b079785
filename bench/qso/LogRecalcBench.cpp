// The log-wide commands on a 100,000-contact synthetic log with the real country list:
// the country recalculation (Ctrl+Q) and the prefix recalculation (Ctrl+P). Each run starts
// from the freshly opened log, so every record whose fields differ is written once.
#include "callsign/CountryList.h"
#include "log/DataMod.h"
#include "log/LogSaver.h"
#include "log/SyntheticLog.h"
#include "qso/LogRecalc.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Fixture {
  QTemporaryDir dir;
  TDataMod dm;
  std::shared_ptr<const TCountryList> list =
      TCountryList::FromFile(QStringLiteral(TOVAK_BUILD_DATA_DIR) + QStringLiteral("/country.dat"));
  Fixture() {
    const QString path = dir.path() + QStringLiteral("/recalc.tvk");
    QString error;
    if (!WriteSyntheticLogFile(path, 100000, 1, &error)) qFatal("%s", qPrintable(error));
    dm.OpenLog(path, &error);
  }
};

void BM_RecalcCountries(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto f = std::make_unique<Fixture>();
    state.ResumeTiming();
    state.counters["records"] = RecalcLogCountries(f->dm, *f->list, nullptr, THomePosition{55.75, 37.62, {}}, false);
    // The background save it starts and the teardown are not part of the command.
    state.PauseTiming();
    TLogSaver::Instance().Wait();
    f.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RecalcCountries)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RecalcPrefixes(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto f = std::make_unique<Fixture>();
    state.ResumeTiming();
    state.counters["changed"] = RecalcLogPrefixes(f->dm, *f->list);
    state.PauseTiming();
    TLogSaver::Instance().Wait();
    f.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RecalcPrefixes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
