// tovak-cli trx follow HOST:PORT [--cycles N]
// tovak-cli trx tune HOST:PORT FREQ_HZ [MODENAME]
// tovak-cli trx offset RADIO_HZ OFFSET_KHZ
// tovak-cli trx radiofreq LOGGER_HZ OFFSET_KHZ
//
// The logger's transceiver state over hamlib's rigctld, and its transverter arithmetic. The
// state line is freq (Hz, as the logger shows it), band (as the band plan names it), mode
// name, mode type, split and tx (0/1), separated by tabs.
#include "cli/CliCommand.h"
#include "common/Messages.h"
#include "qso/BandModeData.h"
#include "radio/RigctldClient.h"
#include "radio/RigctldSettings.h"
#include "radio/TrxData.h"
#include "radio/TrxFrequency.h"
#include "radio/TrxModes.h"
#include "radio/TvCat.h"
#include "settings/TvIniFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <memory>

namespace {
const char kUsage[] =
    "trx follow HOST:PORT [--cycles N]\n"
    "trx tune HOST:PORT FREQ_HZ [MODENAME]\n"
    "trx offset RADIO_HZ OFFSET_KHZ\n"
    "trx radiofreq LOGGER_HZ OFFSET_KHZ";

constexpr int kFollowMs = 2000;          // how long follow runs without --cycles
constexpr int kCyclesLimitMs = 10000;    // how long follow waits for N changes
constexpr int kReportMs = 5000;          // how long tune waits for the radio to report

QString StateLine(const TTrxData& trx) {
  return QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6")
      .arg(trx.Frequency())
      .arg(trx.BandName(), trx.ModeName(), trx.ModeType())
      .arg(trx.Split() ? 1 : 0)
      .arg(trx.Tx() ? 1 : 0);
}

bool ParseInt64(const QString& text, qint64* out) {
  bool ok = false;
  *out = text.toLongLong(&ok);
  return ok;
}

// The state following rigctld at HOST:PORT as radio 1, with the band plan of the data folder
// (or the program folder's seed).
struct TFollower {
  TTvIniFile main, view;
  TBandModeDataModule plan;
  std::unique_ptr<TTrxData> trx;
  QString failure;

  bool Create(const QString& hostPort) {
    TRigctldSettings s;
    if (!ParseHostPort(hostPort, &s.host, &s.port)) {
      failure = QStringLiteral("bad HOST:PORT: ") + hostPort;
      return false;
    }
    plan.OpenForReading();  // without a plan the band stays empty
    main.WriteInteger(QStringLiteral("CATSetup"), QStringLiteral("CATType"), TTrxData::CatRigctld);
    WriteRigctldSettings(main, 1, s);
    trx = std::make_unique<TTrxData>(&main, &view, &plan);
    // The engines' settings files belong to the logging program: read, never written back.
    trx->Cat().Settings1().SetWriteBack(false);
    trx->Cat().Settings2().SetWriteBack(false);
    if (TRigctldClient* client = trx->Rigctld(1))
      QObject::connect(client, &TRigctldClient::ConnectionFailed, [this](const QString& m) { failure = m; });
    // A lost link is printed on standard error, as every message of the command line.
    QObject::connect(trx.get(), &TTrxData::CatFailed,
                     [](const QString& m) { ShowMessage(m, QStringLiteral("Warning!"), TMsgKind::Warning); });
    return true;
  }
  // The exit code for a wait that ended without success: the connection's failure has been
  // printed already; anything else is `why`.
  int Fail(const QString& why) const { return failure.isEmpty() ? CliFail(why) : 1; }
  // Runs the event loop until `done` holds, the connection fails or `ms` pass.
  template <typename F>
  bool RunUntil(F done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
      if (!failure.isEmpty()) {
        // The transceiver state shows the failure from the event loop: let it print.
        QCoreApplication::processEvents();
        return false;
      }
      if (clock.elapsed() > ms) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(1);
    }
    return true;
  }
};

