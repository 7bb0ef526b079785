#pragma once
// A whole design drawn once in template mode onto a page of its own: a picture at a
// screen resolution, or a PDF page (tovak-cli, the benchmark).
#include "qsldesigner/QslGeometry.h"
#include "qsldesigner/QslRenderer.h"

#include <QImage>
#include <QString>

// The most pixels a page picture may have: 64 million (256 MB), an A0 page at about 230 ppi.
inline constexpr qint64 kMaxPageImagePixels = 64LL * 1024 * 1024;
// Whether the page fits in a picture at `res` (kMaxPageImagePixels); false with *error
// saying the size and the highest resolution that fits.
bool PageImageFits(const TQslProject& project, const TScreenRes& res, QString* error);
// The page in design pixels, filled white, with the figures drawn at scale 1. The image
// carries `res` as its resolution, so that font sizes in points come out as on that screen.
// A null image when the page does not fit (PageImageFits).
QImage RenderPageImage(const TQslProject& project, const TScreenRes& res, const TSubstSettings& subst);
// The same onto one PDF page of the design's paper size. False when it cannot be written.
bool RenderPagePdf(const TQslProject& project, const TScreenRes& res, const TSubstSettings& subst,
                   const QString& path, QString* error = nullptr);
