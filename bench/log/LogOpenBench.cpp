// Opening a log as Tovak does, through the log context: read the file, drop the statistics
// record, load the statistics it holds, sort the log and its three clones. The log is a
// synthetic one that Tovak opened and closed once, so it holds the statistics record a
// saved log has (the plain synthetic file has none, and opening it rebuilds the statistics).
#include "app/LogContext.h"
#include "log/DataMod.h"
#include "log/SyntheticLog.h"
#include "support/BenchDataFolder.h"
#include "support/BenchLogContext.h"

#include <QFile>
#include <QMap>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The saved log of that many contacts, made once per size.
const QString& SavedLog(int contacts) {
  static QMap<int, QString> paths;
  if (!paths.contains(contacts)) {
    const QString p = BenchDataFolder(TOVAK_BUILD_DATA_DIR).filePath(QStringLiteral("saved%1.tvk").arg(contacts));
    QString error;
    if (!WriteSyntheticLogFile(p, contacts, 1, &error)) qFatal("%s", qPrintable(error));
    auto context = BenchLogContext();
    if (!context->DataMod().OpenLog(p, &error) || !context->DataMod().CloseLog(&error)) qFatal("%s", qPrintable(error));
    paths.insert(contacts, p);
  }
  return paths[contacts];
}

void BM_OpenSavedLog(benchmark::State& state) {
  const QString& path = SavedLog(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto context = BenchLogContext();
    state.ResumeTiming();
    QString error;
    if (!context->DataMod().OpenLog(path, &error)) state.SkipWithError(error.toStdString().c_str());
    benchmark::DoNotOptimize(context->DataMod().LogTable.RecordCount());
    state.PauseTiming();  // closing (an unchanged log is not written) and freeing are not timed
    if (context->DataMod().LogChanged()) state.SkipWithError("the saved log was not taken as it is on disk");
    context->DataMod().CloseLog(nullptr);
    context.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenSavedLog)->Unit(benchmark::kMillisecond)->Arg(100000)->Arg(1000000);

}  // namespace
