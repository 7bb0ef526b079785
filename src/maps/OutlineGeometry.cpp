#include "maps/OutlineGeometry.h"

#include <algorithm>
#include <cmath>

std::vector<TGeoPosition> ContinuousOutline(const TGeoPosition* points, std::size_t count, TPoleSide pole) {
  std::vector<TGeoPosition> out;
  if (count == 0) return out;
  out.reserve(count + 2);
  double shift = 0;
  double latSum = 0;
  out.push_back(points[0]);
  latSum += points[0].latitude;
  for (std::size_t i = 1; i < count; ++i) {
    const double step = points[i].longitude - points[i - 1].longitude;
    if (step > 180) shift -= 360;
    else if (step < -180) shift += 360;
    out.push_back({points[i].latitude, points[i].longitude + shift});
    latSum += points[i].latitude;
  }
  // The closing step from the last point back to the first.
  const double closing = points[0].longitude - points[count - 1].longitude;
  double closingShift = shift;
  if (closing > 180) closingShift -= 360;
  else if (closing < -180) closingShift += 360;
  if (std::fabs(closingShift) > 1) {
    // Round a pole: run along the pole's edge back to the first point's longitude.
    bool north = latSum / double(count) > 0;
    if (pole == TPoleSide::North) north = true;
    if (pole == TPoleSide::South) north = false;
    const double edge = north ? 90.0 : -90.0;
    out.push_back({edge, out.back().longitude});
    out.push_back({edge, points[0].longitude});
  }
  return out;
}

namespace {
bool EvenOddInside(const std::vector<TGeoPosition>& poly, double lat, double lon) {
  bool inside = false;
  const std::size_t n = poly.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const TGeoPosition& a = poly[i];
    const TGeoPosition& b = poly[j];
    if ((a.latitude > lat) != (b.latitude > lat)) {
      const double x = a.longitude + (lat - a.latitude) * (b.longitude - a.longitude) / (b.latitude - a.latitude);
      if (lon < x) inside = !inside;
    }
  }
  return inside;
}
}  // namespace

bool ContinuousOutlineContains(const std::vector<TGeoPosition>& continuous, double latitude, double longitude) {
  if (continuous.size() < 3) return false;
  for (const double offset : {0.0, -360.0, 360.0})
    if (EvenOddInside(continuous, latitude, longitude + offset)) return true;
  return false;
}
