/*
 * Reads and writes one radio's rigctld settings in its own ini section, falling back to the
 * TRigctldSettings defaults, which radio 2 adjusts. Values read from the file are checked and
 * clamped; written values are stored as given. RigctldArguments builds the command line for a
 * daemon this program launches, and ParseHostPort splits a "host:port" text.
 */
#include "radio/RigctldSettings.h"

#include "settings/TvIniFile.h"

#include <algorithm>

// Any radio number other than 2 uses section Rigctld1.
QString RigctldSection(int radio) { return QStringLiteral("Rigctld%1").arg(radio == 2 ? 2 : 1); }

TRigctldSettings ReadRigctldSettings(const TTvIniFile& ini, int radio) {
  const QString sec = RigctldSection(radio);
  TRigctldSettings d;
  // Radio 2 is off by default and uses port 4533, so two daemons do not listen on the same port.
  if (radio == 2) {
    d.use = false;
    d.port = 4533;
  }
  TRigctldSettings s;
  s.use = ini.ReadBool(sec, QStringLiteral("Use"), d.use);
  s.host = ini.ReadString(sec, QStringLiteral("Host"), d.host).trimmed();
  if (s.host.isEmpty()) s.host = d.host;
  s.port = ini.ReadInteger(sec, QStringLiteral("Port"), d.port);
  // An out-of-range port falls back to the default rather than being clamped.
  if (s.port < 1 || s.port > 65535) s.port = d.port;
  s.startDaemon = ini.ReadBool(sec, QStringLiteral("StartDaemon"), d.startDaemon);
  s.model = std::max(1, ini.ReadInteger(sec, QStringLiteral("Model"), d.model));
  s.device = ini.ReadString(sec, QStringLiteral("Device"), d.device).trimmed();
  s.speed = std::max(0, ini.ReadInteger(sec, QStringLiteral("Speed"), d.speed));
  s.pttByCat = ini.ReadBool(sec, QStringLiteral("PttByCat"), d.pttByCat);
  // Example: PollInterval 10 reads as 20, and Timeout 50000 reads as 30000.
  s.pollInterval = std::clamp(ini.ReadInteger(sec, QStringLiteral("PollInterval"), d.pollInterval), 20, 5000);
  s.timeout = std::clamp(ini.ReadInteger(sec, QStringLiteral("Timeout"), d.timeout), 100, 30000);
  return s;
}

void WriteRigctldSettings(TTvIniFile& ini, int radio, const TRigctldSettings& s) {
  const QString sec = RigctldSection(radio);
  ini.WriteBool(sec, QStringLiteral("Use"), s.use);
  ini.WriteString(sec, QStringLiteral("Host"), s.host);
  ini.WriteInteger(sec, QStringLiteral("Port"), s.port);
  ini.WriteBool(sec, QStringLiteral("StartDaemon"), s.startDaemon);
  ini.WriteInteger(sec, QStringLiteral("Model"), s.model);
  ini.WriteString(sec, QStringLiteral("Device"), s.device);
  ini.WriteInteger(sec, QStringLiteral("Speed"), s.speed);
  ini.WriteBool(sec, QStringLiteral("PttByCat"), s.pttByCat);
  ini.WriteInteger(sec, QStringLiteral("PollInterval"), s.pollInterval);
  ini.WriteInteger(sec, QStringLiteral("Timeout"), s.timeout);
}

QStringList RigctldArguments(const TRigctldSettings& s) {
  QStringList args{QStringLiteral("-m"), QString::number(s.model)};
  if (!s.device.isEmpty()) args << QStringLiteral("-r") << s.device;
  if (s.speed > 0) args << QStringLiteral("-s") << QString::number(s.speed);
  // PTT through CAT is requested only when the settings ask for it.
  if (s.pttByCat) args << QStringLiteral("-P") << QStringLiteral("RIG");
  // Listen only where the logger connects.
  args << QStringLiteral("-T") << s.host << QStringLiteral("-t") << QString::number(s.port);
  return args;
}

bool ParseHostPort(const QString& text, QString* host, int* port) {
  // The last colon is the separator, so "::1:4532" gives host "::1". No colon, or a colon at the
  // start, fails.
  const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
  if (colon <= 0) return false;
  bool ok = false;
  const int p = text.mid(colon + 1).toInt(&ok);
  // On failure, host and port are left unchanged.
  if (!ok || p < 1 || p > 65535) return false;
  *host = text.left(colon);
  *port = p;
  return true;
}
