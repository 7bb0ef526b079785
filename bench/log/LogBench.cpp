// The log store on synthetic logs of 100,000 and 1,000,000 contacts: open, full save, the
// UI-thread cost of a save snapshot, and posting one contact end to end (handlers, clones,
// save hand-off). Open also reports the memory the open log takes: "resident_MB" is what
// the process holds while the log is open beyond what it held before, "peak_MB" the
// process's peak (meaningful when one open benchmark runs alone: --benchmark_filter), and
// "page_faults" the faults an open takes. LogOpenBench.cpp opens a saved log through the log
// context, statistics and all.
#include "common/DataFolder.h"
#include "log/DataMod.h"
#include "log/LogSaver.h"
#include "log/SyntheticLog.h"
#include "qso/BandModeData.h"
#include "table/TarnModel.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <optional>

namespace {

constexpr int kContacts = 100000;

// The log of that many contacts, generated once per size in a child process so that the
// generation's own memory never shows in this process's peak.
const QString& LogFile(int contacts = kContacts) {
  static QTemporaryDir dir;
  static QMap<int, QString> paths;
  if (!paths.contains(contacts)) {
    const QString p = dir.path() + QStringLiteral("/bench%1.tvk").arg(contacts);
    const pid_t child = fork();
    if (child == 0) {
      QString error;
      _exit(WriteSyntheticLogFile(p, contacts, 1, &error) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !QFile::exists(p)) qFatal("could not write %s", qPrintable(p));
    paths.insert(contacts, p);
  }
  return paths[contacts];
}

double ResidentMB() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> parts = statm.readAll().split(' ');
  return parts.size() > 1 ? parts[1].toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0 : 0;
}

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

double PeakMB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_OpenLog(benchmark::State& state) {
  const int contacts = static_cast<int>(state.range(0));
  LogFile(contacts);  // generated once, outside the timing
  double resident = 0;
  long faults = 0;
  for (auto _ : state) {
    const double before = ResidentMB();
    const long faultsBefore = MinorFaults();
    std::optional<TDataMod> dm(std::in_place);
    QString error;
    if (!dm->OpenLog(LogFile(contacts), &error)) state.SkipWithError(error.toStdString().c_str());
    benchmark::DoNotOptimize(dm->LogTable.RecordCount());
    state.PauseTiming();  // measuring and freeing are not part of the open
    faults += MinorFaults() - faultsBefore;
    resident = std::max(resident, ResidentMB() - before);
    dm.reset();
    state.ResumeTiming();
  }
  state.counters["resident_MB"] = resident;
  state.counters["peak_MB"] = PeakMB();
  // Page faults of the open (all threads): on a virtual machine each can cost microseconds.
  state.counters["page_faults"] = benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OpenLog)->Unit(benchmark::kMillisecond)->Arg(kContacts)->Arg(1000000);

// The whole save as the writer thread does it: snapshot, image and file.
void BM_FullSave(benchmark::State& state) {
  TDataMod dm;
  QString error;
  dm.OpenLog(LogFile(static_cast<int>(state.range(0))), &error);
  for (auto _ : state) benchmark::DoNotOptimize(dm.SaveLog(true));
}
BENCHMARK(BM_FullSave)->Unit(benchmark::kMillisecond)->Arg(kContacts)->Arg(1000000);

// What a save costs the UI thread: taking the snapshot the writer thread then writes.
void BM_TakeSnapshot(benchmark::State& state) {
  TDataMod dm;
  QString error;
  dm.OpenLog(LogFile(static_cast<int>(state.range(0))), &error);
  for (auto _ : state) {
    TTarnSnapshot s = dm.LogTable.Snapshot();
    benchmark::DoNotOptimize(s.records.data());
  }
}
BENCHMARK(BM_TakeSnapshot)->Unit(benchmark::kMillisecond)->Arg(kContacts)->Arg(1000000);

// What the log window asks while it scrolls: the display text of one screen of rows (40
// rows, every column) and the log's current record moved to the page's top row, as the
// grid's current row does. Each page is far from the last, so no cache of nearby rows helps.
void BM_ScrollLogPage(benchmark::State& state) {
  TDataMod dm;
  QString error;
  if (!dm.OpenLog(LogFile(static_cast<int>(state.range(0))), &error)) state.SkipWithError(error.toStdString().c_str());
  TTarnTableModel model(&dm.LogTable);
  model.SetBooleansAsCheckMarks(true);
  constexpr int kPage = 40;
  const int rows = model.rowCount();
  const int columns = model.columnCount();
  int top = 0;
  for (auto _ : state) {
    dm.LogTable.SetRecNo(top + 1);
    for (int row = top; row < top + kPage; ++row)
      for (int col = 0; col < columns; ++col) benchmark::DoNotOptimize(model.data(model.index(row, col)));
    top = static_cast<int>((static_cast<qint64>(top) + 7919 * 41) % (rows - kPage));
  }
  state.counters["cells"] = benchmark::Counter(kPage * columns, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ScrollLogPage)->Unit(benchmark::kMicrosecond)->Arg(kContacts)->Arg(1000000);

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
