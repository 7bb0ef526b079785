/*
 * Finds sunrise and sunset for one day in a given time zone. It takes the sun's right ascension
 * and declination at the zone's midnight and a day later, then interpolates them linearly for each
 * hour. At each hour boundary it evaluates the altitude term against the 90.833-degree zenith.
 * Where the sign changes within an hour, it fits a quadratic through the two ends and the midpoint
 * to find the minute and the azimuth. The status comes from which crossings were found, or else
 * from the sign at the end of the day.
 */
#include "callsign/SunTimes.h"

#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
constexpr double kDr = kPi / 180;
constexpr double kZenith = 1.5853349;  // 90.833 degrees: refraction and the sun's radius
constexpr double kHourAngle = 15 * kDr * 1.0027379;  // sidereal angle per solar hour

// Julian day number of the calendar date's 0 h (Gregorian from 1583, Julian before).
double JulianDayAtMidnight(int y, int m, int d) {
  // Example: 2000-01-01 gives j = -3500 + 30 + 1 - 15 + 1721029 + 734000 = 2451545. Subtracting
  // 0.5 gives the midnight before that Julian day's noon.
  const bool gregorian = y >= 1583;
  long long j = -static_cast<long long>(std::floor(7.0 * (std::floor((m + 9) / 12.0) + y) / 4));
  long long j3 = 0;
  if (gregorian) {
    const int s = (m > 9) - (m < 9);
    const int a = std::abs(m - 9);
    const double t = std::floor(y + s * std::floor(a / 7.0));
    j3 = -static_cast<long long>(std::floor((std::floor(t / 100) + 1) * 3 / 4));
  }
  j += static_cast<long long>(std::floor(275.0 * m / 9)) + d + (gregorian ? j3 : 0);
  j += 1721027 + (gregorian ? 2 : 0) + 367LL * y;
  return static_cast<double>(j) - 0.5;
}

struct TSunPosition {
  double ra;
  double dec;
};

// Low-precision solar series; t in days from J2000.0, tt in centuries from 1900.0.
TSunPosition SunPosition(double t, double tt) {
  double l = 0.779072 + 0.00273790931 * t;
  double g = 0.993126 + 0.0027377785 * t;
  l = (l - std::floor(l)) * kTwoPi;
  g = (g - std::floor(g)) * kTwoPi;
  const double v = 0.39785 * std::sin(l) - 0.01 * std::sin(l - g) + 0.00333 * std::sin(l + g) -
                   0.00021 * tt * std::sin(l);
  const double u = 1 - 0.03349 * std::cos(g) - 0.00014 * std::cos(2 * l) + 0.00008 * std::cos(l);
  const double w = -0.0001 - 0.04129 * std::sin(2 * l) + 0.03211 * std::sin(g) + 0.00104 * std::sin(2 * l - g) -
                   0.00035 * std::sin(2 * l + g) - 0.00008 * tt * std::sin(g);
  double s = w / std::sqrt(u - v * v);
  const double ra = l + std::atan(s / std::sqrt(1 - s * s));
  s = v / std::sqrt(u);
  const double dec = std::atan(s / std::sqrt(1 - s * s));
  return {ra, dec};
}
}  // namespace

