#pragma once
// Closed outlines given as latitude and longitude, made drawable on a flat map and tested
// for containment.
//
// Stored longitudes jump by 360 degrees where an outline crosses the 180 degree meridian.
// The continuous form removes those jumps, so each step between two points is shorter than
// 180 degrees of longitude and the outline may reach beyond +-180. An outline that crosses
// the meridian an even number of times comes back to where it started; one that goes round
// a pole (Antarctica, the sunlit side of the Earth near a solstice) does not, and is closed
// along that pole's edge of the map.
#include "callsign/Locator.h"

#include <vector>

enum class TPoleSide { Auto, North, South };

// The continuous form of a closed outline. For an outline that goes round a pole, two points
// on the pole's edge (latitude +-90) close it: `pole` picks the pole; Auto takes the one
// on the side of the outline's mean latitude.
std::vector<TGeoPosition> ContinuousOutline(const TGeoPosition* points, std::size_t count,
                                            TPoleSide pole = TPoleSide::Auto);
inline std::vector<TGeoPosition> ContinuousOutline(const std::vector<TGeoPosition>& points,
                                                   TPoleSide pole = TPoleSide::Auto) {
  return ContinuousOutline(points.data(), points.size(), pole);
}

// Whether a position lies inside a continuous outline (even-odd rule on the flat map, the
// position tried at its longitude and 360 degrees either side).
bool ContinuousOutlineContains(const std::vector<TGeoPosition>& continuous, double latitude, double longitude);
