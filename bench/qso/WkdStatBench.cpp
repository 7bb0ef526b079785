// Worked/confirmed statistics on a 100,000-contact synthetic log: a full rebuild, the
// status of one call, and the update after one post.
#include "log/DataMod.h"
#include "log/SyntheticLog.h"
#include "qso/WkdStat.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

struct Fixture {
  QTemporaryDir dir;
  TDataMod dm;
  TWkdStat stat;
  TQslRules rules;
  Fixture() {
    const QString path = dir.path() + QStringLiteral("/wkd.tvk");
    QString error;
    if (!WriteSyntheticLogFile(path, 100000, 1, &error)) qFatal("%s", qPrintable(error));
    dm.AutoSave = false;
    dm.Hooks.rebuildStatistics = [this] { stat.Rebuild(dm.LogTable, rules); };
    dm.Hooks.statisticsUpdate = [this](int code, const TLogRecordKeys& before, TTarnDataset& log) {
      stat.ApplyChange(code, before, log, dm.CountrySearchTable, rules);
    };
    dm.OpenLog(path, &error);
  }
};

Fixture& F() {
  static Fixture f;
  return f;
}

void BM_Rebuild(benchmark::State& state) {
  Fixture& f = F();
  for (auto _ : state) f.stat.Rebuild(f.dm.LogTable, f.rules);
  state.counters["countries"] = f.stat.CountryCount();
}
BENCHMARK(BM_Rebuild)->Unit(benchmark::kMillisecond);

void BM_StatusFlags(benchmark::State& state) {
  Fixture& f = F();
  const char* const countries[] = {"UA", "DL", "K", "JA", "ZS", "XX"};
  const char* const bands[] = {"20M", "40M", "6M", "2M"};
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.stat.StatusFlags(countries[i % 6], bands[i % 4], i % 3 ? "CW" : "FT8"));
    ++i;
  }
}
BENCHMARK(BM_StatusFlags);

// The statistics update of one post (a new contact) and of one edit that changes the band
// (remove the old values, looking for what is left, then add).
void BM_UpdateAfterPost(benchmark::State& state) {
  Fixture& f = F();
  TTarnTable& log = f.dm.LogTable;
  log.Append();
  log.FieldByName("Call")->SetAsString("UA3NEW");
  log.FieldByName("Country")->SetAsString("UA");
  log.FieldByName("Band")->SetAsString("20M");
  log.FieldByName("Mode")->SetAsString("CW");
  log.Post();
  TLogRecordKeys before{"UA", "20M", "CW"};
  for (auto _ : state) {
    f.stat.ApplyChange(state.range(0) ? lcStatusChanged : lcAdded, before, log, f.dm.CountrySearchTable, f.rules);
  }
}
BENCHMARK(BM_UpdateAfterPost)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
