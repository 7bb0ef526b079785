#include "maps/MapProjection.h"

#include "callsign/GreatCircle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double kRad = std::numbers::pi / 180.0;

double WrapLongitude(double lon) {
  while (lon > 180) lon -= 360;
  while (lon < -180) lon += 360;
  return lon;
}
}  // namespace

TGeoPosition DestinationPoint(double latitude, double longitude, double distanceKm, double bearing) {
  const double delta = distanceKm / kEarthRadiusKm;
  const double phi1 = latitude * kRad;
  const double lambda1 = longitude * kRad;
  const double theta = bearing * kRad;
  const double sinPhi2 = std::sin(phi1) * std::cos(delta) + std::cos(phi1) * std::sin(delta) * std::cos(theta);
  const double phi2 = std::asin(std::clamp(sinPhi2, -1.0, 1.0));
  const double lambda2 = lambda1 + std::atan2(std::sin(theta) * std::sin(delta) * std::cos(phi1),
                                              std::cos(delta) - std::sin(phi1) * std::sin(phi2));
  return {phi2 / kRad, WrapLongitude(lambda2 / kRad)};
}

// ---- world map

TWorldProjection::TWorldProjection(int width, int pictureHeight) : width_(width) {
  const int mapHeight = width / 2;
  if (pictureHeight > mapHeight) {
    top_ = (pictureHeight - mapHeight) / 2;
    height_ = pictureHeight;
  } else {
    top_ = 0;
    height_ = mapHeight;
  }
}

TMapPoint TWorldProjection::Project(double latitude, double longitude) const {
  return {width_ * (longitude + 180) / 360.0, (width_ / 2) * (90 - latitude) / 180.0 + top_, true};
}

TGeoPosition TWorldProjection::Inverse(double x, double y) const {
  const double lon = width_ > 0 ? x * 360.0 / width_ - 180 : 0;
  const int mapHeight = width_ / 2;
  const double lat = mapHeight > 0 ? 90 - (y - top_) * 180.0 / mapHeight : 0;
  return {std::clamp(lat, -90.0, 90.0), std::clamp(lon, -180.0, 180.0)};
}

// ---- azimuth map

TAzimuthProjection::TAzimuthProjection(int width, int height, double homeLatitude, double homeLongitude)
    : cx_(width / 2), cy_(height / 2), r_(std::min(width, height) / 2.0), homeLat_(homeLatitude),
      homeLon_(homeLongitude), sinHome_(std::sin(homeLatitude * kDegToRad)),
      cosHome_(std::cos(homeLatitude * kDegToRad)) {}

TMapPoint TAzimuthProjection::Project(double latitude, double longitude) const {
  // Distance and heading from home as GreatCircleDistance and Azimuth compute them (the same
  // formulas and rounded constants), with home's sines and cosines computed once and the
  // heading's sine and cosine taken straight from its two atan2 arguments.
  if (latitude == homeLat_ && longitude == homeLon_) return {cx_, cy_, true};
  const double p1 = latitude * kDegToRad;
  const double dl = (homeLon_ - longitude) * kDegToRad;
  const double sp1 = std::sin(p1), cp1 = std::cos(p1);
  const double sd = std::sin(dl), cd = std::cos(dl);
  const double num = cp1 * sd;
  const double den = cosHome_ * sp1 - cd * sinHome_ * cp1;
  const double x = cosHome_ * cp1 * cd + sinHome_ * sp1;
  const double angle = x >= 1 ? 0.0 : x <= -1 ? std::numbers::pi : std::acos(x);
  const double d = angle * kRadToDeg * kKmPerDegree;
  const double hyp = std::hypot(num, den);
  // The heading h is -g for g = atan2(num, den): sin h = -sin g, cos h = cos g.
  const double sinA = hyp > 0 ? -num / hyp : 0.0;
  const double cosA = hyp > 0 ? den / hyp : 1.0;
  const double f = r_ * std::min(d, kAntipodeKm) / kAntipodeKm;
  return {cx_ + f * sinA, cy_ - f * cosA, true};
}

std::optional<TGeoPosition> TAzimuthProjection::Inverse(double x, double y, double* distanceKm,
                                                        double* bearing) const {
  const double dx = x - cx_;
  const double dy = y - cy_;
  const double r = std::hypot(dx, dy);
  if (r > r_ || r_ <= 0) return std::nullopt;
  const double d = r / r_ * kAntipodeKm;
  double a = 0;
  if (r > 0) {
    a = std::acos(std::clamp((cy_ - y) / r, -1.0, 1.0)) / kRad;
    if (x < cx_) a = 360 - a;
  }
  if (distanceKm) *distanceKm = d;
  if (bearing) *bearing = a;
  return DestinationPoint(homeLat_, homeLon_, d, a);
}

// ---- globe

TGlobeProjection::TGlobeProjection(int width, int height, double tilt, double turn)
    : cx_(width / 2), cy_(height / 2), r_(0.8 * std::min(width, height) / 2.0),
      cosT_(std::cos(turn * kRad)), sinT_(std::sin(turn * kRad)), cosS_(std::cos(tilt * kRad)),
      sinS_(std::sin(tilt * kRad)) {}

TMapPoint TGlobeProjection::Project(double latitude, double longitude) const {
  const double cl = std::cos(latitude * kRad);
  const double x = cl * std::sin(longitude * kRad);
  const double y = std::sin(latitude * kRad);
  const double z = cl * std::cos(longitude * kRad);
  const double x1 = x * cosT_ - z * sinT_;
  const double z1 = x * sinT_ + z * cosT_;
  const double y2 = y * cosS_ - z1 * sinS_;
  const double z2 = y * sinS_ + z1 * cosS_;
  if (z2 > 0) return {cx_ + r_ * x1, cy_ - r_ * y2, true};
  const double len = std::hypot(x1, y2);
  const double ux = len > 0 ? x1 / len : 0;
  const double uy = len > 0 ? y2 / len : 1;
  return {cx_ + r_ * ux, cy_ - r_ * uy, false};
}

std::optional<TGeoPosition> TGlobeProjection::Inverse(double px, double py) const {
  if (r_ <= 0) return std::nullopt;
  const double x1 = (px - cx_) / r_;
  const double y2 = (cy_ - py) / r_;
  const double rr = x1 * x1 + y2 * y2;
  if (rr > 1) return std::nullopt;
  const double z2 = std::sqrt(1 - rr);
  // Undo the tilt, then the turn.
  const double y = y2 * cosS_ + z2 * sinS_;
  const double z1 = -y2 * sinS_ + z2 * cosS_;
  const double x = x1 * cosT_ + z1 * sinT_;
  const double z = -x1 * sinT_ + z1 * cosT_;
  return TGeoPosition{std::asin(std::clamp(y, -1.0, 1.0)) / kRad, std::atan2(x, z) / kRad};
}

TGeoPosition TGlobeProjection::FarSideCentre() const {
  const double y2 = 0, x1 = 0, z2 = -1;
  const double y = y2 * cosS_ + z2 * sinS_;
  const double z1 = -y2 * sinS_ + z2 * cosS_;
  const double x = x1 * cosT_ + z1 * sinT_;
  const double z = -x1 * sinT_ + z1 * cosT_;
  return {std::asin(std::clamp(y, -1.0, 1.0)) / kRad, std::atan2(x, z) / kRad};
}

double ClampTilt(double tilt) { return std::clamp(tilt, -90.0, 90.0); }

double WrapTurn(double turn) {
  while (turn > 360) turn -= 360;
  while (turn < -360) turn += 360;
  return turn;
}
