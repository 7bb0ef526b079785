/*
 * Draws a whole design once onto a surface of its own: an RGB image of the page in design pixels,
 * or one PDF page of the same size. Both call RenderFigures in template mode, with no card, at
 * scale 1 and no offset. The image path first checks the pixel budget with PageImageFits.
 */
#include "qsldesigner/TvxPageImage.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace {
// At least 1x1, so a zero or negative page still gives a usable surface.
QSize DesignPage(const TQslProject& p, const TScreenRes& res) {
  return {std::max(1, MmToDesignX(p.Page.PageWidth, res)), std::max(1, MmToDesignY(p.Page.PageHeight, res))};
}
}  // namespace

bool PageImageFits(const TQslProject& project, const TScreenRes& res, QString* error) {
  const QSize page = DesignPage(project, res);
  // The product is taken in 64 bits so a large page cannot overflow int.
  const qint64 pixels = qint64{page.width()} * page.height();
  if (pixels <= kMaxPageImagePixels) return true;
  if (error) {
    // The pixel count grows with the square of the resolution, so a page 4 times the budget fits
    // at half the ppi.
    const double scale = std::sqrt(static_cast<double>(kMaxPageImagePixels) / static_cast<double>(pixels));
    *error = QStringLiteral("page of %1 x %2 pixels is too large for a picture (at most %3 million): at most %4 ppi")
                 .arg(page.width())
                 .arg(page.height())
                 .arg(kMaxPageImagePixels / (1024 * 1024))
                 .arg(static_cast<int>(std::floor(std::min(res.ppiX, res.ppiY) * scale)));
  }
  return false;
}

QImage RenderPageImage(const TQslProject& project, const TScreenRes& res, const TSubstSettings& subst) {
  if (!PageImageFits(project, res, nullptr)) return {};
  QImage img(DesignPage(project, res), QImage::Format_RGB32);
  img.fill(Qt::white);
  // Dots per metre are ppi / 0.0254; 96 ppi gives 3780.
  img.setDotsPerMeterX(static_cast<int>(std::lround(res.ppiX / 0.0254)));
  img.setDotsPerMeterY(static_cast<int>(std::lround(res.ppiY / 0.0254)));
  QPainter painter(&img);
  TRenderParams rp;
  rp.surface = img.size();
  rp.subst = subst;
  RenderFigures(painter, project, rp);
  return img;
}

bool RenderPagePdf(const TQslProject& project, const TScreenRes& res, const TSubstSettings& subst,
                   const QString& path, QString* error) {
  const QSize page = DesignPage(project, res);
  QPdfWriter pdf(path);
  pdf.setResolution(res.ppiX);
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  // The page is the design's size in design pixels at the screen resolution, so one design
  // pixel is one PDF device pixel.
  pdf.setPageSize(QPageSize(QSizeF(page.width() * 72.0 / res.ppiX, page.height() * 72.0 / res.ppiY),
                            QPageSize::Point, QString(), QPageSize::ExactMatch));
  QPainter painter;
  if (!painter.begin(&pdf)) {
    if (error) *error = QStringLiteral("cannot write ") + path;
    return false;
  }
  TRenderParams rp;
  // The PDF device uses ppiX on both axes, so y is stretched by ppiX/ppiY: 96x48 ppi gives sy 2.
  rp.sy = static_cast<double>(res.ppiX) / res.ppiY;  // the PDF device is square
  rp.surface = page;
  rp.subst = subst;
  RenderFigures(painter, project, rp);
  // end() reports whether the PDF was finished; in that case no error text is set.
  return painter.end();
}
