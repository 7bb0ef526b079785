#pragma once
// Draws the three maps into pictures: the world map (plate carree), the azimuth map
// (azimuthal equidistant round home) and the globe (orthographic), with the outlines, the
// night shading, the prefixes, the marked stations and the target.
#include "maps/WorldOutlines.h"

#include <QDateTime>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// A station to mark: a call and its position.
struct TMapMark {
  QString call;
  double latitude = 0;
  double longitude = 0;
};

struct TMapScene {
  double homeLatitude = 0;
  double homeLongitude = 0;
  // The station in the QSO entry (home when the call field is empty).
  std::optional<TMapMark> target;
  bool drawShadow = false;
  QDateTime utc;  // the moment of the night shading
  bool showPrefix = false;
  std::vector<TMapMark> prefixes;  // main prefixes at their country positions
  bool showCalls = false;
  std::vector<TMapMark> spots;     // the spot table's rows
  std::vector<TMapMark> selected;  // the log window's selected contacts
};

enum class TMapKind { World, Azimuth, Globe };

// The canvas colours.
inline constexpr QRgb kSeaColour = 0xff00ffff;
inline constexpr QRgb kLandColour = 0xff00ff00;
inline constexpr QRgb kSilverColour = 0xffc0c0c0;

class TMapRenderer {
 public:
  explicit TMapRenderer(std::shared_ptr<const TWorldOutlines> outlines);
  ~TMapRenderer();

  // The picture of a window's client area. The world map's picture is `size.width()` wide
  // and at least half as high (cut to the map when the window is lower). A picture smaller
  // than 50 x 50 pixels is left black. `tilt` and `turn` are the globe's view angles.
  QImage Render(TMapKind kind, QSize size, const TMapScene& scene, double tilt = 0, double turn = 0) const;

  // The size of the picture Render makes for a window of `size`.
  static QSize PictureSize(TMapKind kind, QSize size);

 private:
  struct TCache;
  std::shared_ptr<const TWorldOutlines> outlines_;
  std::unique_ptr<TCache> cache_;
};

// Darkens every pixel of `image` (32-bit RGB) whose `mask` pixel is 0 by `amount` in each of
// red, green and blue, not below 0.
void DarkenOutsideMask(QImage& image, const QImage& mask, int amount);
