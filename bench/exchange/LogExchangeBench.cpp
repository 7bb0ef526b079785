// ADIF exchange of a 100,000-contact log: exporting the synthetic log, and importing the
// file it gives into an empty log without and with the duplicate check; importing files
// of 10,000 to 1,000,000 contacts in random date order, as most loggers export them. The
// log is wired by the log context with the real country list and band plan of the build
// tree.
#include "RandomOrderAdif.h"
#include "app/LogContext.h"
#include "callsign/FndCall.h"
#include "common/DataFolder.h"
#include "exchange/LogExport.h"
#include "exchange/LogImport.h"
#include "log/DataMod.h"
#include "log/LogSaver.h"
#include "log/SyntheticLog.h"
#include "support/BenchDataFolder.h"
#include "support/BenchLogContext.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

constexpr int kContacts = 100000;

QTemporaryDir& Dir() { return BenchDataFolder(TOVAK_BUILD_DATA_DIR); }

const QString& SyntheticLog() {
  static const QString path = [] {
    const QString p = Dir().filePath(QStringLiteral("synthetic.tvk"));
    QString error;
    if (!WriteSyntheticLogFile(p, kContacts, 1, &error)) qFatal("%s", qPrintable(error));
    return p;
  }();
  return path;
}

TExportEnvironment ExportEnvironment(TLogContext& context) {
  TExportEnvironment env;
  env.dataMod = &context.DataMod();
  env.plan = &context.BandMode();
  env.countries = context.Countries();
  return env;
}

// The export of the synthetic log, made once for the imports.
const QString& ExportedFile() {
  static const QString path = [] {
    const QString p = Dir().filePath(QStringLiteral("exported.adi"));
    auto context = BenchLogContext();
    QString error;
    if (!context->DataMod().OpenLog(SyntheticLog(), &error)) qFatal("%s", qPrintable(error));
    TExportCounters counters;
    if (!ExportLogToAdif(ExportEnvironment(*context), p, {}, &counters, {}, &error)) qFatal("%s", qPrintable(error));
    TLogSaver::Instance().Wait();
    return p;
  }();
  return path;
}

void BM_ExportLog(benchmark::State& state) {
  auto context = BenchLogContext();
  QString error;
  if (!context->DataMod().OpenLog(SyntheticLog(), &error)) state.SkipWithError("cannot open the log");
  const QString out = Dir().filePath(QStringLiteral("bench-export.adi"));
  const TExportEnvironment env = ExportEnvironment(*context);
  for (auto _ : state) {
    TExportCounters counters;
    if (!ExportLogToAdif(env, out, {}, &counters, {}, &error)) state.SkipWithError("export failed");
    state.counters["converted"] = counters.converted;
  }
  state.counters["MB"] = static_cast<double>(QFileInfo(out).size()) / 1e6;
  TLogSaver::Instance().Wait();
}
// The export's save of the log and its file writes run on other threads alongside the
// walk: wall time is the figure, and the CPU column counts every thread.
BENCHMARK(BM_ExportLog)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Import into an empty log; the argument switches "Check dupes" on.
void BM_ImportIntoEmptyLog(benchmark::State& state) {
  const QString& file = ExportedFile();
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto context = BenchLogContext();
    QString error;
    if (!context->DataMod().CreateNewLog(Dir().filePath(QStringLiteral("import%1.tvk").arg(n++)), &error))
      state.SkipWithError("cannot create the log");
    TLogSaver::Instance().Wait();
    const TImportEnvironment env = context->ImportEnvironment();
    TImportOptions options;
    options.checkDupes = state.range(0) != 0;
    state.ResumeTiming();
    // The whole run: the saves with waits at both ends and the statistics rebuild included.
    TLogImport import(env, options);
    import.Begin();
    import.ImportAdifFile(file);
    import.Finish(true);
    state.counters["converted"] = import.Counters().converted;
    state.counters["bad"] = import.Counters().bad;
    state.PauseTiming();
    context.reset();
    TLogSaver::Instance().Wait();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ImportIntoEmptyLog)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The random-order file of `contacts` contacts, written once per process.
const QString& RandomOrderFile(int contacts) {
  static std::map<int, QString> files;
  QString& path = files[contacts];
  if (path.isEmpty()) {
    const QString p = Dir().filePath(QStringLiteral("random%1.adi").arg(contacts));
    QString error;
    if (!WriteRandomOrderAdif(p, contacts, 1, &error)) qFatal("%s", qPrintable(error));
    path = p;
  }
  return path;
}

// Import of a random-order file of state.range(0) contacts into an empty log, the whole
// run as the import window's "Go!" does it. One import per repetition (a million contacts
// take long): run with --benchmark_repetitions for the median and spread.
void BM_ImportRandomOrder(benchmark::State& state) {
  const QString& file = RandomOrderFile(static_cast<int>(state.range(0)));
  static int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto context = BenchLogContext();
    QString error;
    if (!context->DataMod().CreateNewLog(Dir().filePath(QStringLiteral("random-import%1.tvk").arg(n++)), &error))
      state.SkipWithError("cannot create the log");
    TLogSaver::Instance().Wait();
    const TImportEnvironment env = context->ImportEnvironment();
    state.ResumeTiming();
    TLogImport import(env, {});
    import.Begin();
    import.ImportAdifFile(file);
    import.Finish(true);
    state.counters["converted"] = import.Counters().converted;
    state.PauseTiming();
    context.reset();
    TLogSaver::Instance().Wait();
    state.ResumeTiming();
  }
  state.counters["us/contact"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_ImportRandomOrder)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