int Follow(const QStringList& args) {
  if (args.size() != 1 && !(args.size() == 3 && args[1] == QLatin1String("--cycles"))) return CliUsage(kUsage);
  int cycles = 0;
  if (args.size() == 3) {
    bool ok = false;
    cycles = args[2].toInt(&ok);
    if (!ok || cycles <= 0) return CliFail(QStringLiteral("--cycles needs a positive number"));
  }
  TFollower f;
  if (!f.Create(args[0])) return CliFail(f.failure);
  int changes = 0;
  QObject::connect(f.trx.get(), &TTrxData::OnChange, [&](TTrxData* trx) {
    if (trx->Offline()) return;  // an outage is no state of the radio
    ++changes;
    if (cycles == 0 || changes <= cycles) CliOut(StateLine(*trx));
  });
  if (cycles == 0) {
    f.RunUntil([] { return false; }, kFollowMs);
    return f.failure.isEmpty() ? 0 : 1;
  }
  if (!f.RunUntil([&] { return changes >= cycles; }, kCyclesLimitMs))
    return f.Fail(QStringLiteral("only %1 of %2 changes within %3 s").arg(changes).arg(cycles).arg(kCyclesLimitMs / 1000));
  return 0;
}

int Tune(const QStringList& args) {
  if (args.size() != 2 && args.size() != 3) return CliUsage(kUsage);
  qint64 hz = 0;
  if (!ParseInt64(args[1], &hz)) return CliFail(QStringLiteral("bad frequency: ") + args[1]);
  const TTrxFreq target = CheckedTrxFreq(hz);
  if (!target.hz) return CliFail(target.error);
  TFollower f;
  if (!f.Create(args[0])) return CliFail(f.failure);
  const QString mode = args.size() == 3 ? args[2] : QString();
  if (!mode.isEmpty() && f.plan.Modes().size() > 0 && !f.plan.IsMode(mode) && mode != QLatin1String("CW R"))
    return CliFail(QStringLiteral("unknown mode: ") + mode);
  TTrxData& trx = *f.trx;
  TRigctldClient& client = *trx.Rigctld(1);
  // First the radio's own state, then the new frequency, then the mode for that frequency.
  if (!f.RunUntil([&] { return client.Cycles() > 0; }, kReportMs))
    return f.Fail(QStringLiteral("rigctld did not report"));
  if (!trx.SetFrequency(*target.hz)) return 1;
  if (!f.RunUntil([&] { return trx.Frequency() == *target.hz; }, kReportMs))
    return f.Fail(QStringLiteral("the radio did not report the new frequency"));
  if (!mode.isEmpty()) {
    trx.SetModeName(mode);
    const uint32_t bits = ModeBitsOfName(mode, trx.ModeTypeOf(mode), trx.Freq(), trx.DigitalModesAsSSB());
    if (!f.RunUntil([&] { return trx.ModeBits() == bits; }, kReportMs))
      return f.Fail(QStringLiteral("the radio did not report the new mode"));
  }
  CliOut(StateLine(trx));
  return 0;
}

// RADIO_HZ/LOGGER_HZ and OFFSET_KHZ as numbers; the offset is not negative.
bool OffsetArgs(const QStringList& args, qint64* hz, qint64* kHz) {
  return args.size() == 2 && ParseInt64(args[0], hz) && ParseInt64(args[1], kHz) && *kHz >= 0 && *kHz <= 0xFFFFFFFFLL;
}

int Offset(const QStringList& args) {
  qint64 hz = 0, kHz = 0;
  if (!OffsetArgs(args, &hz, &kHz)) return CliUsage(kUsage);
  const TTrxFreq radio = CheckedTrxFreq(hz);
  if (!radio.hz) return CliFail(radio.error);
  const TTrxFreq shown = LoggerFreqOfRadio(*radio.hz, static_cast<uint32_t>(kHz));
  if (!shown.hz) return CliFail(shown.error);
  CliOut(QString::number(*shown.hz));
  return 0;
}

int RadioFreq(const QStringList& args) {
  qint64 hz = 0, kHz = 0;
  if (!OffsetArgs(args, &hz, &kHz)) return CliUsage(kUsage);
  const TTrxFreq logger = CheckedTrxFreq(hz);
  if (!logger.hz) return CliFail(logger.error);
  const TTrxFreq radio = RadioFreqOfLogger(*logger.hz, static_cast<uint32_t>(kHz));
  if (!radio.hz) return CliFail(radio.error);
  CliOut(QString::number(*radio.hz));
  return 0;
}

int Run(const QStringList& args) {
  if (args.isEmpty()) return CliUsage(kUsage);
  const QString sub = args[0];
  const QStringList rest = args.mid(1);
  if (sub == QLatin1String("follow")) return Follow(rest);
  if (sub == QLatin1String("tune")) return Tune(rest);
  if (sub == QLatin1String("offset")) return Offset(rest);
  if (sub == QLatin1String("radiofreq")) return RadioFreq(rest);
  return CliUsage(kUsage);
}
}  // namespace

TOVAK_CLI_COMMAND(QStringLiteral("trx"), QString::fromLatin1(kUsage), Run);
