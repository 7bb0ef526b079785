// The CAT engine against a fake radio on a pseudo-terminal: the CPU cost of one poll cycle of
// the TS-2000 rig file, the delay from a frequency change on the radio to OnParamsChange, and
// the CPU an engine uses while its radio stays silent.
//
// CPU figures are for the whole process, so they include the fake radio's own thread.
#include "radio/Rig.h"
#include "support/FakeRadio.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <thread>
#include <time.h>

namespace {
using Clock = std::chrono::steady_clock;

double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct TEngine {
  TKenwoodFakeRadio radio;
  TRig rig{1, nullptr};
  TEngine(uint32_t pollMs, uint32_t timeoutMs) {
    rig.SetRadio(QStringLiteral("TS-2000"));
    rig.Port().SetPort(radio.Port());
    rig.SetPollInterval(pollMs);
    rig.SetTimeout(timeoutMs);
  }
};

// Continuous polling: each iteration is one complete cycle (IF, FA, FB and their replies).
void BM_PollCycleTs2000(benchmark::State& state) {
  TEngine e(100, 1000);
  if (!e.rig.Start() || !e.rig.WaitForCycles(3, 5000) || !e.rig.Online()) {
    state.SkipWithError("the engine did not come online");
    return;
  }
  const double cpu0 = ProcessCpuSeconds();
  uint64_t cycles = 0;
  for (auto _ : state) {
    const uint64_t next = e.rig.Cycles() + 1;
    e.rig.WaitForCycles(next, 5000);
    ++cycles;
  }
  const double cpu = ProcessCpuSeconds() - cpu0;
  e.rig.Stop();
  state.counters["process_cpu_us_per_cycle"] = cpu * 1e6 / static_cast<double>(cycles);
}
BENCHMARK(BM_PollCycleTs2000)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The radio changes its frequency at a random moment of the poll period; the time runs until
// OnParamsChange reports it on the owner thread. Target: one poll interval plus 60 ms.
void BM_ChangeToNotification(benchmark::State& state) {
  const auto pollMs = static_cast<uint32_t>(state.range(0));
  TEngine e(pollMs, 1000);
  uint32_t seen = 0;
  e.rig.OnParamsChange = [&](TRig* rig, int) { seen = rig->Freq(); };
  if (!e.rig.Start() || !e.rig.WaitForCycles(3, 5000) || !e.rig.Online()) {
    state.SkipWithError("the engine did not come online");
    return;
  }
  std::mt19937 random(7);
  uint32_t freq = 14000000;
  double worst = 0;
  for (auto _ : state) {
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % pollMs));
    freq += 1000;
    TFakeRadio::TState s = e.radio.State();
    s.freqA = freq;
    const auto t0 = Clock::now();
    e.radio.SetState(s);
    while (seen != freq) {
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    worst = std::max(worst, ms);
    state.SetIterationTime(ms / 1000);
  }
  e.rig.Stop();
  state.counters["worst_ms"] = worst;
  state.counters["target_ms"] = pollMs + 60;
}
BENCHMARK(BM_ChangeToNotification)->Arg(100)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// A radio that never answers, for 10 s, with the default settings (500 ms, 4000 ms).
// Target: under 1% of one core.
void BM_SilentRadioCpu(benchmark::State& state) {
  for (auto _ : state) {
    TEngine e(500, 4000);
    e.radio.SetSilent(true);
    const double cpu0 = ProcessCpuSeconds();
    const auto t0 = Clock::now();
    if (!e.rig.Start()) {
      state.SkipWithError("the engine did not start");
      return;
    }
    const auto until = t0 + std::chrono::seconds(10);
    while (Clock::now() < until) {
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    e.rig.Stop();
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    state.counters["cpu_percent_of_core"] = 100.0 * (ProcessCpuSeconds() - cpu0) / wall;
  }
}
BENCHMARK(BM_SilentRadioCpu)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
