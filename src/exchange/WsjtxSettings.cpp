/*
 * Reads section WSJTX of the main settings into a TWsjtxSettings; each missing key keeps the value
 * the struct starts with.
 */
#include "exchange/WsjtxSettings.h"

#include "settings/TvIniFile.h"

TWsjtxSettings ReadWsjtxSettings(const TTvIniFile& main) {
  const QString s = QStringLiteral("WSJTX");
  TWsjtxSettings w;
  w.enabled = main.ReadBool(s, QStringLiteral("Enabled"), w.enabled);
  w.address = main.ReadString(s, QStringLiteral("Address"), w.address).trimmed();
  const int port = main.ReadInteger(s, QStringLiteral("Port"), w.port);
  // A port of zero, a negative one or one above 65535 (say 70000) leaves the default 2237.
  if (port > 0 && port < 65536) w.port = port;
  w.autoLog = main.ReadBool(s, QStringLiteral("AutoLog"), w.autoLog);
  w.announceNew = main.ReadBool(s, QStringLiteral("AnnounceNew"), w.announceNew);
  return w;
}
