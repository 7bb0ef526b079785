// The cluster's two speed figures, against the synthetic log (100,000 contacts) and the real
// country list and band plan:
// - received bytes to spots in the store with their status: line assembly, classification,
//   the node grammar, the spot date, country resolution, band and mode of the frequency,
//   the worked/confirmed status and the ordered insertion (items = lines);
// - rebuilding both spot tables from a full store of 250 spots and laying out the band
//   map's labels.
#include "app/LogContext.h"
#include "callsign/FndCall.h"
#include "cluster/BandMapModel.h"
#include "cluster/SpotMachine.h"
#include "cluster/SpotStatus.h"
#include "common/DataFolder.h"
#include "log/DataMod.h"
#include "log/SyntheticLog.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kContacts = 100000;

struct TBenchContext {
  QTemporaryDir dir;
  TLogContext context;
  TBenchContext() {
    qputenv("TOVAK_DATA_DIR", dir.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("TOVAK_PROGRAM_DIR")) qputenv("TOVAK_PROGRAM_DIR", TOVAK_BUILD_DATA_DIR);
    ResetFolders();
    if (!LoadCountryList(CountryListPath())) qFatal("no country list in the program folder");
    const QString path = dir.filePath(QStringLiteral("synthetic.tvk"));
    QString error;
    if (!WriteSyntheticLogFile(path, kContacts, 1, &error)) qFatal("%s", qPrintable(error));
    TLogContextSettings s;
    s.readOnlyPlan = true;
    if (!context.Create(s)) qFatal("no band plan in the program folder");
    if (!context.DataMod().OpenLog(path, &error)) qFatal("%s", qPrintable(error));
    context.DataMod().AutoSave = false;
  }
};

TBenchContext& Bench() {
  static TBenchContext b;
  return b;
}

QString Call(int n) {
  static const char* const prefixes[] = {"DL", "G", "F", "EA", "I", "JA", "K", "W", "VK", "ZS", "PY", "UA", "SM", "OH",
                                         "VP8", "FT5", "3Y", "ZL", "LU", "CE"};
  return QString::fromLatin1(prefixes[n % 20]) + QString::number(1 + n % 9) +
         QString::number(n / 20, 36).toUpper().rightJustified(3, QLatin1Char('A'));
}

// Node spot lines in the classic columns, stamped now so the store takes them.
QByteArray NodeStream(int lines) {
  static const char* const freqs[] = {"1830.0", "3525.5", "7012.0", "10110.3", "14025.0", "14205.0",
                                      "18080.0", "21074.0", "24910.0", "28480.5", "50313.0", "144300.0"};
  const QString hhmm = QDateTime::currentDateTimeUtc().toString(QStringLiteral("hhmm"));
  QByteArray out;
  for (int i = 0; i < lines; ++i) {
    const QString freq = QString::fromLatin1(freqs[i % 12]);
    QString line = QStringLiteral("DX de W3LPL:").leftJustified(24 - freq.size(), QLatin1Char(' ')) + freq +
                   QStringLiteral("  ") + Call(i).leftJustified(13, QLatin1Char(' ')) +
                   QStringLiteral("CW 24 dB 22 WPM CQ").leftJustified(30, QLatin1Char(' ')) + QLatin1Char(' ') + hhmm +
                   QLatin1Char('Z');
    out += line.toLatin1() + "\r\n";
  }
  return out;
}

void BM_ReceivedBytesToStoredSpots(benchmark::State& state) {
  TBenchContext& b = Bench();
  TSpotMachine machine;
  machine.Spots().SetStatusFunction(MakeSpotStatus(b.context.StatusContext(), b.context.BandMode()));
  const int lines = 20000;
  const QByteArray stream = NodeStream(lines);
  for (auto _ : state) {
    for (qsizetype at = 0; at < stream.size(); at += 4096)
      machine.ReceiveNode(QByteArrayView(stream.constData() + at, std::min<qsizetype>(4096, stream.size() - at)));
    machine.TrimTextBuffers();
  }
  if (machine.Spots().Count() != TSpotData::kSlots) state.SkipWithError("spots were not stored");
  state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_ReceivedBytesToStoredSpots)->Unit(benchmark::kMillisecond);

void BM_RebuildSpotTablesOfAFullStore(benchmark::State& state) {
  TBenchContext& b = Bench();
  TSpotMachine machine;
  machine.Spots().SetStatusFunction(MakeSpotStatus(b.context.StatusContext(), b.context.BandMode()));
  machine.ReceiveNode(NodeStream(TSpotData::kSlots));
  if (machine.Spots().Count() != TSpotData::kSlots) state.SkipWithError("store not full");
  size_t rows = 0;
  for (auto _ : state) {
    const TDateTime now = NowUtc();
    rows = machine.Spots().FillTable(TSpotTable::Cluster, 0.1, 1, now).size();
    std::vector<TSpotRow> bandMap = machine.Spots().FillTable(TSpotTable::BandMap, 0.1, 1, now);
    SortBandMapRows(bandMap);
    // The band map's labels for a 20 m view of 700 pixels at the default scale.
    const TBandMapView view{14000, 15, 0, 700};
    const std::vector<TBandMapLabel> labels = LayoutBandMapLabels(bandMap, view, 14020, false);
    rows += bandMap.size();
    benchmark::DoNotOptimize(labels.data());
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = double(rows);
}
BENCHMARK(BM_RebuildSpotTablesOfAFullStore)->Unit(benchmark::kMicrosecond);

}  // namespace
