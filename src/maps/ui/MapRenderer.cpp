#include "maps/ui/MapRenderer.h"

#include "callsign/GreatCircle.h"
#include "maps/MapProjection.h"
#include "maps/NightShading.h"
#include "maps/OutlineGeometry.h"
#include "maps/SubSolarPoint.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kMinPicture = 50;
const QColor kSea = QColor::fromRgb(kSeaColour);
const QColor kLand = QColor::fromRgb(kLandColour);
const QColor kSilver = QColor::fromRgb(kSilverColour);
const QColor kSun(255, 255, 0);
const QColor kCallBack(255, 255, 240);

// Appends a point unless it falls on the same pixel as the previous one.
void AddPoint(QPolygonF& poly, double x, double y) {
  const QPointF p(std::round(x), std::round(y));
  if (!poly.isEmpty() && poly.back() == p) return;
  poly << p;
}

QPainterPath PolygonPath(const QPolygonF& poly) {
  QPainterPath path;
  path.addPolygon(poly);
  path.closeSubpath();
  return path;
}

// The disc less a polygon: what lies outside the polygon within the disc.
QPainterPath Complement(const QPolygonF& poly, QPointF centre, double radius) {
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  path.addEllipse(centre, radius, radius);
  path.addPolygon(poly);
  path.closeSubpath();
  return path;
}

void DrawSun(QPainter& p, QPointF at) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(QColor(200, 120, 0), 1));
  p.setBrush(kSun);
  for (int i = 0; i < 8; ++i) {
    const double a = i * M_PI / 4;
    p.drawLine(at + QPointF(7 * std::cos(a), 7 * std::sin(a)), at + QPointF(10 * std::cos(a), 10 * std::sin(a)));
  }
  p.drawEllipse(at, 5, 5);
  p.restore();
}

void DrawLabel(QPainter& p, QPointF at, const QString& text, const QColor& colour, const QColor& back, bool bold,
               std::vector<QRectF>* taken) {
  QFont f = p.font();
  f.setBold(bold);
  p.setFont(f);
  const QRectF box = QFontMetricsF(f).boundingRect(text).adjusted(-1, 0, 1, 0).translated(at + QPointF(5, -3));
  if (taken) {
    for (const QRectF& r : *taken)
      if (r.intersects(box)) return;
    taken->push_back(box);
  }
  if (back.isValid()) p.fillRect(box, back);
  p.setPen(colour);
  p.drawText(box, Qt::AlignCenter, text);
}

using TProject = std::function<TMapPoint(double lat, double lon)>;

void DrawMarks(QPainter& p, const TMapScene& scene, const TProject& project) {
  p.save();
  QFont small = p.font();
  small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.8));
  p.setFont(small);
  if (scene.showPrefix) {
    std::vector<QRectF> taken;
    for (const TMapMark& m : scene.prefixes) {
      const TMapPoint pt = project(m.latitude, m.longitude);
      if (!pt.visible) continue;
      DrawLabel(p, QPointF(pt.x - 6, pt.y + 4), m.call, Qt::black, QColor(), false, &taken);
    }
  }
  auto marks = [&](const std::vector<TMapMark>& list, const QColor& fill) {
    for (const TMapMark& m : list) {
      const TMapPoint pt = project(m.latitude, m.longitude);
      if (!pt.visible) continue;
      p.setPen(Qt::black);
      p.setBrush(fill);
      p.drawRect(QRectF(pt.x - 2, pt.y - 2, 4, 4));
      if (scene.showCalls) DrawLabel(p, QPointF(pt.x, pt.y), m.call, Qt::black, QColor(), false, nullptr);
    }
  };
  marks(scene.selected, QColor(255, 0, 255));
  marks(scene.spots, QColor(255, 128, 0));
  p.restore();
  if (scene.target) {
    const TMapPoint pt = project(scene.target->latitude, scene.target->longitude);
    if (pt.visible) {
      p.setPen(Qt::red);
      p.setBrush(Qt::blue);
      p.drawEllipse(QPointF(std::round(pt.x), std::round(pt.y)), 3, 3);
      if (scene.showCalls && !scene.target->call.isEmpty())
        DrawLabel(p, QPointF(pt.x, pt.y), scene.target->call, Qt::red, kCallBack, true, nullptr);
    }
  }
}

// The grid of the round maps: parallels every 20° from 70° S to 70° N and meridians every
// 20°, each handed over as a line of points one degree apart.
template <typename Line>
void ForEachGraticuleLine(Line&& line) {
  for (int lat = -70; lat <= 70; lat += 20) {
    std::vector<TGeoPosition> pts;
    for (int lon = -180; lon <= 180; ++lon) pts.push_back({double(lat), double(lon)});
    line(pts);
  }
  for (int lon = -160; lon <= 180; lon += 20) {
    std::vector<TGeoPosition> pts;
    for (int lat = -90; lat <= 90; ++lat) pts.push_back({double(lat), double(lon)});
    line(pts);
  }
}

}  // namespace

