// tovak-cli cluster parse
// tovak-cli cluster watch HOST:PORT --call CALL [--seconds N] [--log FILE]
//
// parse reads cluster text from standard input in whatever pieces it arrives, through the
// line assembly and classification of a node connection, and prints one line per line:
//   spot<TAB>dxcall<TAB>spotter<TAB>freq_khz<TAB>hh<TAB>mm<TAB>info
//   wwv<TAB>sfi<TAB>a<TAB>k
//   announce<TAB>text | talk<TAB>text | line<TAB>text
// A spot line whose grammar fails prints as "line". Text after the last line end is
// taken as a line at the end of the input.
//
// watch connects to one node, logs in with CALL, and prints every spot stored as parse
// does with its worked/confirmed status code appended (against LOG when given, else
// against an empty log). It ends after N seconds, when the node closes, or at SIGINT or
// SIGTERM.
#include "app/LogContext.h"
#include "app/SignalWatcher.h"
#include "cli/CliCommand.h"
#include "cli/CliLog.h"
#include "cluster/ClusterLine.h"
#include "cluster/LineBuffer.h"
#include "cluster/SpotMachine.h"
#include "cluster/SpotStatus.h"
#include "common/Numbers.h"
#include "log/DataMod.h"
#include "radio/RigctldSettings.h"

#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

const char kUsage[] =
    "cluster parse\n"
    "cluster watch HOST:PORT --call CALL [--seconds N] [--log FILE]";

const QChar kTab = QLatin1Char('\t');

QString SpotText(const TClusterData& d) {
  return QStringLiteral("spot") + kTab + d.dxCall + kTab + d.spotter + kTab + FormatFloat(d.freq) + kTab + d.hour +
         kTab + d.minute + kTab + d.info;
}

void PrintLine(const QString& line) {
  const TClusterLine r = ReadClusterLine(line);
  switch (r.kind) {
    case TClusterLineKind::NodeSpot:
    case TClusterLineKind::ListingSpot:
      CliOut(r.parsed ? SpotText(r.spot) : QStringLiteral("line") + kTab + line);
      break;
    case TClusterLineKind::Wwv:
      CliOut(QStringLiteral("wwv") + kTab + QString::number(r.wwv.sfi) + kTab + QString::number(r.wwv.a) + kTab +
             QString::number(r.wwv.k));
      break;
    case TClusterLineKind::Announce: CliOut(QStringLiteral("announce") + kTab + line); break;
    case TClusterLineKind::Talk: CliOut(QStringLiteral("talk") + kTab + line); break;
    case TClusterLineKind::Other: CliOut(QStringLiteral("line") + kTab + line); break;
  }
}

int Parse(const QStringList& args) {
  if (!args.isEmpty()) return CliUsage(QString::fromLatin1(kUsage));
  TLineBuffer buffer;
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    buffer.Feed(QByteArrayView(chunk, n), {}, PrintLine);
    buffer.KeepNewest(1);
  }
  buffer.Feed(QByteArrayView("\n"), {}, PrintLine);
  return 0;
}

int Watch(const QStringList& args) {
  if (args.isEmpty() || args[0].startsWith(QLatin1String("--"))) return CliUsage(QString::fromLatin1(kUsage));
  QString host, call, logPath;
  int port = 0, seconds = 0;
  if (!ParseHostPort(args[0], &host, &port) || port <= 0 || port > 65535)
    return CliFail(QStringLiteral("bad HOST:PORT: ") + args[0]);
  for (int i = 1; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) return CliUsage(QString::fromLatin1(kUsage));
    const QString& value = args[i + 1];
    if (args[i] == QLatin1String("--call")) {
      call = value.trimmed().toUpper();
    } else if (args[i] == QLatin1String("--log")) {
      logPath = value;
    } else if (args[i] == QLatin1String("--seconds")) {
      bool ok = false;
      seconds = value.toInt(&ok);
      if (!ok || seconds < 1) return CliFail(QStringLiteral("--seconds needs a whole number above 0"));
    } else {
      return CliUsage(QString::fromLatin1(kUsage));
    }
  }
  if (call.isEmpty()) return CliFail(QStringLiteral("--call is required"));

  TLogContext context;
  if (logPath.isEmpty()) {
    QString error;
    if (!context.CreateForTools(&error)) return CliFail(error);
  } else if (!CliOpenLog(context, logPath, false)) {
    return 1;
  }
  TSpotMachine machine;
  TSpotMachineSettings settings;
  settings.call = call;
  machine.SetSettings(settings);
  machine.SetServers({{host, host, port, true}});
  machine.Spots().SetStatusFunction(MakeSpotStatus(context.StatusContext(), context.BandMode()));
  QObject::connect(&machine, &TSpotMachine::SpotReceived, [](const TClusterData& d, int status) {
    CliOut(SpotText(d) + kTab + QString::number(status));
    std::fflush(stdout);
  });

  QEventLoop loop;
  int result = 0;
  bool wasConnected = false;
  QObject::connect(&machine, &TSpotMachine::TelnetStateChanged, [&](TSpotMachine::TConnectState s) {
    if (s == TSpotMachine::TConnectState::Connected) wasConnected = true;
    if (s != TSpotMachine::TConnectState::Idle) return;
    if (!wasConnected) {
      CliErr(QStringLiteral("Can not connect to ") + args[0]);
      result = 1;
    }
    loop.quit();
  });
  TSignalWatcher watcher;
  QObject::connect(&watcher, &TSignalWatcher::Signalled, &loop, &QEventLoop::quit);
  if (seconds > 0) QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
  machine.ConnectTelnet();
  if (machine.TelnetState() != TSpotMachine::TConnectState::Idle) loop.exec();
  machine.DisconnectTelnet();
  if (!logPath.isEmpty()) context.DataMod().CloseLog(nullptr);
  return result;
}

}  // namespace

TOVAK_CLI_COMMAND(QStringLiteral("cluster"), QString::fromLatin1(kUsage), [](const QStringList& args) {
  if (args.isEmpty()) return CliUsage(QString::fromLatin1(kUsage));
  const QStringList rest = args.mid(1);
  if (args[0] == QLatin1String("parse")) return Parse(rest);
  if (args[0] == QLatin1String("watch")) return Watch(rest);
  return CliUsage(QString::fromLatin1(kUsage));
});
