// tovak-cli cat read RIG PORT [--baud RATE] [--cycles N] [--timeout MS]
// tovak-cli cat set RIG PORT PARAM VALUE [--baud RATE]
// tovak-cli cat custom RIG PORT TEXT [--separator C]
//
// One CAT engine on PORT driven by the rig file RIG (a name from Rigs/). The state line is
// online, freq, freqa, freqb (Hz), vfo (VFOA ... VFONone), mode (CW, CW R, USB, LSB, Digi,
// Digi L, AM, FM, ???), split, rit, xit, tx (0/1), separated by tabs.
#include "cli/CliCommand.h"
#include "radio/ComPort.h"
#include "radio/Rig.h"

#include <QFileInfo>

#include <map>

namespace {
const char kUsage[] =
    "cat read RIG PORT [--baud RATE] [--cycles N] [--timeout MS]\n"
    "cat set RIG PORT PARAM VALUE [--baud RATE]\n"
    "cat custom RIG PORT TEXT [--separator C]";

// The engine's time limit per reply unless --timeout says otherwise.
constexpr int kDefaultTimeoutMs = 1000;

struct TArgs {
  QStringList positional;
  std::map<QString, QString> options;
};

bool SplitArgs(const QStringList& args, const QStringList& known, TArgs* out, QString* error) {
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a.startsWith(QLatin1String("--"))) {
      if (!known.contains(a)) {
        *error = QStringLiteral("unknown option: ") + a;
        return false;
      }
      if (i + 1 >= args.size()) {
        *error = QStringLiteral("missing value for ") + a;
        return false;
      }
      out->options[a] = args[++i];
    } else {
      out->positional << a;
    }
  }
  return true;
}

bool PositiveInt(const TArgs& a, const QString& option, int def, int* out) {
  const auto it = a.options.find(option);
  if (it == a.options.end()) {
    *out = def;
    return true;
  }
  bool ok = false;
  *out = it->second.toInt(&ok);
  return ok && *out > 0;
}