TSunTimes SunTimes(double latitude, double longitude, int zone, const QDate& date) {
  TSunTimes r;
  if (!date.isValid()) return r;
  int y = 0, m = 0, d = 0;
  date.getDate(&y, &m, &d);
  // Example: zone 3 gives -0.125, since the zone's midnight is 21:00 UT of the previous day.
  const double z0 = -zone / 24.0;  // UT of the zone's midnight, as a fraction of a day
  double t = JulianDayAtMidnight(y, m, d) - 2451545.0;
  const double tt = t / 36525 + 1;
  // Local sidereal time at the zone's 0 h.
  double st = (24110.5 + 8640184.813 * (t / 36525) + 86636.6 * z0 + 86400.0 * (longitude / 360.0)) / 86400;
  st -= std::floor(st);
  const double lst0 = st * 360 * kDr;
  // Only t moves to the zone's midnight; tt and the sidereal base stay at the UT date.
  t += z0;
  const TSunPosition p1 = SunPosition(t, tt);
  TSunPosition p2 = SunPosition(t + 1, tt);
  // Right ascension wraps at 2π. Without this step, a day crossing the wrap would interpolate
  // backwards through nearly a full turn.
  if (p2.ra < p1.ra) p2.ra += kTwoPi;
  const double sinLat = std::sin(latitude * kDr), cosLat = std::cos(latitude * kDr);
  const double z = std::cos(kZenith);
  const double da = p2.ra - p1.ra, dd = p2.dec - p1.dec;
  // The result is sin(altitude) minus cos(zenith), so it is negative while the sun is below the
  // refracted horizon.
  const auto altitude = [&](double dec, double ha) { return sinLat * std::sin(dec) + cosLat * std::cos(dec) * std::cos(ha) - z; };

  double a0 = p1.ra, d0 = p1.dec;
  double v0 = 0, v2 = 0;
  bool rise = false, set = false;
  for (int hour = 0; hour < 24; ++hour) {
    const double frac = (hour + 1) / 24.0;
    const double a2 = p1.ra + frac * da, d2 = p1.dec + frac * dd;
    const double l0 = lst0 + hour * kHourAngle, l2 = l0 + kHourAngle;
    const double h0 = l0 - a0, h2 = l2 - a2;
    const double h1 = (h2 + h0) / 2, d1 = (d2 + d0) / 2;
    // Only the first hour computes its start value; later hours reuse the previous hour's end
    // value (v0 = v2 below).
    if (hour == 0) v0 = altitude(d0, h0);
    v2 = altitude(d2, h2);
    if ((v0 < 0) != (v2 < 0) && v0 != v2) {
      const double v1 = altitude(d1, h1);
      // The quadratic q(e) = qa·e² + qb·e + v0 passes through v0 at e = 0, v1 at e = 0.5 and v2 at
      // e = 1.
      const double qa = 2 * v2 - 4 * v1 + 2 * v0, qb = 4 * v1 - 3 * v0 - v2;
      double disc = qb * qb - 4 * qa * v0;
      if (disc >= 0 && qa != 0) {
        disc = std::sqrt(disc);
        double e = (-qb + disc) / (2 * qa);
        // Keeps the root that lies within this hour.
        if (e > 1 || e < 0) e = (-qb - disc) / (2 * qa);
        const double when = hour + e + 1.0 / 120;  // rounds to the nearest minute below
        const int hh = static_cast<int>(std::floor(when));
        // Example: hour 5 and e = 0.4 give when = 5.408, which yields 300 + 24 = 324 minutes,
        // shown as 05:24.
        const int minutes = hh * 60 + static_cast<int>(std::floor((when - hh) * 60));
        const double h7 = h0 + e * (h2 - h0);
        const double n7 = -std::cos(d1) * std::sin(h7);
        const double d7 = cosLat * std::sin(d1) - sinLat * std::cos(d1) * std::cos(h7);
        double az = std::atan(n7 / d7) / kDr;
        // atan alone covers only ±90 degrees, so the sign of the denominator chooses the
        // half-plane before the value is wrapped into 0 to 360.
        if (d7 < 0) az += 180;
        if (az < 0) az += 360;
        if (az > 360) az -= 360;
        // The direction of the crossing tells rise from set. A second crossing of the same kind in
        // one day overwrites the first.
        if (v0 < 0 && v2 > 0) {
          rise = true;
          r.riseMinutes = minutes;
          r.riseAzimuth = az;
        } else if (v0 > 0 && v2 < 0) {
          set = true;
          r.setMinutes = minutes;
          r.setAzimuth = az;
        }
      }
    }
    a0 = a2;
    d0 = d2;
    v0 = v2;
  }
  if (rise && set) {
    r.status = ssBoth;
  } else if (rise) {
    r.status = ssRiseOnly;
  } else if (set) {
    r.status = ssSetOnly;
  } else {
    // With no crossing, the altitude at the end of the day has kept one sign throughout.
    r.status = v2 < 0 ? ssDownAllDay : ssUpAllDay;
  }
  return r;
}

QString SunTimeText(int minutes) {
  // The hour is taken modulo 24, so 1440 shows as "00:00".
  if (minutes < 0) return QString();
  return QStringLiteral("%1:%2")
      .arg((minutes / 60) % 24, 2, 10, QLatin1Char('0'))
      .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}
