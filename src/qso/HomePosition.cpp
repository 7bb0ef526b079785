/*
 * Turns home-position texts into degrees. StrictNumber parses each text and DegreesFromDms
 * combines the degree, minute and second values. ComputeHomePosition and NewStationProfileDefaults
 * both read [MainSetup] through these helpers and turn the final position into a locator.
 */
#include "qso/HomePosition.h"

#include "callsign/Locator.h"
#include "common/Messages.h"
#include "common/Numbers.h"

#include <cmath>

namespace {
std::optional<double> StrictNumber(const QString& text) {
  QString t = text.trimmed();
  // A comma may serve as decimal mark. Infinities and NaN that parse are refused as well.
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  double v = 0;
  if (!TryStrToFloat(t, &v) || !std::isfinite(v)) return std::nullopt;
  return v;
}
}  // namespace

std::optional<double> DegreesFromDms(const QString& degrees, const QString& minutes, const QString& seconds,
                                     double limit) {
  const auto d = StrictNumber(degrees);
  const auto m = StrictNumber(minutes);
  const auto s = StrictNumber(seconds);
  if (!d || !m || !s) return std::nullopt;
  if (*m < 0 || *m >= 60 || *s < 0 || *s >= 60) return std::nullopt;
  // The sign comes from the text, not the number, so "-0" degrees still marks a negative value.
  // For example, "-0", "30", "0" gives -0.5, and "-12", "30", "0" gives -(12 + 0.5) = -12.5.
  const bool negative = degrees.trimmed().startsWith(QLatin1Char('-'));
  const double value = std::fabs(*d) + *m / 60.0 + *s / 3600.0;
  // The limit bounds the magnitude and is inclusive: exactly 90 passes for latitude, but 90
  // degrees 0 minutes 1 second does not.
  if (value > limit) return std::nullopt;
  return negative ? -value : value;
}

std::optional<THomePosition> ComputeHomePosition(const TTvIniFile& mainSettings, const TTvIniFile* profiles,
                                                 const QString& profile) {
  THomePosition home;
  // A profile is used only when it is named and the profiles file is given; otherwise the main
  // settings apply.
  if (!profile.isEmpty() && profiles) {
    const QString locator =
        NormalizeLocator(profiles->ReadString(profile, QStringLiteral("Locator"), QStringLiteral("JJ00AA")));
    if (!LocatorToPosition(locator, &home.latitude, &home.longitude)) return std::nullopt;
  } else {
    const auto read = [&](const char* key) {
      // A missing key reads as "0", so settings with no position at all give 0, 0 rather than an
      // error.
      return mainSettings.ReadString(QStringLiteral("MainSetup"), QLatin1String(key), QStringLiteral("0"));
    };
    const auto lat = DegreesFromDms(read("LatitudeGr"), read("LatitudeMin"), read("LatitudeSec"), 90);
    if (!lat) {
      ShowMessage(QStringLiteral("Error in home Latitude!"), QStringLiteral("Error!"));
      return std::nullopt;
    }
    const auto lon = DegreesFromDms(read("LongitudeGr"), read("LongitudeMin"), read("LongitudeSec"), 180);
    if (!lon) {
      ShowMessage(QStringLiteral("Error in home Longitude!"), QStringLiteral("Error!"));
      return std::nullopt;
    }
    home.latitude = *lat;
    home.longitude = *lon;
  }
  // The locator is derived from the position in both branches, so a profile's locator comes back
  // in the form PositionToLocator gives.
  home.locator = PositionToLocator(home.latitude, home.longitude);
  return home;
}

TStationProfile NewStationProfileDefaults(const TTvIniFile& mainSettings) {
  TStationProfile p;
  p.call = mainSettings.ReadString(QStringLiteral("MainSetup"), QStringLiteral("Call"), QString()).trimmed();
  const auto read = [&](const char* key) {
    return mainSettings.ReadString(QStringLiteral("MainSetup"), QLatin1String(key), QStringLiteral("0"));
  };
  const auto lat = DegreesFromDms(read("LatitudeGr"), read("LatitudeMin"), read("LatitudeSec"), 90);
  const auto lon = DegreesFromDms(read("LongitudeGr"), read("LongitudeMin"), read("LongitudeSec"), 180);
  if (lat && lon) {
    const QString locator = PositionToLocator(*lat, *lon);
    if (IsLocator(locator)) p.locator = locator;
  }
  return p;
}
