// The QSO entry on a 100,000-contact log: what one keystroke in the call field costs (find
// the country, the station texts, the status), the half-second look-up (log, calls cache,
// locators table) and SaveQSO from the checks to the posted record with its statistics,
// without the background write. The log is wired by the log context with the real country
// list and band plan of the build tree.
#include "app/LogContext.h"
#include "callsign/FndCall.h"
#include "common/DataFolder.h"
#include "log/DataMod.h"
#include "log/LogSaver.h"
#include "log/SyntheticLog.h"
#include "qso/QsoEntry.h"
#include "support/BenchDataFolder.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kContacts = 100000;

QTemporaryDir& Dir() { return BenchDataFolder(TOVAK_BUILD_DATA_DIR); }

// One context on the synthetic log, opened once (statistics counted, clones built).
struct TEntryBench {
  TLogContext context;
  TEntryRadioState radio;
  QStringList calls;  // calls of the log, for the keystrokes and the look-ups
  TEntryBench() {
    Dir();
    TLogContextSettings s;
    s.readOnlyPlan = true;
    if (!context.Create(s)) qFatal("no band plan in the program folder");
    const QString path = Dir().filePath(QStringLiteral("synthetic.tvk"));
    QString error;
    if (!WriteSyntheticLogFile(path, kContacts, 1, &error)) qFatal("%s", qPrintable(error));
    TDataMod& dm = context.DataMod();
    if (!dm.OpenAuxTables(&error) || !dm.OpenLog(path, &error)) qFatal("%s", qPrintable(error));
    dm.AutoSave = false;
    TTarnTable& log = dm.LogTable;
    for (int row = 0; row < log.RecordCount(); row += kContacts / 512)
      calls.append(log.DisplayTextAt(row, log.FieldByName(QStringLiteral("Call"))).trimmed());
    radio.hz = 14025000;
    radio.mode = QStringLiteral("CW");
    TQsoEntry& e = context.Entry();
    e.Options.moreFields1 = true;
    e.Options.moreFields2 = true;
    e.Radio = StateRadio(&radio);
    e.RadioChanged();
  }
};

TEntryBench& Bench() {
  static TEntryBench bench;
  return bench;
}

// One keystroke: the call grows by a character, then the next call starts over.
void BM_EntryKeystroke(benchmark::State& state) {
  TEntryBench& b = Bench();
  TQsoEntry& e = b.context.Entry();
  int i = 0;
  for (auto _ : state) {
    const QString& call = b.calls[i % b.calls.size()];
    // Consecutive keystrokes go to different calls, so every one changes the text.
    e.SetText(TQsoEntry::kCall, call.left(1 + (i / b.calls.size()) % call.size()));
    benchmark::DoNotOptimize(e.Status());
    ++i;
  }
}
BENCHMARK(BM_EntryKeystroke)->Unit(benchmark::kMicrosecond);

void BM_EntryLookup(benchmark::State& state) {
  TEntryBench& b = Bench();
  TQsoEntry& e = b.context.Entry();
  int i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    e.SetText(TQsoEntry::kCall, b.calls[i++ % b.calls.size()]);
    state.ResumeTiming();
    e.RunLookup();
  }
}
BENCHMARK(BM_EntryLookup)->Unit(benchmark::kMicrosecond);

void BM_EntrySaveQSO(benchmark::State& state) {
  TEntryBench& b = Bench();
  TQsoEntry& e = b.context.Entry();
  int i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    e.SetText(TQsoEntry::kCall, b.calls[i++ % b.calls.size()]);
    // With a name the calls table learns it; the snapshot for its file's background write is
    // taken in the measured time, the write itself is not.
    e.SetFieldText(QStringLiteral("Name"), state.range(0) ? QStringLiteral("Bench") : QString());
    state.ResumeTiming();
    if (!e.SaveQSO()) state.SkipWithError("save refused");
  }
  state.counters["records"] = b.context.DataMod().LogTable.RecordCount();
}
BENCHMARK(BM_EntrySaveQSO)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
