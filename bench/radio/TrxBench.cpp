// The transceiver state following hamlib's rigctld (dummy radio, local port) at the default
// poll interval of 100 ms: the delay from a frequency change at rigctld to OnChange, and the
// CPU the logger and the daemon use while nothing changes.
#include "radio/RigctldSettings.h"
#include "radio/TrxData.h"
#include "settings/TvIniFile.h"
#include "support/RigctldDaemon.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTcpSocket>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <memory>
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

// User and system time of another process, from /proc.
double OtherProcessCpuSeconds(qint64 pid) {
  QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QByteArray line = f.readAll();
  const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 13) return 0;
  return (fields[11].toDouble() + fields[12].toDouble()) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct TFollow {
  TRigctldDaemon daemon;
  TTvIniFile main, view;
  std::unique_ptr<TTrxData> trx;
  QTcpSocket knob;  // the operator's side of the daemon
  bool Start() {
    if (!daemon.Start()) return false;
    main.WriteInteger(QStringLiteral("CATSetup"), QStringLiteral("CATType"), TTrxData::CatRigctld);
    TRigctldSettings s;  // default poll interval
    s.port = daemon.Port();
    WriteRigctldSettings(main, 1, s);
    trx = std::make_unique<TTrxData>(&main, &view, nullptr);
    knob.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(daemon.Port()));
    if (!knob.waitForConnected(2000)) return false;
    return Wait([this] { return trx->Rigctld(1)->Cycles() > 2; }, 5000);
  }
  template <typename F>
  bool Wait(F done, int ms) {
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
      if (Clock::now() > until) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
  }
  // Turns the knob and returns once rigctld has taken the new frequency.
  bool Turn(uint32_t hz) {
    knob.write("+\\set_freq " + QByteArray::number(hz) + '\n');
    QByteArray reply;
    while (!reply.contains("RPRT")) {
      if (!knob.waitForReadyRead(2000)) return false;
      reply += knob.readAll();
    }
    return true;
  }
};

// The knob turns at a random moment of the poll period; the time runs from rigctld's
// acknowledgement of the change until OnChange shows it. Target: under 150 ms.
void BM_RigctldChangeToOnChange(benchmark::State& state) {
  TFollow f;
  if (!f.Start()) {
    state.SkipWithError("rigctld did not start or answer");
    return;
  }
  uint32_t seen = 0;
  QObject::connect(f.trx.get(), &TTrxData::OnChange, [&](TTrxData* trx) { seen = trx->Freq(); });
  std::mt19937 random(7);
  uint32_t freq = 14000000;
  double worst = 0;
  for (auto _ : state) {
    f.Wait([] { return false; }, static_cast<int>(random() % 100));
    freq += 1000;
    if (!f.Turn(freq)) {
      state.SkipWithError("rigctld did not take the frequency");
      return;
    }
    const auto t0 = Clock::now();
    if (!f.Wait([&] { return seen == freq; }, 5000)) {
      state.SkipWithError("OnChange never came");
      return;
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    worst = std::max(worst, ms);
    state.SetIterationTime(ms / 1000);
  }
  state.counters["worst_ms"] = worst;
  state.counters["target_ms"] = 150;
}
BENCHMARK(BM_RigctldChangeToOnChange)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// Ten seconds of following an unchanging radio in the program's own event loop.
void BM_RigctldIdleCpu(benchmark::State& state) {
  for (auto _ : state) {
    TFollow f;
    if (!f.Start()) {
      state.SkipWithError("rigctld did not start or answer");
      return;
    }
    const double cpu0 = ProcessCpuSeconds();
    const double daemon0 = OtherProcessCpuSeconds(f.daemon.Pid());
    const uint64_t cycles0 = f.trx->Rigctld(1)->Cycles();
    const auto t0 = Clock::now();
    QEventLoop loop;
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    state.counters["logger_cpu_percent_of_core"] = 100.0 * (ProcessCpuSeconds() - cpu0) / wall;
    state.counters["rigctld_cpu_percent_of_core"] = 100.0 * (OtherProcessCpuSeconds(f.daemon.Pid()) - daemon0) / wall;
    state.counters["cycles_per_s"] = static_cast<double>(f.trx->Rigctld(1)->Cycles() - cycles0) / wall;
  }
}
BENCHMARK(BM_RigctldIdleCpu)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
