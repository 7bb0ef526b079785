// tovak-cli locator LOC | locator LAT LON
// tovak-cli path FROM TO        (each a locator or LAT,LON)
// tovak-cli sun LAT LON ZONE YYYY-MM-DD
#include "callsign/GreatCircle.h"
#include "callsign/Locator.h"
#include "callsign/SunTimes.h"
#include "cli/CliCommand.h"
#include "common/Numbers.h"

#include <cmath>
#include <optional>

namespace {
const char kLocatorUsage[] = "locator LOCATOR\nlocator LAT LON";
const char kPathUsage[] = "path FROM TO   (each a locator or LAT,LON)";
const char kSunUsage[] = "sun LAT LON ZONE YYYY-MM-DD   (ZONE: whole hours east of UTC)";

std::optional<TGeoPosition> ParsePlace(const QString& text) {
  const QStringList parts = text.split(QLatin1Char(','));
  if (parts.size() == 2) {
    const auto lat = CliNumber(parts[0]);
    const auto lon = CliNumber(parts[1]);
    if (!lat || !lon || std::fabs(*lat) > 90 || std::fabs(*lon) > 180) return std::nullopt;
    return TGeoPosition{*lat, *lon};
  }
  return LocatorToPosition(text.trimmed().toUpper());
}

int RunLocator(const QStringList& args) {
  if (args.size() == 1) {
    const auto p = LocatorToPosition(args[0].trimmed().toUpper());
    if (!p) return CliFail(QStringLiteral("Not a locator: ") + args[0]);
    CliOut(QString::number(p->latitude, 'f', 6) + QLatin1Char('\t') + QString::number(p->longitude, 'f', 6));
    return 0;
  }
  if (args.size() == 2) {
    const auto lat = CliNumber(args[0]);
    const auto lon = CliNumber(args[1]);
    if (!lat || !lon) return CliUsage(QString::fromLatin1(kLocatorUsage));
    const QString loc = PositionToLocator(*lat, *lon);
    CliOut(loc);
    return IsLocator(loc) ? 0 : 1;
  }
  return CliUsage(QString::fromLatin1(kLocatorUsage));
}

int RunPath(const QStringList& args) {
  if (args.size() != 2) return CliUsage(QString::fromLatin1(kPathUsage));
  const auto from = ParsePlace(args[0]);
  if (!from) return CliFail(QStringLiteral("Not a locator or position: ") + args[0]);
  const auto to = ParsePlace(args[1]);
  if (!to) return CliFail(QStringLiteral("Not a locator or position: ") + args[1]);
  const double az = Azimuth(to->longitude, to->latitude, from->longitude, from->latitude);
  const double km = GreatCircleDistance(to->longitude, to->latitude, from->longitude, from->latitude);
  CliOut(QString::number(az, 'f', 3) + QLatin1Char('\t') + QString::number(LongPath(az), 'f', 3) + QLatin1Char('\t') +
         QString::number(km, 'f', 3));
  return 0;
}

int RunSun(const QStringList& args) {
  if (args.size() != 4) return CliUsage(QString::fromLatin1(kSunUsage));
  const auto lat = CliNumber(args[0]);
  const auto lon = CliNumber(args[1]);
  bool zoneOk = false;
  const int zone = args[2].trimmed().toInt(&zoneOk);
  const QDate date = QDate::fromString(args[3].trimmed(), QStringLiteral("yyyy-MM-dd"));
  if (!lat || !lon || std::fabs(*lat) > 90 || std::fabs(*lon) > 180) return CliFail(QStringLiteral("Bad position"));
  if (!zoneOk || zone < -12 || zone > 14) return CliFail(QStringLiteral("Bad time zone: ") + args[2]);
  if (!date.isValid()) return CliFail(QStringLiteral("Bad date: ") + args[3]);
  const TSunTimes s = SunTimes(*lat, *lon, zone, date);
  CliOut(QString::number(s.status) + QLatin1Char('\t') + SunTimeText(s.riseMinutes) + QLatin1Char('\t') +
         SunTimeText(s.setMinutes));
  return 0;
}
}  // namespace

TOVAK_CLI_COMMAND(QStringLiteral("locator"), QString::fromLatin1(kLocatorUsage), RunLocator);
TOVAK_CLI_COMMAND(QStringLiteral("path"), QString::fromLatin1(kPathUsage), RunPath);
TOVAK_CLI_COMMAND(QStringLiteral("sun"), QString::fromLatin1(kSunUsage), RunSun);
