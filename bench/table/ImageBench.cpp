// Reading and writing a log-sized table image: 100,000 records of 45 fields in the mix
// of a station log (mostly short strings, about half of them filled, a few longer
// strings, a memo, dates, times, numbers and a flag). Each benchmark also reports its time
// as a multiple of one memcpy of the same number of bytes ("x_memcpy", thread CPU time on
// both sides, so other load on the machine does not skew the ratio).
#include "table/TableImage.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <cstring>
#include <random>

namespace {

constexpr int kRecords = 100000;

// Built once by Table(). It holds the records, their image written without options, the same
// content written with a password, and the best memcpy time for the plain image's size.
struct TLogTable {
  TTableImageContent content;
  QByteArray plain;
  QByteArray protectedImage;
  double memcpySeconds = 0;
};

TTarnFieldList LogFields() {
  TTarnFieldList f;
  // Thirty SmallStr sizes, then three String fields and a memo, make indices 0 to 33 the string
  // fields that Table() fills. The dates, times, doubles, small integers, flag and serial follow
  // at 34 to 44, 45 fields in all.
  const int sizes[] = {12, 5, 6, 8, 10, 20, 15, 6, 6, 10, 5, 8, 12, 20, 16, 10, 6, 8, 5, 15,
                       20, 12, 10, 8, 6, 5, 20, 15, 12, 10};
  int n = 0;
  for (int s : sizes) f.Add(MakeField(QStringLiteral("Str%1").arg(n++), TTarnFieldKind::SmallStr, s));
  for (int i = 0; i < 3; ++i) f.Add(MakeField(QStringLiteral("Long%1").arg(i), TTarnFieldKind::String, 50));
  f.Add(MakeField("Notes", TTarnFieldKind::Memo));
  f.Add(MakeField("QsoDate", TTarnFieldKind::Date));
  f.Add(MakeField("QslDate", TTarnFieldKind::Date));
  f.Add(MakeField("TimeOn", TTarnFieldKind::Time));
  f.Add(MakeField("TimeOff", TTarnFieldKind::Time));
  f.Add(MakeField("Freq", TTarnFieldKind::Double));
  f.Add(MakeField("FreqRx", TTarnFieldKind::Double));
  f.Add(MakeField("Power", TTarnFieldKind::Double));
  f.Add(MakeField("Cq", TTarnFieldKind::SmallInt));
  f.Add(MakeField("Itu", TTarnFieldKind::SmallInt));
  f.Add(MakeField("Confirmed", TTarnFieldKind::Boolean));
  f.Add(MakeField("Serial", TTarnFieldKind::Integer));
  return f;
}

double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double TimeMemcpy(qsizetype bytes) {
  QByteArray src(bytes, 'x');
  QByteArray dst(bytes, '\0');
  // Only the fastest of 20 copies is kept as the reference. ClobberMemory and DoNotOptimize keep
  // the copy from being optimised away.
  double best = 1e9;
  for (int i = 0; i < 20; ++i) {
    const double t0 = CpuSeconds();
    std::memcpy(dst.data(), src.constData(), static_cast<size_t>(bytes));
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
    best = std::min(best, CpuSeconds() - t0);
  }
  return best;
}

const TLogTable& Table() {
  static const TLogTable table = [] {
    TLogTable t;
    t.content.fields = LogFields();
    const TTarnFieldList& f = t.content.fields;
    // The fixed seed makes the table identical on every run, so figures from different runs
    // measure the same bytes.
    std::mt19937 rng(7);
    auto text = [&](int len) {
      QByteArray s(len, ' ');
      for (char& c : s) c = static_cast<char>('A' + rng() % 26);
      return s;
    };
    t.content.records.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i) {
      auto r = std::make_shared<TTarnRecordData>(f);
      for (int k = 0; k < 34; ++k) {
        // One draw per string field decides whether it stays empty. Lengths run from 1 to the
        // field size for SmallStr and from 1 to 40 for the String and memo fields. For example, a
        // SmallStr of size 5 gets 1 + rng() % 5, which is 1 to 5 letters.
        if (rng() % 2) continue;  // about half of the strings are filled
        const TTarnField& field = f[k];
        const int max = field.kind == TTarnFieldKind::SmallStr ? field.size : 40;
        r->SetBytes(field, text(1 + static_cast<int>(rng() % static_cast<unsigned>(max))));
      }
      // Fifty records share each day value, so the 100,000 records cover 2,000 consecutive values.
      // The second date is set only on every third record.
      r->SetInt32(f[34], 738000 + i / 50);
      if (i % 3 == 0) r->SetInt32(f[35], 738100 + i / 50);
      // Times are milliseconds within a day, from 0 to 86,399,999. The first frequency lies from
      // 14.0 up to 14.349999.
      r->SetInt32(f[36], static_cast<qint32>(rng() % 86400000));
      r->SetInt32(f[37], static_cast<qint32>(rng() % 86400000));
      r->SetDouble(f[38], 14.0 + (rng() % 350000) / 1e6);
      if (i % 4 == 0) r->SetDouble(f[39], 14.1);
      r->SetDouble(f[40], 100);
      r->SetInt16(f[41], static_cast<qint16>(rng() % 40 + 1));
      r->SetInt16(f[42], static_cast<qint16>(rng() % 90 + 1));
      // Odd records get -1 in the flag, and even ones leave it unset. The serial runs from 1 to
      // 100,000.
      if (i % 2) r->SetInt16(f[43], -1);
      r->SetInt32(f[44], i + 1);
      t.content.records.push_back(std::move(r));
    }
    QString error;
    WriteTableImage(t.content, {}, &t.plain, &error);
    TTableWriteOptions o;
    o.password = QStringLiteral("bench");
    WriteTableImage(t.content, o, &t.protectedImage, &error);
    // The reference is taken for the plain image's size, and every benchmark divides by it,
    // including the protected ones, whose byte count comes from protectedImage.
    t.memcpySeconds = TimeMemcpy(t.plain.size());
    return t;
  }();
  return table;
}

