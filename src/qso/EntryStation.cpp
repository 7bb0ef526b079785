/*
 * Builds the station texts in one pass. The country line and the main-prefix panel are always set.
 * When the country is known or a locator gives a position, it adds the heading and distance from
 * home, the coordinates with the language's hemisphere letters, the zones, and the sunrise and
 * sunset texts.
 */
#include "qso/EntryStation.h"

#include "callsign/GreatCircle.h"
#include "callsign/SunTimes.h"
#include "settings/LanguageFile.h"

namespace {

// The hemisphere letters of the current language: the entries "Hemisphere N" (S, E, W) of
// the language file, the English letters where it has none.
THemisphereLetters HemisphereLetters() {
  THemisphereLetters letters;
  for (QString* letter : {&letters.north, &letters.south, &letters.east, &letters.west}) {
    // The key is built from the letter the field holds before translation, so each letter is
    // looked up under its own name. A translation equal to the key, or empty, counts as none and
    // the letter stays.
    const QString key = QStringLiteral("Hemisphere ") + *letter;
    const QString translated = TranslateMessage(key);
    if (translated != key && !translated.isEmpty()) *letter = translated;
  }
  return letters;
}

}  // namespace

TStationTexts StationTexts(const TCountryData& country, const std::optional<TGeoPosition>& locatorPosition,
                           const std::optional<THomePosition>& home, const QDate& utcDate) {
  TStationTexts t;
  t.country = country.MainPrefix.isEmpty() ? country.Name : country.MainPrefix + QStringLiteral(": ") + country.Name;
  t.panels[0] = country.MainPrefix;
  if (!country.IsFound() && !locatorPosition) return t;
  // A locator's position wins over the country's centre for heading, distance, coordinates and sun
  // times alike.
  const double lat = locatorPosition ? locatorPosition->latitude : country.Latitude;
  const double lon = locatorPosition ? locatorPosition->longitude : country.Longitude;
  if (home) {
    t.hasHeading = true;
    t.shortPath = Azimuth(lon, lat, home->longitude, home->latitude);
    t.longPath = LongPath(t.shortPath);
    t.azDist = HeadingDistanceText(t.shortPath, GreatCircleDistance(lon, lat, home->longitude, home->latitude));
  }
  t.latLon = CoordinatesText(lat, lon, false, HemisphereLetters());
  if (country.IsFound()) {
    t.zones = QStringLiteral("WAZ:%1/ITU:%2/").arg(country.WAZ).arg(country.ITU) + UtcOffsetText(country.DiffrentUTC);
  }
  const TSunTimes sun = SunTimes(lat, lon, 0, utcDate);
  const QString rise = SunTimeText(sun.riseMinutes), set = SunTimeText(sun.setMinutes);
  switch (sun.status) {
    case ssBoth: t.sun = QStringLiteral("S.r.:") + rise + QStringLiteral("/S.s.:") + set; break;
    case ssUpAllDay:
    // A day with only a sunrise counts as sun up all day. Every status not listed falls to sun
    // down all day.
    case ssRiseOnly: t.sun = QStringLiteral("Sun up all day"); break;
    default: t.sun = QStringLiteral("Sun down all day"); break;
  }
  t.panels[1] = t.azDist;
  t.panels[2] = t.latLon;
  t.panels[3] = rise + QLatin1Char('-') + set + QStringLiteral(" UTC");
  return t;
}
