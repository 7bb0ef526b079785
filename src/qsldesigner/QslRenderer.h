#pragma once
// Drawing a design onto any QPainter surface (screen, image, PDF, printer).
#include "qsldesigner/Placeholders.h"
#include "qsldesigner/QslGeometry.h"
#include "qsldesigner/QslProject.h"

#include <QColor>
#include <QFont>
#include <QSize>

class QPainter;

struct TRenderParams {
  double fontScale = 1;  // f: font sizes are trunc(FontSize * f) points
  double sx = 1, sy = 1;
  double ox = 0, oy = 0;  // subtracted after scaling
  bool marks = false;     // selection marks (designer)
  bool designer = false;  // the designer draws its own background pass first
  QSize surface;          // the background image is stretched over this size
  const TQSORect* card = nullptr;  // null: template mode
  TSubstSettings subst;
};

// Windows colour value 0x00BBGGRR.
QColor TvColorToQColor(int32_t bgr);
int32_t QColorToTvColor(const QColor& c);
// The figure's font at `scale` (the face name as stored; the font system substitutes an
// installed face for one it lacks).
QFont FigureFont(const TFigureObj& f, double scale);

// Draws the figure list in order (later figures on top).
void RenderFigures(QPainter& painter, const TQslProject& project, const TFigureArray& figures,
                   const TRenderParams& params);
inline void RenderFigures(QPainter& painter, const TQslProject& project, const TRenderParams& params) {
  RenderFigures(painter, project, project.Figures, params);
}

// The designer's page under the figures: white paper, the label grid or the printable
// frame and background image, and the grid points every `gridStepPx` screen pixels.
void DrawDesignerBackground(QPainter& painter, const TQslProject& project, const TScreenRes& res, double scale,
                            bool showGrid, QSize gridStepPx);
