// tovak-cli rotor bytes TYPE AZIMUTH [--correction DEG]
// tovak-cli rotor turn HOST:PORT AZIMUTH
#include "cli/CliCommand.h"
#include "radio/RotorLink.h"
#include "radio/RotorProtocol.h"
#include "radio/RotorRotctld.h"
#include "radio/RotorTcpLink.h"

namespace {
const char kUsage[] =
    "rotor bytes TYPE AZIMUTH [--correction DEG]\n"
    "rotor turn HOST:PORT AZIMUTH";

bool ParseDegrees(const QString& text, int* out) {
  bool ok = false;
  const int v = text.toInt(&ok);
  if (!ok || v < -100000 || v > 100000) return false;
  *out = v;
  return true;
}

int Bytes(QStringList a) {
  int correction = 0;
  const qsizetype flag = a.indexOf(QStringLiteral("--correction"));
  if (flag >= 0) {
    if (flag + 1 >= a.size() || !ParseDegrees(a[flag + 1], &correction))
      return CliFail(QStringLiteral("--correction needs a whole number of degrees"));
    a.remove(flag, 2);
  }
  if (a.size() != 2) return CliUsage(QString::fromLatin1(kUsage));
  int azimuth = 0;
  if (!ParseDegrees(a[1], &azimuth)) return CliFail(QStringLiteral("AZIMUTH is not a whole number: ") + a[1]);
  const auto protocol = MakeRotorProtocol(a[0]);
  if (!protocol) return CliFail(QStringLiteral("unknown rotor type: ") + a[0] + QStringLiteral(" (one of: ") +
                                RotorTypeNames().mid(1).join(QStringLiteral(", ")) + QLatin1Char(')'));
  if (protocol->Networked()) return CliFail(a[0] + QStringLiteral(" sends no bytes of its own; use rotor turn"));
  TRotorByteRecorder recorder;
  QString error;
  if (!protocol->Turn(recorder, CorrectedHeading(azimuth, correction), &error)) return CliFail(error);
  CliOut(QString::fromLatin1(recorder.Bytes().toHex(' ').toUpper()));
  return 0;
}

int Turn(const QStringList& a) {
  QString host;
  uint16_t port = 0;
  if (!ParseHostPort(a[0], &host, &port)) return CliFail(QStringLiteral("HOST:PORT expected: ") + a[0]);
  int azimuth = 0;
  if (!ParseDegrees(a[1], &azimuth)) return CliFail(QStringLiteral("AZIMUTH is not a whole number: ") + a[1]);
  TRotorTcpLink link;
  if (!link.Open(host, port)) return CliFail(QStringLiteral("Rotor: error connect to ") + a[0]);
  double reported = 0;
  QString error;
  if (!RotctldTurnAndWait(link, CorrectedHeading(azimuth, 0), &reported, &error)) return CliFail(error);
  CliOut(QString::number(reported, 'f', 2));
  return 0;
}

int RunRotor(const QStringList& args) {
  const QString usage = QString::fromLatin1(kUsage);
  if (args.isEmpty()) return CliUsage(usage);
  const QString sub = args[0];
  const QStringList rest = args.mid(1);
  if (sub == QLatin1String("bytes")) return Bytes(rest);
  if (sub == QLatin1String("turn") && rest.size() == 2) return Turn(rest);
  return CliUsage(usage);
}
}  // namespace

TOVAK_CLI_COMMAND(QStringLiteral("rotor"), QString::fromLatin1(kUsage), RunRotor);
