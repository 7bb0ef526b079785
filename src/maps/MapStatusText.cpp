#include "maps/MapStatusText.h"

#include "callsign/GreatCircle.h"
#include "callsign/SunTimes.h"

#include <QLocale>
#include <QTime>

#include <cmath>

namespace {
QString Whole(double v) {
  const long r = std::lround(v);
  return QString::number(r == 0 ? 0 : r);
}

QString Clock(int minutes) {
  return QLocale().toString(QTime(0, 0).addSecs(qint64(minutes) * 60), QLocale::ShortFormat);
}
}  // namespace

QString MapStatusText(double latitude, double longitude, double homeLatitude, double homeLongitude, int zone,
                      const QDate& date) {
  const double dist = GreatCircleDistance(longitude, latitude, homeLongitude, homeLatitude);
  const double az = Azimuth(longitude, latitude, homeLongitude, homeLatitude);
  QString text = QStringLiteral("Lat. =") + Whole(latitude) + QStringLiteral(" °") + QStringLiteral(" Lon. = ") +
                 Whole(longitude) + QStringLiteral(" °") + QStringLiteral(" Dist. = ") + Whole(dist) +
                 QStringLiteral(" km.") + QStringLiteral(" Az. = ") + Whole(az) + QStringLiteral(" °");
  const TSunTimes sun = SunTimes(double(std::lround(latitude)), double(std::lround(longitude)), zone, date);
  if (sun.status == ssUpAllDay || sun.status == ssRiseOnly) {
    text += QStringLiteral(" Sun up all day");
  } else if (sun.status == ssDownAllDay || sun.status == ssSetOnly) {
    text += QStringLiteral(" Sun down all day");
  } else {
    text += QStringLiteral(" Sunrise: ") + Clock(sun.riseMinutes) + QStringLiteral(" Sunset: ") + Clock(sun.setMinutes);
  }
  return text;
}
