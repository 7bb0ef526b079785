// tovak-cli map subsolar YYYY-MM-DDTHH:MM
// tovak-cli map project world|azimuth|globe LAT LON --size W[xH] [--home LAT,LON] [--tilt T --turn T]
// tovak-cli map outlines [FILE]
#include "cli/CliCommand.h"
#include "common/Numbers.h"
#include "maps/MapProjection.h"
#include "maps/SubSolarPoint.h"
#include "maps/WorldOutlines.h"

#include <QDateTime>

#include <cmath>
#include <optional>

namespace {
const char kMapUsage[] =
    "map subsolar YYYY-MM-DDTHH:MM\n"
    "map project world|azimuth|globe LAT LON --size W[xH] [--home LAT,LON] [--tilt T --turn T]\n"
    "map outlines [FILE]";

QString Fixed(double v, int decimals) {
  // No "-0.00".
  const double scale = std::pow(10.0, decimals);
  if (std::round(v * scale) == 0) v = 0;
  return QString::number(v, 'f', decimals);
}

int RunSubsolar(const QStringList& args) {
  if (args.size() != 1) return CliUsage(QString::fromLatin1(kMapUsage));
  QDateTime t = QDateTime::fromString(args[0].trimmed(), QStringLiteral("yyyy-MM-ddTHH:mm"));
  if (!t.isValid()) t = QDateTime::fromString(args[0].trimmed(), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
  if (!t.isValid()) return CliFail(QStringLiteral("Bad date and time: ") + args[0]);
  t.setTimeSpec(Qt::UTC);
  const TGeoPosition p = SubSolarPoint(t);
  CliOut(Fixed(p.latitude, 2) + QLatin1Char('\t') + Fixed(p.longitude, 2));
  return 0;
}

int RunProject(const QStringList& args) {
  if (args.size() < 3) return CliUsage(QString::fromLatin1(kMapUsage));
  const QString kind = args[0].toLower();
  const auto lat = CliNumber(args[1]);
  const auto lon = CliNumber(args[2]);
  if (!lat || !lon || std::fabs(*lat) > 90 || std::fabs(*lon) > 180) return CliFail(QStringLiteral("Bad position"));
  int width = 0, height = -1;
  double homeLat = 0, homeLon = 0, tilt = 0, turn = 0;
  for (int i = 3; i < args.size(); ++i) {
    const QString opt = args[i];
    if (i + 1 >= args.size()) return CliFail(QStringLiteral("Missing value after ") + opt);
    const QString value = args[++i];
    if (opt == QLatin1String("--size")) {
      const QStringList parts = value.toLower().split(QLatin1Char('x'));
      bool ok = false;
      width = parts[0].toInt(&ok);
      if (!ok || width <= 0 || width > 100000) return CliFail(QStringLiteral("Bad size: ") + value);
      if (parts.size() == 2) {
        height = parts[1].toInt(&ok);
        if (!ok || height <= 0 || height > 100000) return CliFail(QStringLiteral("Bad size: ") + value);
      } else if (parts.size() > 2) {
        return CliFail(QStringLiteral("Bad size: ") + value);
      }
    } else if (opt == QLatin1String("--home")) {
      const QStringList parts = value.split(QLatin1Char(','));
      const auto a = parts.size() == 2 ? CliNumber(parts[0]) : std::nullopt;
      const auto b = parts.size() == 2 ? CliNumber(parts[1]) : std::nullopt;
      if (!a || !b || std::fabs(*a) > 90 || std::fabs(*b) > 180) return CliFail(QStringLiteral("Bad home: ") + value);
      homeLat = *a;
      homeLon = *b;
    } else if (opt == QLatin1String("--tilt") || opt == QLatin1String("--turn")) {
      const auto v = CliNumber(value);
      if (!v) return CliFail(QStringLiteral("Bad angle: ") + value);
      if (opt == QLatin1String("--tilt")) tilt = ClampTilt(*v);
      else turn = WrapTurn(*v);
    } else {
      return CliUsage(QString::fromLatin1(kMapUsage));
    }
  }
  if (width <= 0) return CliFail(QStringLiteral("--size is needed"));
  TMapPoint p;
  if (kind == QLatin1String("world")) {
    p = TWorldProjection(width, height < 0 ? width / 2 : height).Project(*lat, *lon);
  } else if (kind == QLatin1String("azimuth")) {
    p = TAzimuthProjection(width, height < 0 ? width : height, homeLat, homeLon).Project(*lat, *lon);
  } else if (kind == QLatin1String("globe")) {
    p = TGlobeProjection(width, height < 0 ? width : height, tilt, turn).Project(*lat, *lon);
  } else {
    return CliUsage(QString::fromLatin1(kMapUsage));
  }
  if (!p.visible) {
    CliOut(QStringLiteral("hidden"));
    return 0;
  }
  CliOut(QString::number(std::lround(p.x)) + QLatin1Char('\t') + QString::number(std::lround(p.y)));
  return 0;
}

int RunOutlines(const QStringList& args) {
  if (args.size() > 1) return CliUsage(QString::fromLatin1(kMapUsage));
  const QString path = args.isEmpty() ? WorldFilePath() : args[0];
  QString error;
  const auto world = LoadWorldOutlines(path, &error);
  if (!world) return CliFail(error);
  CliOut(QStringLiteral("outlines\t%1\tpoints\t%2").arg(world->outlines.size()).arg(world->points.size()));
  return 0;
}

int RunMap(const QStringList& args) {
  if (args.isEmpty()) return CliUsage(QString::fromLatin1(kMapUsage));
  const QString sub = args[0];
  const QStringList rest = args.mid(1);
  if (sub == QLatin1String("subsolar")) return RunSubsolar(rest);
  if (sub == QLatin1String("project")) return RunProject(rest);
  if (sub == QLatin1String("outlines")) return RunOutlines(rest);
  return CliUsage(QString::fromLatin1(kMapUsage));
}
}  // namespace

TOVAK_CLI_COMMAND(QStringLiteral("map"), QString::fromLatin1(kMapUsage), RunMap);
