#include "maps/GpsHome.h"

#include "callsign/Locator.h"

#include <cmath>

std::optional<TGpsHome> HomeFromFix(double fixLatitude, double fixLongitude, double homeLatitude,
                                    double homeLongitude) {
  if (std::fabs(fixLatitude - homeLatitude) <= kGpsHomeThreshold &&
      std::fabs(fixLongitude - homeLongitude) <= kGpsHomeThreshold)
    return std::nullopt;
  return TGpsHome{fixLatitude, fixLongitude, PositionToLocator(fixLatitude, fixLongitude)};
}