QString Bit(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

QString StateLine(const TRig& rig) {
  const TRigValues v = rig.Values();
  return QStringList{QStringLiteral("online"), QString::number(v.Freq), QString::number(v.FreqA), QString::number(v.FreqB),
                     RigVfoName(v.Vfo()), RigModeName(v.Mode()), Bit(v.Split()), Bit(v.Rit()), Bit(v.Xit()), Bit(v.Tx())}
      .join(QLatin1Char('\t'));
}

// Sets up and starts the engine; 0 when it runs, else the exit code (message printed).
int StartEngine(TRig& rig, const QString& name, const QString& port, const TArgs& a, int timeoutMs) {
  const QString file = RigFilePath(name);
  if (file.isEmpty() || !QFileInfo::exists(file)) return CliFail(QStringLiteral("unknown rig: ") + name);
  TRigFile check;
  QString error;
  if (!ReadRigIniFile(file, &check, &error)) return CliFail(QStringLiteral("rig file %1: %2").arg(name, error));
  rig.SetRadio(name);
  rig.Port().SetPort(port);
  const auto baud = a.options.find(QStringLiteral("--baud"));
  if (baud != a.options.end()) {
    bool ok = false;
    const uint32_t rate = baud->second.toUInt(&ok);
    int index = -1;
    for (int i = 0; ok && i < kBaudRateCount; ++i)
      if (kBaudRates[i] == rate) index = i;
    if (index < 0) return CliFail(QStringLiteral("not a baud rate of the table: ") + baud->second);
    rig.Port().SetBaudRate(static_cast<uint8_t>(index));
  }
  rig.SetTimeout(static_cast<uint32_t>(timeoutMs));
  rig.SetPollInterval(100);  // continuous polling: the command waits for whole cycles
  if (!rig.Start()) return 1;  // the port failure was reported by the engine
  return 0;
}

// Upper bound for `cycles` poll cycles of a radio that never answers.
int CycleLimitMs(const TRig& rig, int cycles, int timeoutMs) {
  const int commands = static_cast<int>(rig.Commands().Status.size()) + 1;
  return cycles * commands * (timeoutMs + 100) + 2000;
}

// Runs cycles until the radio answers (at most three).
bool WaitOnline(TRig& rig, int timeoutMs) {
  for (int i = 1; i <= 3 && !rig.Online(); ++i) rig.WaitForCycles(rig.Cycles() + 1, CycleLimitMs(rig, 1, timeoutMs));
  return rig.Online();
}

int Read(const TArgs& a) {
  int cycles = 0, timeoutMs = 0;
  if (!PositiveInt(a, QStringLiteral("--cycles"), 2, &cycles)) return CliFail(QStringLiteral("--cycles must be a positive number"));
  if (!PositiveInt(a, QStringLiteral("--timeout"), kDefaultTimeoutMs, &timeoutMs))
    return CliFail(QStringLiteral("--timeout must be a positive number of milliseconds"));
  TRig rig(1, nullptr);
  if (const int rc = StartEngine(rig, a.positional[0], a.positional[1], a, timeoutMs)) return rc;
  rig.WaitForCycles(static_cast<uint64_t>(cycles), CycleLimitMs(rig, cycles, timeoutMs));
  const bool online = rig.Online();
  const QString line = StateLine(rig);
  rig.Stop();
  if (!online) {
    CliOut(QStringLiteral("offline"));
    return 1;
  }
  CliOut(line);
  return 0;
}

// Which set command PARAM VALUE needs; false with a message when the value is not valid.
struct TSetRequest {
  std::function<bool(TRig&)> apply;
  TRigParamMask needs = 0;  // any one of these set commands will do
};

bool ParseBool(const QString& v, bool* out) {
  if (v == QLatin1String("1") || v == QLatin1String("0")) {
    *out = v == QLatin1String("1");
    return true;
  }
  return false;
}

bool ParseSet(const QString& param, const QString& value, TSetRequest* out, QString* error) {
  bool ok = false;
  if (param == QLatin1String("freq") || param == QLatin1String("freqa") || param == QLatin1String("freqb")) {
    const uint32_t hz = value.toUInt(&ok);
    if (!ok) {
      *error = QStringLiteral("not a frequency in Hz: ") + value;
      return false;
    }
    if (param == QLatin1String("freq")) *out = {[hz](TRig& r) { return r.SetFreq(hz); }, pmFreq | pmFreqA | pmFreqB};
    if (param == QLatin1String("freqa")) *out = {[hz](TRig& r) { return r.SetFreqA(hz); }, pmFreqA};
    if (param == QLatin1String("freqb")) *out = {[hz](TRig& r) { return r.SetFreqB(hz); }, pmFreqB};
    return true;
  }
  if (param == QLatin1String("mode")) {
    const uint32_t bit = RigModeFromName(value);
    if (!bit) {
      *error = QStringLiteral("not a mode (CW, CW R, USB, LSB, Digi, Digi L, AM, FM): ") + value;
      return false;
    }
    *out = {[bit](TRig& r) { return r.SetMode(bit); }, bit};
    return true;
  }
  if (param == QLatin1String("vfo")) {
    static constexpr uint32_t kParams[] = {pmVfoA, pmVfoB, pmVfoAA, pmVfoBB, pmVfoAB, pmVfoBA};
    TRigVfo vfo;
    if (!RigVfoFromName(value, &vfo) || vfo == VFONone) {
      *error = QStringLiteral("not a VFO (VFOA, VFOB, VFOAA, VFOBB, VFOAB, VFOBA): ") + value;
      return false;
    }
    *out = {[vfo](TRig& r) { return r.SetVfo(vfo); }, kParams[vfo]};
    return true;
  }
  struct TSwitch {
    const char* name;
    bool (TRig::*set)(bool);
    TRigParamMask needs;
  };
  static const TSwitch kSwitches[] = {{"split", &TRig::SetSplit, pmSplitOn | pmSplitOff},
                                      {"rit", &TRig::SetRit, pmRitOn | pmRitOff},
                                      {"xit", &TRig::SetXit, pmXitOn | pmXitOff},
                                      {"tx", &TRig::SetTx, pmTx | pmRx}};
  for (const TSwitch& s : kSwitches) {
    if (param != QLatin1String(s.name)) continue;
    bool on = false;
    if (!ParseBool(value, &on)) {
      *error = QStringLiteral("%1 takes 0 or 1, not %2").arg(param, value);
      return false;
    }
    const auto set = s.set;
    *out = {[set, on](TRig& r) { return (r.*set)(on); }, s.needs};
    return true;
  }
  *error = QStringLiteral("unknown parameter (freq, freqa, freqb, mode, vfo, split, rit, xit, tx): ") + param;
  return false;
}

int Set(const TArgs& a) {
  TSetRequest request;
  QString error;
  if (!ParseSet(a.positional[2], a.positional[3], &request, &error)) return CliFail(error);
  TRig rig(1, nullptr);
  if (const int rc = StartEngine(rig, a.positional[0], a.positional[1], a, kDefaultTimeoutMs)) return rc;
  if ((rig.WriteableParams() & request.needs) == 0) {
    rig.Stop();
    return CliFail(QStringLiteral("%1 has no command to set %2 %3").arg(a.positional[0], a.positional[2], a.positional[3]));
  }
  if (!WaitOnline(rig, kDefaultTimeoutMs)) {
    rig.Stop();
    CliOut(QStringLiteral("offline"));
    return 1;
  }
  request.apply(rig);
  // Status bits are published by the cycle after the one that read them back.
  rig.WaitForCycles(rig.Cycles() + 1, CycleLimitMs(rig, 1, kDefaultTimeoutMs));
  const bool online = rig.Online();
  const QString line = StateLine(rig);
  rig.Stop();
  if (!online) {
    CliOut(QStringLiteral("offline"));
    return 1;
  }
  CliOut(line);
  return 0;
}

int Custom(const TArgs& a) {
  const auto sep = a.options.find(QStringLiteral("--separator"));
  const QString separator = sep == a.options.end() ? QString() : sep->second;
  TRig rig(1, nullptr);
  if (const int rc = StartEngine(rig, a.positional[0], a.positional[1], a, kDefaultTimeoutMs)) return rc;
  if (!WaitOnline(rig, kDefaultTimeoutMs)) {
    rig.Stop();
    CliOut(QStringLiteral("offline"));
    return 1;
  }
  QString error;
  QList<QByteArray> sent;
  const bool ok = rig.SendCustom(a.positional[2], separator, &error, &sent);
  rig.Stop();
  if (!ok) return CliFail(error);
  for (const QByteArray& piece : sent) CliOut(QString::fromLatin1(piece.toHex().toUpper()));
  return 0;
}

int RunCat(const QStringList& args) {
  const QString usage = QString::fromLatin1(kUsage);
  if (args.isEmpty()) return CliUsage(usage);
  const QString sub = args[0];
  TArgs a;
  QString error;
  if (sub == QLatin1String("read")) {
    if (!SplitArgs(args.mid(1), {QStringLiteral("--baud"), QStringLiteral("--cycles"), QStringLiteral("--timeout")}, &a, &error))
      return CliFail(error);
    if (a.positional.size() == 2) return Read(a);
  } else if (sub == QLatin1String("set")) {
    if (!SplitArgs(args.mid(1), {QStringLiteral("--baud")}, &a, &error)) return CliFail(error);
    if (a.positional.size() == 4) return Set(a);
  } else if (sub == QLatin1String("custom")) {
    if (!SplitArgs(args.mid(1), {QStringLiteral("--baud"), QStringLiteral("--separator")}, &a, &error)) return CliFail(error);
    if (a.positional.size() == 3) return Custom(a);
  }
  return CliUsage(usage);
}
}  // namespace

TOVAK_CLI_COMMAND(QStringLiteral("cat"), QString::fromLatin1(kUsage), RunCat);
