#pragma once
// Sunrise and sunset by an hourly scan of the sun's altitude over one day.
//
// The time zone argument is the zone's offset from UTC in whole hours, east positive
// (local = UTC + zone: 3 for UTC+3, -5 for UTC-5, 0 for UTC). The date is that zone's
// calendar date, the scan covers its 0 h to 24 h, and the times come back on that zone's
// clock. A caller holding an offset the other way round (UTC = local + offset, as the time
// settings keep it) passes its negation; pass 0 to get UTC times of the UTC date.
#include <QDate>
#include <QString>

enum TSunStatus : int {
  ssBoth = 0,       // rise and set found
  ssRiseOnly = 2,   // only a rise
  ssSetOnly = -2,   // only a set
  ssUpAllDay = 1,   // no event, the sun stays up
  ssDownAllDay = -1 // no event, the sun stays down
};

struct TSunTimes {
  int status = ssDownAllDay;
  // Minutes after the zone's midnight (rounded down after adding half a minute); -1 when the
  // event was not found. A value of 1440 means midnight at the end of the day.
  int riseMinutes = -1;
  double riseAzimuth = 0;
  int setMinutes = -1;
  double setAzimuth = 0;
};

// Latitude north positive, longitude east positive, in degrees as given (a locator's centre
// keeps its fractions: near the polar circle a whole degree decides between "sets" and "up all
// day"); zone whole hours as above. Dates before 1583 are read as Julian calendar dates.
TSunTimes SunTimes(double latitude, double longitude, int zone, const QDate& date);

// "hh:nn" of a minute count, empty for -1.
QString SunTimeText(int minutes);
