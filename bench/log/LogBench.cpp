// The log store on a 100,000-contact synthetic log: open, full save, the UI-thread cost of
// a save snapshot, and posting one contact end to end (handlers, clones, save hand-off).
#include "common/DataFolder.h"
#include "log/DataMod.h"
#include "log/LogSaver.h"
#include "log/SyntheticLog.h"
#include "qso/BandModeData.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kContacts = 100000;

const QString& LogFile() {
  static QTemporaryDir dir;
  static const QString path = [] {
    const QString p = dir.path() + QStringLiteral("/bench.tvk");
    QString error;
    if (!WriteSyntheticLogFile(p, kContacts, 1, &error)) qFatal("%s", qPrintable(error));
    return p;
  }();
  return path;
}

void BM_OpenLog(benchmark::State& state) {
  LogFile();  // generated once, outside the timing
  for (auto _ : state) {
    TDataMod dm;
    QString error;
    if (!dm.OpenLog(LogFile(), &error)) state.SkipWithError(error.toStdString().c_str());
    benchmark::DoNotOptimize(dm.LogTable.RecordCount());
  }
}
BENCHMARK(BM_OpenLog)->Unit(benchmark::kMillisecond);

void BM_FullSave(benchmark::State& state) {
  TDataMod dm;
  QString error;
  dm.OpenLog(LogFile(), &error);
  for (auto _ : state) benchmark::DoNotOptimize(dm.SaveLog(true));
}
BENCHMARK(BM_FullSave)->Unit(benchmark::kMillisecond);

void BM_TakeSnapshot(benchmark::State& state) {
  TDataMod dm;
  QString error;
  dm.OpenLog(LogFile(), &error);
  for (auto _ : state) {
    TTarnSnapshot s = dm.LogTable.Snapshot();
    benchmark::DoNotOptimize(s.records.data());
  }
}
BENCHMARK(BM_TakeSnapshot)->Unit(benchmark::kMillisecond);

// Post one contact with every handler, the clones and the queued save; the write itself
// runs on the writer thread and is not timed.
void BM_PostContact(benchmark::State& state) {
  TDataMod dm;
  QString error;
  dm.OpenLog(LogFile(), &error);
  dm.AutoSave = state.range(0) != 0;
  TBandModeDataModule plan;
  plan.OpenForReading();
  dm.Hooks.applyBandRules = [&plan](TTarnDataset& log) { plan.ApplyBeforePost(log); };
  int n = 0;
  for (auto _ : state) {
    TTarnTable& log = dm.LogTable;
    log.Append();
    log.FieldByName("Call")->SetAsString(QString("N%1ABC").arg(n++ % 10));
    log.FieldByName("Freq")->SetAsFloat(14.025);
    log.FieldByName("Mode")->SetAsString("CW");
    log.Post();
    state.PauseTiming();
    TLogSaver::Instance().Wait();  // keep saves from piling up behind the timed posts
    state.ResumeTiming();
  }
}
// Argument 0: without the save hand-off (snapshot and queue); 1: with it.
BENCHMARK(BM_PostContact)->Unit(benchmark::kMicrosecond)->Iterations(200)->Arg(0)->Arg(1);

}  // namespace
