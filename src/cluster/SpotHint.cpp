#include "cluster/SpotHint.h"

#include "callsign/GreatCircle.h"
#include "qso/IotaReference.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

QString SpotHintText(const TSpotHintInput& in) {
  QStringList lines;
  if (in.country.IsFound()) lines << in.country.MainPrefix + QStringLiteral(": ") + in.country.Name;
  lines << QStringLiteral("Freq: ") + QLocale().toString(in.spot.freq, 'f', 1);
  lines << in.spot.spotter + QStringLiteral(": ") + in.spot.hour + QLatin1Char(':') + in.spot.minute;
  if (in.country.IsFound() && in.home) {
    // The country as first point (the beam heading from home), then home as first point
    // (the heading from the country back).
    const double first = Azimuth(in.country.Longitude, in.country.Latitude, in.home->longitude, in.home->latitude);
    const double second = Azimuth(in.home->longitude, in.home->latitude, in.country.Longitude, in.country.Latitude);
    lines << QStringLiteral("%1\u00B0 / %2\u00B0").arg(std::lround(first) % 360).arg(std::lround(second) % 360);
  }
  if (in.lotwUser) lines << QStringLiteral("LoTW user");
  const QString iota = FindIotaReference(in.text);
  if (!iota.isEmpty()) lines << iota;
  return lines.join(QLatin1Char('\n'));
}
