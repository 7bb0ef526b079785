/*
 * Converts between millimetres and pixels using the screen's ppi and kMmPerInch, rounding to the
 * nearest integer. The grid steps, snapping, page size, printable frame and label origins are
 * derived from a project's millimetre values through these conversions.
 */
#include "qsldesigner/QslGeometry.h"

#include <algorithm>
#include <cmath>

namespace {
int RoundInt(double v) { return static_cast<int>(std::lround(v)); }
}  // namespace

// At 96 ppi, 10 mm gives 96 * 10 / 25.412 = 37.78, which rounds to 38 pixels.
int MmToDesignX(double mm, const TScreenRes& res) { return RoundInt(res.ppiX * mm / kMmPerInch); }
int MmToDesignY(double mm, const TScreenRes& res) { return RoundInt(res.ppiY * mm / kMmPerInch); }
int MmToScreenX(double mm, const TScreenRes& res, double scale) { return RoundInt(res.ppiX * mm / kMmPerInch * scale); }
int MmToScreenY(double mm, const TScreenRes& res, double scale) { return RoundInt(res.ppiY * mm / kMmPerInch * scale); }

double ScreenToMmX(double pixels, const TScreenRes& res, double scale) {
  // A resolution or scale of zero or less gives 0 instead of a division by zero.
  if (res.ppiX <= 0 || scale <= 0) return 0;
  return pixels * kMmPerInch / res.ppiX / scale;
}
double ScreenToMmY(double pixels, const TScreenRes& res, double scale) {
  if (res.ppiY <= 0 || scale <= 0) return 0;
  return pixels * kMmPerInch / res.ppiY / scale;
}

// The floor of 1 keeps Snap from getting a zero step. For example, 1 mm at 96 ppi and scale 1
// gives 3.78, which rounds to 4.
int GridStepPixelsX(int step, TGridUnit unit, const TScreenRes& res, double scale) {
  const int px = unit == TGridUnit::Pixels ? step : MmToScreenX(step, res, scale);
  return std::max(1, px);
}
int GridStepPixelsY(int step, TGridUnit unit, const TScreenRes& res, double scale) {
  const int px = unit == TGridUnit::Pixels ? step : MmToScreenY(step, res, scale);
  return std::max(1, px);
}

// With step 5, 7 gives 5 and 8 gives 10. Halves round away from zero, so 15 with step 10 gives 20.
int Snap(int v, int step, bool useGrid) {
  if (!useGrid || step <= 0) return v;
  return RoundInt(static_cast<double>(v) / step) * step;
}

QSize PageSizePixels(const TQslProject& p, const TScreenRes& res, double scale) {
  return {MmToScreenX(p.Page.PageWidth, res, scale), MmToScreenY(p.Page.PageHeight, res, scale)};
}

// For label sheets the frame is the first label, placed by its margins and size. For other kinds
// it is the page minus its margins. Each corner is converted and rounded on its own.
QRect PrintableFrame(const TQslProject& p, const TScreenRes& res, double scale) {
  if (p.Kind == TProjectKind::Labels) {
    const TLabelSheet& s = p.Labels;
    const int l = MmToScreenX(s.LabelLeftMargin, res, scale), t = MmToScreenY(s.LabelTopMargin, res, scale);
    const int r = MmToScreenX(s.LabelLeftMargin + s.LabelWidth, res, scale);
    const int b = MmToScreenY(s.LabelTopMargin + s.LabelHeight, res, scale);
    return QRect(QPoint(l, t), QPoint(r, b));
  }
  const TPageSetup& g = p.Page;
  return QRect(QPoint(MmToScreenX(g.LeftMargin, res, scale), MmToScreenY(g.TopMargin, res, scale)),
               QPoint(MmToScreenX(g.PageWidth - g.RightMargin, res, scale),
                      MmToScreenY(g.PageHeight - g.BottomMargin, res, scale)));
}

// The millimetre offset is converted as a whole, so rounding does not build up from one column to
// the next.
QPoint LabelOffset(const TLabelSheet& s, int column, int row, const TScreenRes& res) {
  return {MmToDesignX(column * s.HorizStep, res), MmToDesignY(row * s.VertStep, res)};
}
