#pragma once
// Units of the designer: millimetres on paper, design pixels on the screen.
//
// A design pixel is one screen pixel at page scale 1, at the screen's logical resolution
// read once (ppiX, ppiY). The designs count 25.412 millimetres to the inch, and every
// stored design depends on that figure, so it stays.
#include "qsldesigner/QslProject.h"

#include <QRect>

inline constexpr double kMmPerInch = 25.412;

struct TScreenRes {
  int ppiX = 96;
  int ppiY = 96;
};

// Millimetres to design pixels (page scale 1).
int MmToDesignX(double mm, const TScreenRes& res);
int MmToDesignY(double mm, const TScreenRes& res);
// Millimetres to screen pixels at page scale `scale`.
int MmToScreenX(double mm, const TScreenRes& res, double scale);
int MmToScreenY(double mm, const TScreenRes& res, double scale);
// Screen pixels at page scale `scale` to millimetres (the status bar's position).
double ScreenToMmX(double pixels, const TScreenRes& res, double scale);
double ScreenToMmY(double pixels, const TScreenRes& res, double scale);

// The grid step in design pixels: the step itself for pixels, the step in millimetres
// converted at `scale` otherwise; never below 1.
int GridStepPixelsX(int step, TGridUnit unit, const TScreenRes& res, double scale);
int GridStepPixelsY(int step, TGridUnit unit, const TScreenRes& res, double scale);
// round(v / step) * step with "Use grid", v unchanged without.
int Snap(int v, int step, bool useGrid);

// The page at `scale` in screen pixels, and the printable frame drawn in the designer: the
// page margins for cards and log pages, the first label for label sheets.
QSize PageSizePixels(const TQslProject& p, const TScreenRes& res, double scale);
QRect PrintableFrame(const TQslProject& p, const TScreenRes& res, double scale);
// The origin of label position (column, row) in design pixels (no page scale).
QPoint LabelOffset(const TLabelSheet& s, int column, int row, const TScreenRes& res);
