// tovak-cli wsjtx listen LOG [--port N] [--seconds S]
// tovak-cli wsjtx send-test HOST:PORT ADIFRECORD
//
// listen takes contacts from digital-mode programs as the logging program does and logs
// them into LOG, one line per new contact on stdout: call, date, time, band, mode and the
// worked/confirmed status the contact had before it was logged. The address and port come
// from [WSJTX] of tovak.ini in the data folder (--port overrides; 0 takes a free port).
// "listening on ADDRESS:PORT" and, at the end, the datagram counts go to stderr. It stops
// after S seconds, or at SIGINT or SIGTERM, and closes the log.
//
// send-test sends one "Logged ADIF" datagram carrying the record, to check a set-up.
#include "app/LogContext.h"
#include "app/SignalWatcher.h"
#include "cli/CliCommand.h"
#include "cli/CliLog.h"
#include "common/DataFolder.h"
#include "exchange/AdifSettings.h"
#include "exchange/WsjtxListener.h"
#include "exchange/WsjtxLogger.h"
#include "exchange/WsjtxSettings.h"
#include "log/DataMod.h"
#include "radio/RigctldSettings.h"
#include "settings/TvIniFile.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QHostInfo>
#include <QTimer>
#include <QUdpSocket>

#include <cstdio>

namespace {

const char kUsage[] =
    "wsjtx listen LOG [--port N] [--seconds S]\n"
    "wsjtx send-test HOST:PORT ADIFRECORD";

// A whole number from min to max; false after reporting it.
bool ParseNumber(const QString& option, const QString& text, int min, int max, int* value) {
  bool ok = false;
  *value = text.toInt(&ok);
  if (ok && *value >= min && *value <= max) return true;
  CliFail(option + QStringLiteral(" needs a number from ") + QString::number(min) + QStringLiteral(" to ") +
          QString::number(max));
  return false;
}

int Listen(const QStringList& args) {
  if (args.isEmpty() || args[0].startsWith(QLatin1String("--"))) return CliUsage(QString::fromLatin1(kUsage));
  const QString mainPath = DataPath(QStringLiteral("tovak.ini"));
  const TTvIniFile main(QFileInfo::exists(mainPath) ? mainPath : QString(), false);
  const TWsjtxSettings settings = ReadWsjtxSettings(main);
  int port = settings.port, seconds = 0;
  for (int i = 1; i < args.size(); ++i) {
    if (i + 1 >= args.size()) return CliUsage(QString::fromLatin1(kUsage));
    if (args[i] == QLatin1String("--port")) {
      if (!ParseNumber(args[i], args[i + 1], 0, 65535, &port)) return 1;
    } else if (args[i] == QLatin1String("--seconds")) {
      if (!ParseNumber(args[i], args[i + 1], 1, 86400 * 366, &seconds)) return 1;
    } else {
      return CliUsage(QString::fromLatin1(kUsage));
    }
    ++i;
  }
  const QHostAddress address(settings.address);
  if (address.isNull()) return CliFail(QStringLiteral("not an address: ") + settings.address);

  TLogContext context;
  if (!CliOpenLog(context, args[0], true)) return 1;
  TImportEnvironment env = context.ImportEnvironment();
  env.adif = ReadAdifSettings(main);
  TWsjtxLogger logger(env, [&context](const QString& call, const QString& band, const QString& mode) {
    return CallStatus(context.StatusContext(), call, band, mode);
  });

  TWsjtxListener listener;
  listener.SetAdifSettings(env.adif);
  QObject::connect(&listener, &TWsjtxListener::Contact, [&](const QString&, const TWsjtxContact& contact) {
    const TWsjtxLogResult r = logger.Log(contact);
    if (r.outcome == TWsjtxLogResult::Logged) {
      CliOut(r.call + QLatin1Char('\t') + r.date.toString(Qt::ISODate) + QLatin1Char('\t') +
             r.time.toString(QStringLiteral("HH:mm:ss")) + QLatin1Char('\t') + r.band + QLatin1Char('\t') + r.mode +
             QLatin1Char('\t') + StatusWords(r.status));
      std::fflush(stdout);
    } else if (r.outcome == TWsjtxLogResult::Bad) {
      CliErr(QStringLiteral("bad record, kept in ") + BadRecordsPath() + QStringLiteral(": ") +
             QString::fromUtf8(contact.text).trimmed());
    }
  });
  QString error;
  if (!listener.Start(address, quint16(port), &error)) {
    context.DataMod().CloseLog(nullptr);
    return CliFail(QStringLiteral("Can not listen on ") + settings.address + QLatin1Char(':') +
                   QString::number(port) + QStringLiteral(": ") + error);
  }
  CliErr(QStringLiteral("listening on ") + address.toString() + QLatin1Char(':') + QString::number(listener.Port()));
  std::fflush(stderr);

  QEventLoop loop;
  TSignalWatcher watcher;
  QObject::connect(&watcher, &TSignalWatcher::Signalled, &loop, &QEventLoop::quit);
  if (seconds > 0) QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
  loop.exec();
  listener.Stop();

  const TWsjtxCounters& c = listener.Counters();
  CliErr(QStringLiteral("datagrams %1, contacts %2, malformed %3, ignored %4")
             .arg(c.received)
             .arg(c.contacts)
             .arg(c.malformed)
             .arg(c.ignored));
  if (!context.DataMod().CloseLog(&error)) return CliFail(error);
  return 0;
}

int SendTest(const QStringList& args) {
  if (args.size() != 2) return CliUsage(QString::fromLatin1(kUsage));
  QString host;
  int port = 0;
  if (!ParseHostPort(args[0], &host, &port) || port <= 0 || port > 65535)
    return CliFail(QStringLiteral("bad HOST:PORT: ") + args[0]);
  QByteArray adif = args[1].toUtf8();
  if (!adif.toUpper().contains("<EOR>")) adif += " <EOR>";
  // A record the logger could not read is refused here rather than sent.
  TWsjtxContact contact;
  if (!ContactFromAdif(wsjtx::TLoggedAdif{adif}, TAdifSettings(), &contact))
    return CliFail(QStringLiteral("no ADIF record in: ") + args[1]);
  QHostAddress address(host);
  if (address.isNull()) {
    const QHostInfo info = QHostInfo::fromName(host);
    if (info.addresses().isEmpty()) return CliFail(QStringLiteral("unknown host: ") + host);
    address = info.addresses().first();
  }
  const QByteArray datagram = wsjtx::LoggedAdifDatagram(QStringLiteral("tovak-cli"), adif);
  QUdpSocket socket;
  if (socket.writeDatagram(datagram, address, quint16(port)) != datagram.size())
    return CliFail(QStringLiteral("Can not send to ") + args[0] + QStringLiteral(": ") + socket.errorString());
  return 0;
}

int RunWsjtx(const QStringList& args) {
  if (!args.isEmpty() && args[0] == QLatin1String("listen")) return Listen(args.mid(1));
  if (!args.isEmpty() && args[0] == QLatin1String("send-test")) return SendTest(args.mid(1));
  return CliUsage(QString::fromLatin1(kUsage));
}

}  // namespace

TOVAK_CLI_COMMAND(QStringLiteral("wsjtx"), QString::fromLatin1(kUsage), RunWsjtx);
