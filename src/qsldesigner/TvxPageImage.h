#pragma once
// A whole design drawn once in template mode onto a page of its own: a picture at a
// screen resolution, or a PDF page (tovak-cli, the benchmark).
#include "qsldesigner/QslGeometry.h"
#include "qsldesigner/QslRenderer.h"

#include <QImage>
#include <QString>

// The page in design pixels, filled white, with the figures drawn at scale 1. The image
// carries `res` as its resolution, so that font sizes in points come out as on that screen.
QImage RenderPageImage(const TQslProject& project, const TScreenRes& res, const TSubstSettings& subst);
// The same onto one PDF page of the design's paper size. False when it cannot be written.
bool RenderPagePdf(const TQslProject& project, const TScreenRes& res, const TSubstSettings& subst,
                   const QString& path, QString* error = nullptr);
