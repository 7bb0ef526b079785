#pragma once
// The three map projections: pixel positions of latitudes and longitudes and back.
//
// Pixel coordinates are those of the map picture, x to the right and y down. The forward
// functions give unrounded values; the drawing and tovak-cli round them.
#include "callsign/Locator.h"

#include <optional>

struct TMapPoint {
  double x = 0;
  double y = 0;
  bool visible = true;  // false on the globe's far side
};

// The mean Earth radius of the shading and of the azimuth map's inverse, km.
inline constexpr double kEarthRadiusKm = 6366.71;
// The distance from home to its antipode on the azimuth map's rim, km.
inline constexpr double kAntipodeKm = 19998.0;

// The point at `distanceKm` and true bearing `bearing` (degrees) from a start point on a
// sphere of radius kEarthRadiusKm; its longitude within -180..180.
TGeoPosition DestinationPoint(double latitude, double longitude, double distanceKm, double bearing);

// Plate carree: the whole Earth `width` wide and width/2 high, `top` pixels down from the
// picture's top.
class TWorldProjection {
 public:
  TWorldProjection(int width, int pictureHeight);
  int Width() const { return width_; }
  int Top() const { return top_; }
  // The picture's height: cut to the map when the window is shorter than width/2.
  int PictureHeight() const { return height_; }
  // The lowest row of the map (picture height less the top offset).
  int Bottom() const { return height_ - top_; }
  TMapPoint Project(double latitude, double longitude) const;
  // The position under a pixel, clamped to the globe.
  TGeoPosition Inverse(double x, double y) const;

 private:
  int width_;
  int height_;
  int top_;
};

// Azimuthal equidistant, home at the centre of a disc of radius R (half the smaller side),
// the antipode on the rim. The centre is a whole pixel (half the width and height, rounded
// down), so the pointer can rest exactly on home.
class TAzimuthProjection {
 public:
  TAzimuthProjection(int width, int height, double homeLatitude, double homeLongitude);
  double CentreX() const { return cx_; }
  double CentreY() const { return cy_; }
  double Radius() const { return r_; }
  TMapPoint Project(double latitude, double longitude) const;
  // The position under a pixel, nullopt beyond the rim. *distanceKm and *bearing receive
  // the pointer's distance and bearing from home (0 and 0 at the centre).
  std::optional<TGeoPosition> Inverse(double x, double y, double* distanceKm = nullptr, double* bearing = nullptr) const;

 private:
  double cx_, cy_, r_;
  double homeLat_, homeLon_;
  double sinHome_, cosHome_;
};

// Orthographic view of the globe turned by `turn` about the vertical axis and tilted by
// `tilt` about the horizontal one, radius 0.8 of half the smaller side.
class TGlobeProjection {
 public:
  TGlobeProjection(int width, int height, double tilt, double turn);
  double CentreX() const { return cx_; }
  double CentreY() const { return cy_; }
  double Radius() const { return r_; }
  // Hidden points (far side) come back with visible false and x, y pushed out radially onto
  // the globe's rim, so that an outline running round the back follows the rim.
  TMapPoint Project(double latitude, double longitude) const;
  // The position under a pixel, nullopt outside the disc.
  std::optional<TGeoPosition> Inverse(double x, double y) const;
  // The position at the centre of the far side.
  TGeoPosition FarSideCentre() const;

 private:
  double cx_, cy_, r_;
  double cosT_, sinT_, cosS_, sinS_;
};

// Keeps a globe view angle in range: tilt clamped to -90..90, turn brought within
// -360..360 by adding or subtracting 360.
double ClampTilt(double tilt);
double WrapTurn(double turn);
