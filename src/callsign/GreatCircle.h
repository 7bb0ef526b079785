#pragma once
// Beam heading and great-circle distance with the logbook's own rounded constants.
//
// Degrees become radians by multiplying with 0.017453 and radians degrees with 57.295781
// (rounded values, kept so that stored distances and shown headings stay the same), and a
// degree of arc is 111.1 km.
#include <QString>

inline constexpr double kDegToRad = 0.017453;
inline constexpr double kRadToDeg = 57.295781;
inline constexpr double kKmPerDegree = 111.1;

// Initial great-circle heading from home (homeLon, homeLat) to the other station
// (lon, lat), in degrees, 0 <= h < 360; 0 for equal points.
double Azimuth(double lon, double lat, double homeLon, double homeLat);
// The long-path heading: short path + 180, less 360 when above 360.
double LongPath(double shortPath);
// Great-circle distance in km; 0 for equal points.
double GreatCircleDistance(double lon, double lat, double homeLon, double homeLat);

// "310°, 7504 km." with both values rounded half to even.
QString HeadingDistanceText(double heading, double distanceKm);

// The letters of the hemispheres; a language may give its own.
struct THemisphereLetters {
  QString north = QStringLiteral("N");
  QString south = QStringLiteral("S");
  QString east = QStringLiteral("E");
  QString west = QStringLiteral("W");
};

// "55.8° N  37.6° E", "34.6° S  58.4° W": unsigned values with one decimal, the current
// decimal separator, thousands grouped, and the hemisphere's letter. The locator edit's own
// display has one space after the latitude (`singleSpace`).
QString CoordinatesText(double latitude, double longitude, bool singleSpace = false,
                        const THemisphereLetters& letters = {});

// A country's difference from UTC as the operator reads it: "UTC-5", "UTC+1", "UTC+5.5".
// `storedOffset` is the value of the country list, which keeps UTC minus local time (5 for
// the eastern USA), so the sign turns round.
QString UtcOffsetText(double storedOffset);

// The unrounded distance the log stores for a contact: from the station's locator when it is
// one, else from its country's coordinates.
double StationDistance(const QString& locator, double countryLatitude, double countryLongitude, double homeLatitude,
                       double homeLongitude);

// The headings of the station in the entry line, for the rotor control. The user-interface
// thread writes them after each heading computation; any thread may read them.
struct TBeamHeadings {
  double shortPath = 0;
  double longPath = 0;
};
void SetBeamHeadings(double shortPath);
TBeamHeadings BeamHeadings();