void DarkenOutsideMask(QImage& image, const QImage& mask, int amount) {
  const int w = std::min(image.width(), mask.width());
  const int h = std::min(image.height(), mask.height());
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    const uchar* m = mask.constScanLine(y);
    for (int x = 0; x < w; ++x) {
      if (m[x]) continue;
      const QRgb c = row[x];
      row[x] = qRgb(std::max(qRed(c) - amount, 0), std::max(qGreen(c) - amount, 0), std::max(qBlue(c) - amount, 0));
    }
  }
}

// The continuous form of every outline, made once.
struct TMapRenderer::TCache {
  std::vector<std::vector<TGeoPosition>> continuous;
};

TMapRenderer::TMapRenderer(std::shared_ptr<const TWorldOutlines> outlines)
    : outlines_(std::move(outlines)), cache_(std::make_unique<TCache>()) {
  if (!outlines_) return;
  cache_->continuous.reserve(outlines_->outlines.size());
  for (const TOutline& o : outlines_->outlines)
    cache_->continuous.push_back(ContinuousOutline(&outlines_->points[o.first], o.count));
}

TMapRenderer::~TMapRenderer() = default;

QSize TMapRenderer::PictureSize(TMapKind kind, QSize size) {
  if (kind != TMapKind::World) return size;
  return QSize(size.width(), TWorldProjection(size.width(), size.height()).PictureHeight());
}

