// The country list editor on the generated full list: loading it into the country table
// (read, parse, fill, index) and saving it (read the table out, write "country.bak" and the
// new list through temporary files).
#include "callsign/CountryFile.h"
#include "countrylist_editor/CountryTable.h"
#include "countrylist_editor/CountryTableFile.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

QString ListPath() { return QStringLiteral(TOVAK_BUILD_DATA_DIR "/country.dat"); }

void BM_LoadFullList(benchmark::State& state) {
  TTarnTable table;
  QString error;
  for (auto _ : state) {
    if (!LoadCountryTable(table, ListPath(), &error)) {
      state.SkipWithError("no generated country.dat");
      return;
    }
    benchmark::DoNotOptimize(table.RecordCount());
  }
  state.counters["records"] = table.RecordCount();
}
BENCHMARK(BM_LoadFullList)->Unit(benchmark::kMillisecond);

void BM_SaveFullList(benchmark::State& state) {
  TTarnTable table;
  QString error;
  if (!LoadCountryTable(table, ListPath(), &error)) {
    state.SkipWithError("no generated country.dat");
    return;
  }
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("country.dat"));
  QFile::copy(ListPath(), path);  // so every save also keeps a backup
  for (auto _ : state) {
    if (!SaveCountryTable(table, path, &error)) {
      state.SkipWithError(qPrintable(error));
      return;
    }
  }
  state.counters["records"] = table.RecordCount();
}
BENCHMARK(BM_SaveFullList)->Unit(benchmark::kMillisecond);

// The two halves of a save without the disk: reading the records out of the table, and
// making the file image.
void BM_SaveFullListInMemory(benchmark::State& state) {
  TTarnTable table;
  QString error;
  if (!LoadCountryTable(table, ListPath(), &error)) {
    state.SkipWithError("no generated country.dat");
    return;
  }
  const bool image = state.range(0) == 1;
  const std::vector<TCountryFileRecord> records = CountryTableRecords(table);
  for (auto _ : state) {
    if (image)
      benchmark::DoNotOptimize(WriteCountryFile(records));
    else
      benchmark::DoNotOptimize(CountryTableRecords(table));
  }
  state.SetLabel(image ? "file image" : "table records");
}
BENCHMARK(BM_SaveFullListInMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
