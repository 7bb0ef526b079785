// The line keyer at 30 WPM (150 characters per minute) over 200 characters, fed through
// its slot as the CW window's feed does: how far each key-line change lands from the ideal
// schedule (the ideal durations laid end to end from the first key-down). Reports the mean
// and worst error in milliseconds.
#include "keying/LineKeyer.h"
#include "keying/MorseCode.h"
#include "support/RecordingLines.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <thread>

namespace {
using namespace std::chrono;

QString Text200() {
  // Letters, figures and word gaps in a fixed mix.
  const QString words = QStringLiteral("CQ TEST DE UA3ABC 5NN 599 TU 73 PARIS QRZ ");
  QString text;
  while (text.size() < 200) text += words;
  return text.left(200);
}

void BM_LineKeyerTiming30Wpm(benchmark::State& state) {
  const QString text = Text200();
  const TMorseTiming timing{150, 3, 3};
  for (auto _ : state) {
    auto log = std::make_shared<TLineLog>();
    TLineKeyer keyer(std::make_unique<TRecordingLines>(log));
    keyer.StartServer();
    keyer.SetSpeed(timing.cpm);
    keyer.BeginCw(0);
    for (QChar c : text) {
      while (!keyer.SlotEmpty()) std::this_thread::sleep_for(milliseconds(1));
      keyer.PutChar(c, timing.delay, timing.ratio);
    }
    while (!keyer.AllSent()) std::this_thread::sleep_for(milliseconds(1));
    keyer.EndCw();

    std::vector<steady_clock::time_point> changes;
    for (const TLineEvent& e : log->Events())
      if (!e.ptt) changes.push_back(e.at);
    const auto ideal = TextDurationsUs(text, timing);
    double sum = 0, worst = 0;
    int64_t idealAt = 0;
    const size_t n = std::min(changes.size(), ideal.size());
    for (size_t i = 0; i < n; ++i) {
      const double err = std::abs(double(duration_cast<microseconds>(changes[i] - changes[0]).count() - idealAt)) / 1000.0;
      sum += err;
      worst = std::max(worst, err);
      idealAt += ideal[i];
    }
    state.counters["changes"] = double(changes.size());
    state.counters["ideal_changes"] = double(ideal.size());
    state.counters["mean_error_ms"] = n ? sum / double(n) : 0;
    state.counters["worst_error_ms"] = worst;
  }
}
BENCHMARK(BM_LineKeyerTiming30Wpm)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