QImage TMapRenderer::Render(TMapKind kind, QSize windowSize, const TMapScene& scene, double tilt, double turn) const {
  const QSize size = PictureSize(kind, windowSize);
  QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  image.fill(Qt::black);
  if (size.width() < kMinPicture || size.height() < kMinPicture) return image;
  const int w = size.width(), h = size.height();
  QPainter p(&image);
  p.setPen(kSilver);

  const std::vector<TOutline> noOutlines;
  const std::vector<TOutline>& outlines = outlines_ ? outlines_->outlines : noOutlines;
  const std::optional<TGeoPosition> sun =
      scene.drawShadow ? std::optional(SubSolarPoint(scene.utc.isValid() ? scene.utc : QDateTime::currentDateTimeUtc()))
                       : std::nullopt;

  // The night side: for each step a mask that is white on the lit side, then the rest darkened.
  auto shade = [&](const std::function<QPainterPath(double distanceKm)>& daySide) {
    if (!sun) return;
    for (const TShadingStep& step : kShadingSteps) {
      QImage mask(image.size(), QImage::Format_Grayscale8);
      mask.fill(0);
      QPainter mp(&mask);
      mp.setPen(Qt::NoPen);
      mp.setBrush(Qt::white);
      mp.drawPath(daySide(step.distanceKm));
      mp.end();
      DarkenOutsideMask(image, mask, step.amount);
    }
  };

  if (kind == TMapKind::World) {
    const TWorldProjection proj(w, h);
    const QRectF map(0, proj.Top(), w, w / 2);
    p.setBrush(kSea);
    p.drawRect(map.adjusted(0, 0, -1, -1));
    p.setClipRect(map);
    // An outline in continuous longitudes, drawn where it lies and one map width either
    // side, so the part beyond 180 degrees comes in at the other edge.
    auto worldPath = [&](const std::vector<TGeoPosition>& ring) {
      QPolygonF poly;
      poly.reserve(qsizetype(ring.size()));
      for (const TGeoPosition& g : ring) {
        const TMapPoint m = proj.Project(g.latitude, g.longitude);
        AddPoint(poly, m.x, m.y);
      }
      QPainterPath path;
      if (poly.size() < 3) return path;
      const QRectF box = poly.boundingRect();
      for (const double shift : {0.0, -double(w), double(w)}) {
        if (box.right() + shift < 0 || box.left() + shift > w) continue;
        path.addPolygon(poly.translated(shift, 0));
        path.closeSubpath();
      }
      return path;
    };
    for (size_t i = 0; i < outlines.size(); ++i) {
      p.setBrush(outlines[i].water ? kSea : kLand);
      p.drawPath(worldPath(cache_->continuous[i]));
    }
    if (sun) {
      const TMapPoint s = proj.Project(sun->latitude, sun->longitude);
      DrawSun(p, QPointF(s.x, s.y));
      shade([&](double d) {
        const TPoleSide pole = WithinCircle(*sun, d, 90, 0) ? TPoleSide::North : TPoleSide::South;
        return worldPath(ContinuousOutline(ShadingCircle(*sun, d), pole));
      });
    }
    DrawMarks(p, scene, [&](double lat, double lon) { return proj.Project(lat, lon); });
    return image;
  }

  if (kind == TMapKind::Azimuth) {
    const TAzimuthProjection proj(w, h, scene.homeLatitude, scene.homeLongitude);
    const QPointF centre(proj.CentreX(), proj.CentreY());
    const double r = proj.Radius();
    p.setBrush(kSea);
    p.drawEllipse(centre, r, r);
    // A line through projected points, broken where it jumps across the disc (near the
    // antipode neighbouring points land far apart).
    auto line = [&](const std::vector<TGeoPosition>& pts) {
      QPointF prev;
      bool have = false;
      for (const TGeoPosition& g : pts) {
        const TMapPoint m = proj.Project(g.latitude, g.longitude);
        const QPointF pt(m.x, m.y);
        if (have && std::hypot(pt.x() - prev.x(), pt.y() - prev.y()) < r / 4) p.drawLine(prev, pt);
        prev = pt;
        have = true;
      }
    };
    p.setBrush(Qt::NoBrush);
    ForEachGraticuleLine(line);
    const TMapPoint pole = proj.Project(90, 0);
    const QPointF poleAt(pole.x, pole.y);
    for (const TOutline& o : outlines) {
      QPolygonF poly;
      for (size_t k = 0; k < o.count; ++k) {
        const TGeoPosition& g = outlines_->points[o.first + k];
        const TMapPoint m = proj.Project(g.latitude, g.longitude);
        AddPoint(poly, m.x, m.y);
      }
      if (poly.size() < 3) continue;
      p.setBrush(o.water ? kSea : kLand);
      // An outline whose picture holds the North Pole holds the antipode instead: its land
      // is what lies outside the picture.
      if (poly.containsPoint(poleAt, Qt::OddEvenFill)) p.drawPath(Complement(poly, centre, r));
      else p.drawPolygon(poly);
    }
    if (scene.target) {
      const double d = GreatCircleDistance(scene.target->longitude, scene.target->latitude, scene.homeLongitude,
                                           scene.homeLatitude);
      const double az = Azimuth(scene.target->longitude, scene.target->latitude, scene.homeLongitude,
                                scene.homeLatitude);
      std::vector<TGeoPosition> path;
      for (int i = 0; i <= 100; ++i)
        path.push_back(DestinationPoint(scene.homeLatitude, scene.homeLongitude, d * i / 100.0, az));
      p.setPen(QPen(Qt::blue, 1));
      line(path);
      p.setPen(kSilver);
    }
    if (sun) {
      const TMapPoint s = proj.Project(sun->latitude, sun->longitude);
      const QPointF sunAt(s.x, s.y);
      DrawSun(p, sunAt);
      shade([&](double d) {
        QPolygonF poly;
        for (const TGeoPosition& g : ShadingCircle(*sun, d)) {
          const TMapPoint m = proj.Project(g.latitude, g.longitude);
          AddPoint(poly, m.x, m.y);
        }
        return poly.containsPoint(sunAt, Qt::OddEvenFill) ? PolygonPath(poly) : Complement(poly, centre, r);
      });
    }
    DrawMarks(p, scene, [&](double lat, double lon) { return proj.Project(lat, lon); });
    return image;
  }

  // The globe.
  const TGlobeProjection proj(w, h, tilt, turn);
  const QPointF centre(proj.CentreX(), proj.CentreY());
  const double r = proj.Radius();
  p.setBrush(kSea);
  p.drawEllipse(centre, r, r);
  auto line = [&](const std::vector<TGeoPosition>& pts) {
    QPointF prev;
    bool have = false;
    for (const TGeoPosition& g : pts) {
      const TMapPoint m = proj.Project(g.latitude, g.longitude);
      const QPointF pt(m.x, m.y);
      if (have && m.visible) p.drawLine(prev, pt);
      prev = pt;
      have = m.visible;
    }
  };
  p.setBrush(Qt::NoBrush);
  ForEachGraticuleLine(line);
  // Hidden points lie on the rim, so an outline that runs round the back follows it. An
  // outline that holds the centre of the far side comes out inside out: its land is the
  // disc less its picture.
  const TGeoPosition far = proj.FarSideCentre();
  for (size_t i = 0; i < outlines.size(); ++i) {
    const TOutline& o = outlines[i];
    QPolygonF poly;
    bool anyVisible = false;
    for (size_t k = 0; k < o.count; ++k) {
      const TGeoPosition& g = outlines_->points[o.first + k];
      const TMapPoint m = proj.Project(g.latitude, g.longitude);
      anyVisible = anyVisible || m.visible;
      AddPoint(poly, m.x, m.y);
    }
    if (!anyVisible || poly.size() < 3) continue;
    const bool holdsFar = far.latitude >= o.minLat && far.latitude <= o.maxLat && far.longitude >= o.minLon &&
                          far.longitude <= o.maxLon &&
                          ContinuousOutlineContains(cache_->continuous[i], far.latitude, far.longitude);
    p.setBrush(o.water ? kSea : kLand);
    if (holdsFar) p.drawPath(Complement(poly, centre, r));
    else p.drawPolygon(poly);
  }
  if (sun) {
    const TMapPoint s = proj.Project(sun->latitude, sun->longitude);
    if (s.visible) DrawSun(p, QPointF(s.x, s.y));
    shade([&](double d) {
      QPolygonF poly;
      for (const TGeoPosition& g : ShadingCircle(*sun, d)) {
        const TMapPoint m = proj.Project(g.latitude, g.longitude);
        AddPoint(poly, m.x, m.y);
      }
      return WithinCircle(*sun, d, far.latitude, far.longitude) ? Complement(poly, centre, r) : PolygonPath(poly);
    });
  }
  DrawMarks(p, scene, [&](double lat, double lon) { return proj.Project(lat, lon); });
  return image;
}
