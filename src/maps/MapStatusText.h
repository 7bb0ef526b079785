#pragma once
// The map windows' status bar text for the position under the mouse pointer.
#include <QDate>
#include <QString>

// "Lat. =52 ° Lon. = 13 ° Dist. = 0 km. Az. = 0 °" with every value rounded to a whole
// number (distance and bearing from home), followed by the sun text of that position on
// `date`: " Sunrise: 03:43 Sunset: 20:33" (the locale's short time format, clock of `zone`
// whole hours east of UTC), " Sun up all day" or " Sun down all day".
QString MapStatusText(double latitude, double longitude, double homeLatitude, double homeLongitude, int zone,
                      const QDate& date);
