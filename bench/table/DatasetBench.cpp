// The data-set engine on a 100,000-record log-like table: view rebuilds, filters, Locate,
// posting one record with insert in order, and the grid model's row access.
#include "SyntheticTable.h"
#include "table/TarnDataset.h"
#include "table/TarnModel.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kRecords = 100000;

// The image is built once per process and reused. Every call loads a new TTarnTable from it, so
// changes made by one benchmark never reach another.
std::unique_ptr<TTarnTable> OpenLogLike() {
  static const QByteArray image = [] {
    QByteArray out;
    QString error;
    WriteTableImage(MakeLogLikeTable(kRecords), {}, &out, &error);
    return out;
  }();
  auto t = std::make_unique<TTarnTable>();
  t->LoadFromStream(image);
  return t;
}

void BM_RebuildTwoFieldIndex(benchmark::State& state) {
  auto t = OpenLogLike();
  bool flip = false;
  for (auto _ : state) {
    // Alternating between two field lists means no iteration sets the index that is already in
    // place.
    t->SetIndexFieldNames(flip ? "DateQSO;TimeQSO" : "Call;DateQSO");
    flip = !flip;
  }
  state.counters["records"] = t->RecordCount();
}
BENCHMARK(BM_RebuildTwoFieldIndex)->Unit(benchmark::kMillisecond);

void BM_RebuildDescendingDateTime(benchmark::State& state) {
  auto t = OpenLogLike();
  // The descending option is set once. Each iteration then sets the same two fields and calls
  // RebuildView to redo the sort.
  t->SetSortOptions(vsoDescendSort);
  for (auto _ : state) {
    t->SetIndexFieldNames("DateQSO;TimeQSO");
    t->RebuildView();
  }
}
BENCHMARK(BM_RebuildDescendingDateTime)->Unit(benchmark::kMillisecond);

void BM_FilterLike(benchmark::State& state) {
  auto t = OpenLogLike();
  t->SetFiltered(true);
  for (auto _ : state) {
    // Filtering is switched on before the loop, so each SetFilter evaluates a new filter.
    // MakeLogLikeTable picks every prefix from 30 equally often, so roughly one record in thirty
    // has a call beginning with UA3.
    t->SetFilter("Call LIKE 'UA3*'");
    benchmark::DoNotOptimize(t->RecordCount());
  }
  state.counters["matches"] = t->RecordCount();
}
BENCHMARK(BM_FilterLike)->Unit(benchmark::kMillisecond);

void BM_FilterEquality(benchmark::State& state) {
  auto t = OpenLogLike();
  t->SetFiltered(true);
  for (auto _ : state) {
    // Mode is FT8 in about one record in eight and LoTWS is set in about half, so the two
    // conditions together keep only a small share.
    t->SetFilter("Mode = 'FT8' AND LoTWS = TRUE");
    benchmark::DoNotOptimize(t->RecordCount());
  }
  state.counters["matches"] = t->RecordCount();
}
BENCHMARK(BM_FilterEquality)->Unit(benchmark::kMillisecond);

void BM_LocateLastRecord(benchmark::State& state) {
  auto t = OpenLogLike();
  t->Last();
  const QString call = t->FieldByName("Call")->AsString();
  for (auto _ : state) {
    // First() before every Locate makes each search start from the same position. The call being
    // sought was read from the last record.
    t->First();
    benchmark::DoNotOptimize(t->Locate("Call", {call}));
  }
}
BENCHMARK(BM_LocateLastRecord)->Unit(benchmark::kMillisecond);

void BM_PostInsertInOrder(benchmark::State& state) {
  auto t = OpenLogLike();
  t->SetSortOptions(vsoDescendSort | vsoInsertInOrder);
  t->SetIndexFieldNames("DateQSO;TimeQSO");
  int n = 0;
  for (auto _ : state) {
    t->Append();
    t->FieldByName("Call")->SetAsString("N0NEW");
    // Dates cycle through 5000 consecutive days, so successive posts land at different places in
    // the descending order. The table grows by one record per iteration.
    t->FieldByName("DateQSO")->SetValue(QDate(2010, 1, 1).addDays(n++ % 5000));
    t->FieldByName("Freq")->SetAsFloat(14.025);
    t->FieldByName("Mode")->SetAsString("CW");
    t->Post();
  }
}
BENCHMARK(BM_PostInsertInOrder)->Unit(benchmark::kMicrosecond);

// What a grid does while scrolling: the display text of every cell of one screen of rows.
void BM_ModelScrollPage(benchmark::State& state) {
  auto t = OpenLogLike();
  TTarnTableModel model(t.get());
  const int columns = model.columnCount();
  constexpr int kPage = 40;
  int top = 0;
  for (auto _ : state) {
    for (int row = top; row < top + kPage; ++row)
      for (int col = 0; col < columns; ++col) benchmark::DoNotOptimize(model.data(model.index(row, col)));
    // Stepping 997 rows modulo kRecords - kPage keeps top between 0 and 99,959, so the last row
    // read is at most 99,998 and every page stays inside the table.
    top = (top + 997) % (kRecords - kPage);
  }
  state.counters["cells"] = benchmark::Counter(kPage * columns, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ModelScrollPage)->Unit(benchmark::kMicrosecond);

}  // namespace
