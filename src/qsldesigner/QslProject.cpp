/*
 * Basic project pieces: the kind check, figure type names, the background picture kept as BMP
 * bytes and decoded on first use, defaults for new projects and new figures, and the grid step
 * limits.
 */
#include "qsldesigner/QslProject.h"

#include <QBuffer>

#include <algorithm>

// Only kinds 1, 2 and 3 are accepted.
bool IsValidProjectKind(int32_t kind) { return kind >= 1 && kind <= 3; }

QString FigureTypeName(uint8_t type) {
  switch (type) {
    case 1: return QStringLiteral("Line");
    case 2: return QStringLiteral("Square");
    case 3: return QStringLiteral("Round Rect");
    case 4: return QStringLiteral("Label");
    case 5: return QStringLiteral("Group Field");
    case 6: return QStringLiteral("Group");
    default: return QStringLiteral("None");
  }
}

// Decoded once and cached. Empty or undecodable bytes cache a null image, so decoding is not tried
// again.
const QImage& TPicture::Image() const {
  if (!decoded_) {
    QImage image;
    if (!bmp_.isEmpty()) image.loadFromData(bmp_, "BMP");
    decoded_ = std::make_shared<const QImage>(std::move(image));
  }
  return *decoded_;
}

TPicture TPicture::FromImage(const QImage& image) {
  if (image.isNull()) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The image is converted to 24-bit RGB before being stored as BMP. A null image gives an empty
  // picture.
  image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP");
  return TPicture(bytes);
}

TQslProject NewProject(TProjectKind kind, const TProjectDefaults& defaults) {
  TQslProject p;
  p.Kind = kind;
  p.DateFormat = std::clamp(defaults.DateFormat, 0, 2);
  p.QSOCountOnQSL = std::clamp(defaults.QSOCountOnQSL, 1, 10);
  p.QSOCountOnPaper = std::clamp(defaults.QSOCountOnPaper, 1, 100);
  p.PointsBetweenQSO = std::max(0, defaults.PointsBetweenQSO);
  // A log page holds one contact per row, whatever the defaults say.
  if (kind == TProjectKind::Log) p.QSOCountOnQSL = 1;
  return p;
}

TFigureObj NewFigure(TFigureType type, int x, int y, int lineWidth, int lineStyle, int transparent) {
  TFigureObj f;
  f.Type = static_cast<uint8_t>(type);
  f.LineWidth = std::clamp(lineWidth, 1, 9);
  f.LineStyle = static_cast<uint8_t>(std::clamp(lineStyle, 0, 4));
  f.Transparent = transparent;
  f.XBegin = f.XEnd = x;
  f.YBegin = f.YEnd = y;
  // A Label starts 5 by 5 pixels; every other type starts as a single point at (x, y).
  if (type == TFigureType::Label) {
    f.XEnd = x + 5;
    f.YEnd = y + 5;
  }
  f.Selected = 1;
  return f;
}

int GridStepMinimum(TGridUnit unit) { return unit == TGridUnit::Pixels ? 2 : 1; }

// Pixel steps stay within 2..10 and other units within 1..10.
int ClampGridStep(int step, TGridUnit unit) { return std::clamp(step, GridStepMinimum(unit), 10); }
