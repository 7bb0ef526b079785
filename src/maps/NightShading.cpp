#include "maps/NightShading.h"

#include "maps/MapProjection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

std::vector<TGeoPosition> ShadingCircle(const TGeoPosition& subSolar, double distanceKm) {
  std::vector<TGeoPosition> points;
  points.reserve(361);
  for (int bearing = 360; bearing >= 0; --bearing)
    points.push_back(DestinationPoint(subSolar.latitude, subSolar.longitude, distanceKm, bearing));
  return points;
}

bool WithinCircle(const TGeoPosition& subSolar, double distanceKm, double latitude, double longitude) {
  constexpr double kRad = std::numbers::pi / 180.0;
  const double c = std::sin(subSolar.latitude * kRad) * std::sin(latitude * kRad) +
                   std::cos(subSolar.latitude * kRad) * std::cos(latitude * kRad) *
                       std::cos((longitude - subSolar.longitude) * kRad);
  return std::acos(std::clamp(c, -1.0, 1.0)) * kEarthRadiusKm < distanceKm;
}
