// Loading the generated country list, and resolving every call of MASTER.SCP.
#include "callsign/FndCall.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <vector>

namespace {

QString ListPath() { return QStringLiteral(TOVAK_BUILD_DATA_DIR "/country.dat"); }

const std::vector<QString>& MasterCalls() {
  static const std::vector<QString> calls = [] {
    std::vector<QString> out;
    QFile f(QStringLiteral(TOVAK_CTY_DIR "/MASTER.SCP"));
    if (!f.open(QIODevice::ReadOnly)) return out;
    for (const QByteArray& raw : f.readAll().split('\n')) {
      const QString call = QString::fromLatin1(raw).trimmed();
      if (!call.isEmpty() && !call.startsWith(QLatin1Char('#'))) out.push_back(call);
    }
    return out;
  }();
  return calls;
}

void BM_LoadCountryList(benchmark::State& state) {
  for (auto _ : state) {
    auto list = TCountryList::FromFile(ListPath());
    if (!list) {
      state.SkipWithError("no generated country.dat");
      return;
    }
    benchmark::DoNotOptimize(list);
  }
}
BENCHMARK(BM_LoadCountryList)->Unit(benchmark::kMillisecond);

// Items processed, and seconds per call (the time divided by the calls of one iteration).
void ReportPerCall(benchmark::State& state, size_t calls) {
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(calls));
  state.counters["s_per_call"] = benchmark::Counter(
      double(calls), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The generated list and the calls of MASTER.SCP; null (the benchmark skipped) when either
// is missing.
std::shared_ptr<const TCountryList> ListAndCalls(benchmark::State& state) {
  auto list = TCountryList::FromFile(ListPath());
  if (!list || MasterCalls().empty()) {
    state.SkipWithError("no generated country.dat or MASTER.SCP");
    return nullptr;
  }
  return list;
}

void BM_FindCountryMasterScp(benchmark::State& state) {
  auto list = ListAndCalls(state);
  if (!list) return;
  const std::vector<QString>& calls = MasterCalls();
  for (auto _ : state) {
    for (const QString& call : calls) benchmark::DoNotOptimize(list->FindCountry(call));
  }
  ReportPerCall(state, calls.size());
}
BENCHMARK(BM_FindCountryMasterScp)->Unit(benchmark::kMillisecond);

// The same through the process-wide list, as the entry window and the spot thread call it.
void BM_GlobalFindCountryMasterScp(benchmark::State& state) {
  const std::vector<QString>& calls = MasterCalls();
  if (!LoadCountryList(ListPath()) || calls.empty()) {
    state.SkipWithError("no generated country.dat or MASTER.SCP");
    return;
  }
  for (auto _ : state) {
    for (const QString& call : calls) benchmark::DoNotOptimize(FindCountry(call));
  }
  ReportPerCall(state, calls.size());
}
BENCHMARK(BM_GlobalFindCountryMasterScp)->Unit(benchmark::kMillisecond);

void BM_CallPrefixMasterScp(benchmark::State& state) {
  auto list = ListAndCalls(state);
  if (!list) return;
  const std::vector<QString>& calls = MasterCalls();
  for (auto _ : state) {
    for (const QString& call : calls) benchmark::DoNotOptimize(list->CallPrefix(call));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(calls.size()));
}
BENCHMARK(BM_CallPrefixMasterScp)->Unit(benchmark::kMillisecond);

}  // namespace
