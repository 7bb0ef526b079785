// Settings file look-ups: 5,000 keys read from a 5,000-line file, with the keys spread over
// one section or many, from a freshly loaded file (index built on the way) and from a file
// already in use; and 5,000 writes of new keys.
#include "settings/TvIniFile.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

namespace {
constexpr int kLines = 5000;

struct TSample {
  QStringList lines;
  std::vector<std::pair<QString, QString>> keys;  // section, key
};

// kLines lines: `sections` headers, the rest "KeyNNNN=value NNNN" spread evenly.
TSample MakeSample(int sections) {
  TSample s;
  const int perSection = kLines / sections - 1;
  for (int sec = 0; sec < sections; ++sec) {
    const QString name = QStringLiteral("Section%1").arg(sec);
    s.lines << QLatin1Char('[') + name + QLatin1Char(']');
    for (int k = 0; k < perSection; ++k) {
      const QString key = QStringLiteral("Key%1").arg(sec * perSection + k, 4, 10, QLatin1Char('0'));
      s.lines << key + QStringLiteral("=value ") + QString::number(k);
      s.keys.emplace_back(name, key);
    }
  }
  return s;
}

void ReadAll(const TTvIniFile& ini, const TSample& sample, benchmark::State& state) {
  // Exactly kLines reads: every key once, then from the start again for the headers' share.
  for (int i = 0; i < kLines; ++i) {
    const auto& [section, key] = sample.keys[static_cast<size_t>(i) % sample.keys.size()];
    const QString v = ini.ReadString(section, key, QString());
    if (v.isEmpty()) state.SkipWithError("key not found");
    benchmark::DoNotOptimize(v);
  }
}

void BM_ReadKeysFromLoadedFile(benchmark::State& state) {
  const TSample sample = MakeSample(static_cast<int>(state.range(0)));
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("bench.ini"));
  {
    TTvIniFile writer(path, false);
    writer.SetLines(sample.lines);
    writer.Flush();
  }
  for (auto _ : state) {
    const TTvIniFile ini(path, false);
    ReadAll(ini, sample, state);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_ReadKeysWarm(benchmark::State& state) {
  const TSample sample = MakeSample(static_cast<int>(state.range(0)));
  TTvIniFile ini;
  ini.SetLines(sample.lines);
  ReadAll(ini, sample, state);
  for (auto _ : state) ReadAll(ini, sample, state);
  state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_WriteNewKeys(benchmark::State& state) {
  const TSample sample = MakeSample(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TTvIniFile ini;
    for (int i = 0; i < kLines; ++i) {
      const auto& [section, key] = sample.keys[static_cast<size_t>(i) % sample.keys.size()];
      ini.WriteString(section, key, QStringLiteral("value"));
    }
    benchmark::DoNotOptimize(ini.Lines().size());
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
}  // namespace

BENCHMARK(BM_ReadKeysFromLoadedFile)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadKeysWarm)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteNewKeys)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);
