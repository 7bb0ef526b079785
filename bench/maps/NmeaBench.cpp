// The NMEA reader: line assembly and decoding of a receiver's usual mix of sentences.
// Target: at least 1,000,000 sentences a second.
#include "maps/NmeaDecoder.h"

#include <benchmark/benchmark.h>

namespace {
QByteArray Sentence(const QByteArray& body) {
  quint8 sum = 0;
  for (char c : body) sum ^= quint8(c);
  return "$" + body + "*" + QByteArray::number(sum, 16).rightJustified(2, '0').toUpper() + "\r\n";
}

void BM_NmeaReader(benchmark::State& state) {
  // One second of a multi-system receiver: RMC, GGA, GSA and a satellite view.
  const QByteArray epoch = Sentence("GNRMC,123519.00,A,4807.0381,N,01131.0002,E,0.022,84.4,230324,3.1,W") +
                           Sentence("GNGGA,123519.00,4807.0381,N,01131.0002,E,1,12,0.9,545.4,M,46.9,M,,") +
                           Sentence("GNGSA,A,3,04,05,09,12,17,24,25,,,,,,1.8,0.9,1.5") +
                           Sentence("GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00");
  QByteArray stream;
  for (int i = 0; i < 250; ++i) stream += epoch;
  const int sentences = 1000;
  TGpsData data;
  TNmeaLineReader reader;
  int64_t processed = 0;
  reader.OnSentence = [&](QByteArrayView s) {
    ProcessNmeaSentence(s, data);
    ++processed;
  };
  for (auto _ : state) {
    reader.Feed(stream);
    benchmark::DoNotOptimize(data.latitude);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * sentences);
  if (processed != int64_t(state.iterations()) * sentences) state.SkipWithError("sentences lost");
}
BENCHMARK(BM_NmeaReader);
}  // namespace
