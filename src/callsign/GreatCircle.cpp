/*
 * Spherical geometry and display texts for a station: bearing and distance from home, the
 * long-path bearing, and formatted coordinates, UTC offset and heading with distance. Positions
 * are passed longitude first, in degrees, and converted with kDegToRad. StationDistance prefers a
 * valid locator's position over the country's. The last beam headings set are kept in a
 * mutex-guarded global, so SetBeamHeadings and BeamHeadings may be called from different threads.
 */
#include "callsign/GreatCircle.h"

#include "callsign/Locator.h"
#include "common/Numbers.h"

#include <cmath>
#include <mutex>

namespace {
constexpr double kPi = 3.14159265358979323846;
std::mutex gBeamMutex;
TBeamHeadings gBeam;
}  // namespace

// Returns the bearing from home to (lon, lat), clockwise from north, in [0, 360). g comes out as
// the negated bearing and h folds it back: home at (0, 0) with the station at longitude 90 on the
// equator gives g = -90 and h = 90.
double Azimuth(double lon, double lat, double homeLon, double homeLat) {
  if (lon == homeLon && lat == homeLat) return 0;
  const double l1 = lon * kDegToRad, p1 = lat * kDegToRad;
  const double l2 = homeLon * kDegToRad, p2 = homeLat * kDegToRad;
  const double d = l2 - l1;
  double g = std::atan2(std::cos(p1) * std::sin(d), std::cos(p2) * std::sin(p1) - std::cos(d) * std::sin(p2) * std::cos(p1));
  if (g > kPi) g -= 2 * kPi;
  if (g < -kPi) g += 2 * kPi;
  g *= kRadToDeg;
  double h = g > 0 ? 360 - g : -g;
  if (h >= 360) h -= 360;  // a vanishing westward g rounds 360 - g up to 360
  return h;
}

double LongPath(double shortPath) {
  // 200 gives 20; 180 gives 360, which stays because only values above 360 wrap.
  double l = shortPath + 180;
  if (l > 360) l -= 360;
  return l;
}

double GreatCircleDistance(double lon, double lat, double homeLon, double homeLat) {
  if (lon == homeLon && lat == homeLat) return 0;
  const double l1 = lon * kDegToRad, p1 = lat * kDegToRad;
  const double l2 = homeLon * kDegToRad, p2 = homeLat * kDegToRad;
  const double x = std::cos(p2) * std::cos(p1) * std::cos(l1 - l2) + std::sin(p2) * std::sin(p1);
  double angle;
  // Rounding can push the cosine just past ±1, where acos would return NaN.
  if (x >= 1) {
    angle = 0;
  } else if (x <= -1) {
    angle = kPi;
  } else {
    angle = std::acos(x);
  }
  return angle * kRadToDeg * kKmPerDegree;
}

QString HeadingDistanceText(double heading, double distanceKm) {
  // Under the default rounding mode, nearbyint sends halves to the even neighbour: 45.5° and
  // 1234.5 km give "46°, 1234 km.".
  const auto even = [](double v) { return QString::number(static_cast<long long>(std::nearbyint(v))); };
  return even(heading) + QStringLiteral("°, ") + even(distanceKm) + QStringLiteral(" km.");
}

namespace {
QString GroupedOneDecimal(double v) {
  QString digits = QString::number(std::fabs(v), 'f', 1);
  const qsizetype dot = digits.indexOf(QLatin1Char('.'));
  QString whole = digits.left(dot);
  // Commas go every three digits from the right: -12345.67 gives digits "12345.7" and whole
  // "12,345", so the result is "-12,345" plus the separator and "7".
  for (qsizetype i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, QLatin1Char(','));
  return (v < 0 && digits != QLatin1String("0.0") ? QStringLiteral("-") : QString()) + whole + DecimalSeparator() +
         digits.mid(dot + 1);
}
}  // namespace

QString CoordinatesText(double latitude, double longitude, bool singleSpace, const THemisphereLetters& letters) {
  // A value that rounds to 0.0 counts as north or east, so no "0.0° S" is shown.
  const bool south = latitude < 0 && GroupedOneDecimal(latitude).startsWith(QLatin1Char('-'));
  const bool west = longitude < 0 && GroupedOneDecimal(longitude).startsWith(QLatin1Char('-'));
  return GroupedOneDecimal(std::fabs(latitude)) + QStringLiteral("° ") + (south ? letters.south : letters.north) +
         (singleSpace ? QStringLiteral(" ") : QStringLiteral("  ")) + GroupedOneDecimal(std::fabs(longitude)) +
         QStringLiteral("° ") + (west ? letters.west : letters.east);
}

QString UtcOffsetText(double storedOffset) {
  // The stored value is UTC minus local time, so it is negated: -5.5 gives "UTC+5.5" and 3 gives
  // "UTC-3".
  const double hours = storedOffset == 0 ? 0 : -storedOffset;
  return QStringLiteral("UTC") + (hours < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
         QString::number(std::fabs(hours), 'g', 4);
}

double StationDistance(const QString& locator, double countryLatitude, double countryLongitude, double homeLatitude,
                       double homeLongitude) {
  double lat = countryLatitude, lon = countryLongitude;
  // A valid locator replaces the country's position; otherwise the country's coordinates are used.
  if (IsLocator(locator)) LocatorToPosition(locator, &lat, &lon);
  return GreatCircleDistance(lon, lat, homeLongitude, homeLatitude);
}

void SetBeamHeadings(double shortPath) {
  // Both headings change under one lock, so BeamHeadings never pairs one short path with another
  // path's long path.
  std::lock_guard<std::mutex> lock(gBeamMutex);
  gBeam.shortPath = shortPath;
  gBeam.longPath = LongPath(shortPath);
}

TBeamHeadings BeamHeadings() {
  std::lock_guard<std::mutex> lock(gBeamMutex);
  return gBeam;
}
