#include "maps/SubSolarPoint.h"

#include <cmath>
#include <numbers>

TGeoPosition SubSolarPoint(const QDateTime& utc) {
  constexpr double kRad = std::numbers::pi / 180.0;
  const QDate date = utc.date();
  const QTime time = utc.time();
  const double minutes = time.hour() * 60 + time.minute() + time.second() / 60.0 + time.msec() / 60000.0;
  // Julian date: the day number of the date (noon) less half a day, plus the time of day.
  const double jd = double(date.toJulianDay()) - 0.5 + minutes / 1440.0;
  const double n = jd - 2451545.0;
  const double g = 357.529 + 0.98560028 * n;
  const double q = 280.459 + 0.98564736 * n;
  const double l = q + 1.915 * std::sin(g * kRad) + 0.020 * std::sin(2 * g * kRad);
  const double e = 23.439 - 0.00000036 * n;
  const double lat = std::asin(std::sin(e * kRad) * std::sin(l * kRad)) / kRad;
  const double lon = 180 - 0.25 * minutes;
  return {lat, lon};
}