// Runs `body` per iteration and sets the byte rate and the ratio to a memcpy.
template <typename Body>
void Measure(benchmark::State& state, qsizetype bytes, Body body) {
  // Only the body's thread CPU time is summed, so the loop's own bookkeeping stays out of the
  // ratio. x_memcpy is the mean time per iteration over the reference; for example, a 12 ms write
  // against a 3 ms copy gives 4.
  double total = 0;
  for (auto _ : state) {
    const double t0 = CpuSeconds();
    body();
    total += CpuSeconds() - t0;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
  state.counters["x_memcpy"] = total / static_cast<double>(state.iterations()) / Table().memcpySeconds;
  state.counters["image_MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_WriteImage(benchmark::State& state) {
  const TLogTable& t = Table();
  Measure(state, t.plain.size(), [&] {
    QByteArray out;
    WriteTableImage(t.content, {}, &out, nullptr);
    benchmark::DoNotOptimize(out.data());
  });
}

void BM_ReadImage(benchmark::State& state) {
  const TLogTable& t = Table();
  Measure(state, t.plain.size(), [&] {
    TTableReadResult r = ReadTableImage(t.plain, {});
    // A failed read or a wrong record count stops the benchmark with an error instead of reporting
    // a partial read.
    if (!r.ok || r.content.records.size() != kRecords) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(r.content.records.data());
  });
}

void BM_WriteProtectedImage(benchmark::State& state) {
  const TLogTable& t = Table();
  TTableWriteOptions o;
  o.password = QStringLiteral("bench");
  Measure(state, t.protectedImage.size(), [&] {
    QByteArray out;
    WriteTableImage(t.content, o, &out, nullptr);
    benchmark::DoNotOptimize(out.data());
  });
}

void BM_ReadProtectedImage(benchmark::State& state) {
  const TLogTable& t = Table();
  TTableReadOptions o;
  // This is the password that Table() wrote protectedImage with.
  o.password = QStringLiteral("bench");
  Measure(state, t.protectedImage.size(), [&] {
    TTableReadResult r = ReadTableImage(t.protectedImage, o);
    if (!r.ok || r.content.records.size() != kRecords) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(r.content.records.data());
  });
}

void BM_MemcpyImage(benchmark::State& state) {
  const TLogTable& t = Table();
  QByteArray dst(t.plain.size(), '\0');
  // Times the same copy as the reference, but averaged over all iterations instead of taking the
  // best of 20, so its x_memcpy shows how far the average lies above that best.
  Measure(state, t.plain.size(), [&] {
    std::memcpy(dst.data(), t.plain.constData(), static_cast<size_t>(t.plain.size()));
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  });
}

}  // namespace

BENCHMARK(BM_WriteImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteProtectedImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadProtectedImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyImage)->Unit(benchmark::kMillisecond);
