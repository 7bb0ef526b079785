#pragma once
// The geometry of the night shading: circles round the sub-solar point.
//
// The side away from the sun is darkened twice: once beyond 10000 km from the sub-solar
// point (amount 48) and once more beyond 11500 km (amount 64).
#include "callsign/Locator.h"

#include <vector>

struct TShadingStep {
  double distanceKm;
  int amount;  // subtracted from each of red, green and blue, not below 0
};
inline constexpr TShadingStep kShadingSteps[2] = {{10000, 48}, {11500, 64}};

// The 361 destination points at `distanceKm` from the sub-solar point for the bearings
// 360, 359, ... 0 degrees.
std::vector<TGeoPosition> ShadingCircle(const TGeoPosition& subSolar, double distanceKm);

// Whether a position lies within `distanceKm` of the sub-solar point (the lit side of that
// circle), on the sphere of the destination point.
bool WithinCircle(const TGeoPosition& subSolar, double distanceKm, double latitude, double longitude);
