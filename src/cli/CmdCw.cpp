// tovak-cli cw expand TEXT [--call CALL] [--field NAME=VALUE]... [--macro N=TEXT]...
// tovak-cli cw winkey-bytes TEXT [--speed WPM]
// tovak-cli cw timing TEXT --cpm N [--ratio 3|4|5] [--delay D]
// tovak-cli cw send TEXT --cwdaemon HOST:PORT [--cpm N]
//
// The CW keyer's texts without a screen: a macro expanded as the CW window sends it (the
// station from the main settings file, the F-key macros from the keyer settings file
// unless given), the bytes a WinKey2 chip gets, the line keyer's key-down and key-up
// durations, and a text keyed through cwdaemon.
#include "cli/CliCommand.h"
#include "common/DataFolder.h"
#include "keying/CwDaemonKeyer.h"
#include "keying/CwDaemonReply.h"
#include "keying/CwLink.h"
#include "keying/CwMacros.h"
#include "keying/MacroExpand.h"
#include "keying/MorseCode.h"
#include "keying/WinKeySettings.h"
#include "keying/WinKeyText.h"
#include "settings/TvIniFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <map>
#include <memory>

namespace {
const char kUsage[] =
    "cw expand TEXT [--call CALL] [--field NAME=VALUE]... [--macro N=TEXT]...\n"
    "cw winkey-bytes TEXT [--speed WPM]\n"
    "cw timing TEXT --cpm N [--ratio 3|4|5] [--delay D]\n"
    "cw send TEXT --cwdaemon HOST:PORT [--cpm N]";

std::unique_ptr<TTvIniFile> ReadOnlyIni(const QString& name) {
  const QString path = DataPath(name);
  return std::make_unique<TTvIniFile>(QFileInfo::exists(path) ? path : QString(), false);
}

// The option's value after `i`, or nothing (and a usage error) when it is missing.
bool Value(const QStringList& args, int& i, QString* out) {
  if (i + 1 >= args.size()) return false;
  *out = args[++i];
  return true;
}

bool ToInt(const QString& text, int lo, int hi, int* out) {
  bool ok = false;
  const int v = text.toInt(&ok);
  if (!ok || v < lo || v > hi) return false;
  *out = v;
  return true;
}

int Expand(const QStringList& args) {
  if (args.isEmpty()) return CliUsage(QString::fromLatin1(kUsage));
  const QString text = args[0];
  auto main = ReadOnlyIni(QStringLiteral("tovak.ini"));
  auto keyer = ReadOnlyIni(QStringLiteral("CWMachine.ini"));
  TMacroValues v = MacroValuesFrom(main.get(), nullptr);
  std::map<int, QString> given;
  for (int i = 1; i < args.size(); ++i) {
    QString value;
    if (!Value(args, i, &value)) return CliUsage(QString::fromLatin1(kUsage));
    const QString& opt = args[i - 1];
    const int eq = value.indexOf(QLatin1Char('='));
    if (opt == QLatin1String("--call")) {
      v.call = value;
    } else if (opt == QLatin1String("--field") && eq > 0) {
      v.fields.push_back({value.left(eq).toUpper(), value.mid(eq + 1)});
    } else if (opt == QLatin1String("--macro") && eq > 0) {
      int n = 0;
      if (!ToInt(value.left(eq), 1, 12, &n)) return CliFail(QStringLiteral("bad macro number: ") + value.left(eq));
      given[n] = value.mid(eq + 1);
    } else {
      return CliUsage(QString::fromLatin1(kUsage));
    }
  }
  TCwMacros macros(keyer.get());
  v.macro = [&](int n) {
    const auto it = given.find(n);
    return it != given.end() ? it->second : macros.Text(n, TMacroLayer::Plain);
  };
  CliOut(ExpandMacro(text, v));
  return 0;
}

int WinkeyBytes(const QStringList& args) {
  if (args.isEmpty()) return CliUsage(QString::fromLatin1(kUsage));
  int speed = ReadWinKeySettings(*ReadOnlyIni(QStringLiteral("tovak.ini"))).speed;
  for (int i = 1; i < args.size(); ++i) {
    QString value;
    if (args[i] != QLatin1String("--speed") || !Value(args, i, &value)) return CliUsage(QString::fromLatin1(kUsage));
    if (!ToInt(value, 5, 99, &speed)) return CliFail(QStringLiteral("bad speed (5..99 WPM): ") + value);
  }
  const QByteArray bytes = WinKeyTextBytes(args[0], speed);
  QStringList hex;
  for (const char b : bytes) hex << QStringLiteral("%1").arg(uint8_t(b), 2, 16, QLatin1Char('0')).toUpper();
  CliOut(hex.join(QLatin1Char(' ')));
  return 0;
}

int Timing(const QStringList& args) {
  if (args.isEmpty()) return CliUsage(QString::fromLatin1(kUsage));
  TMorseTiming timing;
  bool haveCpm = false;
  for (int i = 1; i < args.size(); ++i) {
    QString value;
    const QString opt = args[i];
    if (!Value(args, i, &value)) return CliUsage(QString::fromLatin1(kUsage));
    if (opt == QLatin1String("--cpm")) {
      if (!ToInt(value, 30, 800, &timing.cpm)) return CliFail(QStringLiteral("bad speed (30..800 cpm): ") + value);
      haveCpm = true;
    } else if (opt == QLatin1String("--ratio")) {
      if (!ToInt(value, 3, 5, &timing.ratio)) return CliFail(QStringLiteral("bad ratio (3, 4 or 5): ") + value);
    } else if (opt == QLatin1String("--delay")) {
      if (!ToInt(value, 1, 10, &timing.delay)) return CliFail(QStringLiteral("bad delay (1..10): ") + value);
    } else {
      return CliUsage(QString::fromLatin1(kUsage));
    }
  }
  if (!haveCpm) return CliUsage(QString::fromLatin1(kUsage));
  QStringList out;
  for (const int64_t us : TextDurationsUs(args[0], timing)) out << QString::number((us + 500) / 1000);
  CliOut(out.join(QLatin1Char(' ')));
  return 0;
}

int Send(const QStringList& args) {
  if (args.isEmpty()) return CliUsage(QString::fromLatin1(kUsage));
  QString address;
  int cpm = 80;
  for (int i = 1; i < args.size(); ++i) {
    QString value;
    const QString opt = args[i];
    if (!Value(args, i, &value)) return CliUsage(QString::fromLatin1(kUsage));
    if (opt == QLatin1String("--cwdaemon")) {
      address = value;
    } else if (opt == QLatin1String("--cpm")) {
      if (!ToInt(value, 25, 300, &cpm)) return CliFail(QStringLiteral("bad speed (25..300 cpm): ") + value);
    } else {
      return CliUsage(QString::fromLatin1(kUsage));
    }
  }
  QString host;
  uint16_t port = 0;
  if (address.isEmpty() || !ParseCwDaemonAddress(address, &host, &port))
    return CliFail(QStringLiteral("bad cwdaemon address: ") + address);
  TCwDaemonKeyer keyer(host, port);
  QString message;
  QObject::connect(&keyer, &TKeyer::MessageRaised, [&] { message = keyer.LastMessage(); });
  keyer.StartServer();
  if (!message.isEmpty()) return CliFail(message);
  keyer.SetSpeed(cpm);
  keyer.SendText(args[0].toUpper().toLatin1());
  while (!keyer.AllSent()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  if (!message.isEmpty()) return CliFail(message);
  return 0;
}

int Run(const QStringList& args) {
  if (args.isEmpty()) return CliUsage(QString::fromLatin1(kUsage));
  const QString sub = args[0];
  const QStringList rest = args.mid(1);
  if (sub == QLatin1String("expand")) return Expand(rest);
  if (sub == QLatin1String("winkey-bytes")) return WinkeyBytes(rest);
  if (sub == QLatin1String("timing")) return Timing(rest);
  if (sub == QLatin1String("send")) return Send(rest);
  return CliUsage(QString::fromLatin1(kUsage));
}
}  // namespace

TOVAK_CLI_COMMAND(QStringLiteral("cw"), QString::fromLatin1(kUsage), Run);
