// Contacts from digital-mode programs on a 100,000-contact log: datagrams handled per
// second, each read, mapped, looked up among the duplicates and posted with the log's
// record handlers (the background save is off, as it runs on its own thread). The log is
// wired by the log context with the real country list and band plan of the build tree.
#include "app/LogContext.h"
#include "callsign/FndCall.h"
#include "common/DataFolder.h"
#include "exchange/WsjtxDatagram.h"
#include "exchange/WsjtxListener.h"
#include "exchange/WsjtxLogger.h"
#include "log/DataMod.h"
#include "log/LogSaver.h"
#include "log/SyntheticLog.h"
#include "support/BenchDataFolder.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kContacts = 100000;

QTemporaryDir& Dir() { return BenchDataFolder(TOVAK_BUILD_DATA_DIR); }

const QString& SyntheticLog() {
  static const QString path = [] {
    const QString p = Dir().filePath(QStringLiteral("synthetic.tvk"));
    QString error;
    if (!WriteSyntheticLogFile(p, kContacts, 1, &error)) qFatal("%s", qPrintable(error));
    return p;
  }();
  return path;
}

// Calls of a few dozen countries, numbered so that each contact is new.
QString Call(int n) {
  static const char* const prefixes[] = {"DL", "G", "F", "EA", "I", "JA", "K", "W", "VK", "ZS", "PY", "UA", "SM", "OH"};
  return QString::fromLatin1(prefixes[n % 14]) + QString::number(1 + n % 9) +
         QString::number(n / 14, 36).toUpper().rightJustified(3, QLatin1Char('A'));
}

QByteArray AdifDatagram(int n) {
  const QTime t = QTime(0, 0).addSecs(n % 86400);
  const QByteArray record = "<call:" + QByteArray::number(Call(n).size()) + ">" + Call(n).toLatin1() +
                            " <gridsquare:4>JO62 <mode:3>FT8 <rst_sent:3>-10 <rst_rcvd:3>-12 <qso_date:8>20260101"
                            " <time_on:6>" + t.toString("HHmmss").toLatin1() + " <band:3>20m <freq:9>14.075500 <eor>";
  return wsjtx::LoggedAdifDatagram(QStringLiteral("bench"), "<adif_ver:5>3.1.0 <programid:5>bench <EOH>\n" + record);
}

QByteArray QsoLoggedDatagram(int n) {
  QByteArray out;
  QDataStream s(&out, QIODevice::WriteOnly);
  s.setVersion(QDataStream::Qt_5_4);
  const QDateTime on(QDate(2026, 1, 1), QTime(0, 0).addSecs(n % 86400), Qt::UTC);
  auto u = [](const QString& t) { return t.toUtf8(); };
  s << quint32(wsjtx::kMagic) << quint32(2) << quint32(5) << QByteArray("bench") << on << u(Call(n)) << u("JO62")
    << quint64(14075500) << u("FT8") << u("-10") << u("-12") << u("") << u("") << u("") << on << u("") << u("")
    << u("") << u("") << u("") << u("");
  return out;
}

struct TBenchLog {
  TLogContext context;
  std::unique_ptr<TWsjtxLogger> logger;
  TWsjtxListener listener;
  int logged = 0, merged = 0;

  TBenchLog() {
    // A copy of the synthetic log each time: closing saves what the run added.
    static int copies = 0;
    const QString path = Dir().filePath(QStringLiteral("run%1.tvk").arg(++copies));
    if (!QFile::copy(SyntheticLog(), path)) qFatal("cannot copy the synthetic log");
    TLogContextSettings s;
    s.readOnlyPlan = true;
    if (!context.Create(s)) qFatal("no band plan in the program folder");
    QString error;
    if (!context.DataMod().OpenLog(path, &error)) qFatal("%s", qPrintable(error));
    context.DataMod().AutoSave = false;
    TImportEnvironment env;
    env.dataMod = &context.DataMod();
    env.plan = &context.BandMode();
    env.countries = context.Countries();
    env.statistics = &context.Statistics();
    logger = std::make_unique<TWsjtxLogger>(env, [this](const QString& call, const QString& band, const QString& mode) {
      return CallStatus(context.StatusContext(), call, band, mode);
    });
    QObject::connect(&listener, &TWsjtxListener::Contact, [this](const QString&, const TWsjtxContact& c) {
      const TWsjtxLogResult r = logger->Log(c);
      if (r.outcome == TWsjtxLogResult::Logged) ++logged;
      if (r.outcome == TWsjtxLogResult::Merged) ++merged;
    });
  }
  ~TBenchLog() {
    logger.reset();
    context.DataMod().CloseLog(nullptr);
    TLogSaver::Instance().Wait();
  }
};

// The first contact builds the duplicate index of the whole log.
void BM_WsjtxFirstContact(benchmark::State& state) {
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto log = std::make_unique<TBenchLog>();
    const QByteArray d = AdifDatagram(n++);
    state.ResumeTiming();
    log->listener.HandleDatagram(d);
    state.PauseTiming();
    if (log->logged != 1) state.SkipWithError("not logged");
    log.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WsjtxFirstContact)->Unit(benchmark::kMillisecond)->Iterations(3);

// Datagrams per second after the first: 0 = a "Logged ADIF" per contact; 1 = both
// messages per contact, the second one merged into the first's record.
void BM_WsjtxDatagrams(benchmark::State& state) {
  TBenchLog log;
  const bool both = state.range(0) != 0;
  constexpr int kPrepared = 20000;
  std::vector<QByteArray> datagrams;
  for (int n = 1; n <= kPrepared; ++n) {
    if (both) datagrams.push_back(QsoLoggedDatagram(n));
    datagrams.push_back(AdifDatagram(n));
  }
  log.listener.HandleDatagram(AdifDatagram(0));  // the index is built here, untimed
  size_t i = 0;
  for (auto _ : state) {
    if (i == datagrams.size()) {
      state.SkipWithError("out of prepared datagrams");
      break;
    }
    log.listener.HandleDatagram(datagrams[i++]);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["logged"] = log.logged - 1;
  state.counters["merged"] = log.merged;
  state.counters["log"] = log.context.DataMod().LogTable.RecordCount();
}
BENCHMARK(BM_WsjtxDatagrams)->Arg(0)->Arg(1)->Iterations(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
