// Rig description files: loading every file of the program folder's Rigs/, and handling one
// status reply the way a poll cycle does (validate, decode every value, test every flag).
#include "common/DataFolder.h"
#include "radio/RigCommands.h"

#include <QDir>

#include <benchmark/benchmark.h>

namespace {

// Full paths of the *.ini files directly inside the program folder's Rigs/. Subfolders are not
// searched, and an empty folder gives an empty list.
QStringList RigFiles() {
  const QDir dir(ProgramPath(QStringLiteral("Rigs")));
  QStringList files;
  for (const QString& name : dir.entryList({QStringLiteral("*.ini")}, QDir::Files)) files << dir.filePath(name);
  return files;
}

// Each iteration parses every file once, each into a fresh TRigFile, so nothing carries over from
// one file to the next. Items processed counts files, not iterations.
void BM_LoadAllRigFiles(benchmark::State& state) {
  const QStringList files = RigFiles();
  if (files.isEmpty()) {
    state.SkipWithError("no rig files in the program folder");
    return;
  }
  for (auto _ : state) {
    for (const QString& f : files) {
      TRigFile rig;
      benchmark::DoNotOptimize(ReadRigIniFile(f, &rig));
    }
  }
  state.counters["files"] = files.size();
  state.SetItemsProcessed(state.iterations() * files.size());
}
BENCHMARK(BM_LoadAllRigFiles);

// The file and its status entry at index status are loaded and checked once, outside the timed
// loop. A missing file, too few status entries or a reply that fails Validate skips the benchmark
// instead of timing a rejection.
void DecodeStatus(benchmark::State& state, const char* file, int status, const QByteArray& reply) {
  TRigFile rig;
  if (!ReadRigIniFile(ProgramPath(QStringLiteral("Rigs/")) + QLatin1String(file), &rig) ||
      static_cast<int>(rig.Commands.Status.size()) <= status) {
    state.SkipWithError("rig file missing");
    return;
  }
  const TStatusCommand& st = rig.Commands.Status[static_cast<size_t>(status)];
  if (!st.Validate.Matches(reply)) {
    state.SkipWithError("reply does not validate");
    return;
  }
  for (auto _ : state) {
    uint32_t bits = 0;
    int64_t sum = 0;
    // Validation is repeated inside the loop because a poll cycle checks a reply before decoding
    // it. sum and bits only keep the decoded values and the matched flag bits alive.
    if (st.Validate.Matches(reply)) {
      for (const TRigValue& v : st.Values) sum += DecodeRigValue(v, reply).Value;
      for (const TFlag& f : st.Flags)
        if (f.Pattern.Matches(reply)) bits |= f.Param;
    }
    benchmark::DoNotOptimize(bits);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["flags"] = static_cast<double>(st.Flags.size());
}

void BM_DecodeKenwoodIfReply(benchmark::State& state) {
  DecodeStatus(state, "TS-2000.ini", 0, "IF00014195000     -012010000030010000;");
}
BENCHMARK(BM_DecodeKenwoodIfReply);

void BM_DecodeCivFrequencyReply(benchmark::State& state) {
  DecodeStatus(state, "IC-7300.ini", 0, QByteArray::fromHex("FEFE94E003FDFEFEE094030050191400FD"));
}
BENCHMARK(BM_DecodeCivFrequencyReply);

}  // namespace
