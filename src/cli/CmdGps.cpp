// tovak-cli gps parse            (NMEA text on standard input)
// tovak-cli gps declination LAT LON ALT_KM DECIMAL_YEAR
#include "cli/CliCommand.h"
#include "common/Numbers.h"
#include "maps/MagneticModel.h"
#include "maps/NmeaDecoder.h"

#include <cmath>
#include <optional>

namespace {
const char kGpsUsage[] =
    "gps parse   (NMEA sentences on standard input; one line per sentence:\n"
    "             fix, lat, lon, utc, variation, error)\n"
    "gps declination LAT LON ALT_KM DECIMAL_YEAR";

int RunParse(const QStringList& args) {
  if (!args.isEmpty()) return CliUsage(QString::fromLatin1(kGpsUsage));
  TGpsData data;
  TNmeaLineReader reader;
  reader.OnSentence = [&data](QByteArrayView sentence) {
    const TGpsEvent event = ProcessNmeaSentence(sentence, data);
    const QChar tab = QLatin1Char('\t');
    CliOut(QString(data.fixValid ? QStringLiteral("1") : QStringLiteral("0")) + tab +
           (data.havePosition ? QString::number(data.latitude, 'f', 6) : QString()) + tab +
           (data.havePosition ? QString::number(data.longitude, 'f', 6) : QString()) + tab +
           (data.utc.isValid() ? data.utc.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString()) + tab +
           (data.variationSent ? QString::number(data.variation, 'f', 6) : QString()) + tab +
           (event.error ? data.lastError : QString()));
  };
  reader.Feed(CliReadStdin());
  return 0;
}

int RunDeclination(const QStringList& args) {
  if (args.size() != 4) return CliUsage(QString::fromLatin1(kGpsUsage));
  const auto lat = CliNumber(args[0]);
  const auto lon = CliNumber(args[1]);
  const auto alt = CliNumber(args[2]);
  const auto year = CliNumber(args[3]);
  if (!lat || !lon || std::fabs(*lat) > 90 || std::fabs(*lon) > 360) return CliFail(QStringLiteral("Bad position"));
  if (!alt || *alt < -10 || *alt > 1000) return CliFail(QStringLiteral("Bad height: ") + args[2]);
  if (!year || *year < 1900 || *year > 2200) return CliFail(QStringLiteral("Bad year: ") + args[3]);
  QString error;
  const auto model = TMagneticModel::Load(MagneticModelPath(), &error);
  if (!model) return CliFail(error.trimmed());
  const double d = model->Compute(*lat, *lon, *alt, *year).declination;
  CliOut(QString::number(std::round(d * 100) == 0 ? 0.0 : d, 'f', 2));
  return 0;
}

int RunGps(const QStringList& args) {
  if (args.isEmpty()) return CliUsage(QString::fromLatin1(kGpsUsage));
  if (args[0] == QLatin1String("parse")) return RunParse(args.mid(1));
  if (args[0] == QLatin1String("declination")) return RunDeclination(args.mid(1));
  return CliUsage(QString::fromLatin1(kGpsUsage));
}
}  // namespace

TOVAK_CLI_COMMAND(QStringLiteral("gps"), QString::fromLatin1(kGpsUsage), RunGps);
