#pragma once
// Moving the home position on a GPS fix: a fix more than 0.02 degree from home in latitude
// or longitude becomes the new home, with the six-character locator of the fix.
#include <QString>

#include <optional>

struct TGpsHome {
  double latitude = 0;
  double longitude = 0;
  QString locator;
};

inline constexpr double kGpsHomeThreshold = 0.02;

// The new home, or nullopt when the fix is close enough to the current one.
std::optional<TGpsHome> HomeFromFix(double fixLatitude, double fixLongitude, double homeLatitude,
                                    double homeLongitude);
