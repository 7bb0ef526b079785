#include "qsldesigner/CardPrint.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>

#include <algorithm>
#include <cmath>

double PictureStretchX(const QPicture& picture, const QPaintDevice& device, double stretch) {
  return device.logicalDpiX() > 0 ? stretch * picture.logicalDpiX() / device.logicalDpiX() : stretch;
}
double PictureStretchY(const QPicture& picture, const QPaintDevice& device, double stretch) {
  return device.logicalDpiY() > 0 ? stretch * picture.logicalDpiY() / device.logicalDpiY() : stretch;
}

TSheetPlacement PlaceOnSheet(const TSheetGeometry& sheet, const TQslProject& project, const TScreenRes& res) {
  const QRectF& paper = sheet.paper;
  const QRectF& printable = sheet.printable;
  const int pageW = std::max(1, MmToDesignX(project.Page.PageWidth, res));
  const int pageH = std::max(1, MmToDesignY(project.Page.PageHeight, res));
  TSheetPlacement out;
  out.picture = QSize(pageW, pageH);
  // Device pixels per design pixel: the design's page at its size in millimetres on the
  // paper, or spread over the paper when the paper is that page.
  double kx = paper.width() / pageW, ky = paper.height() / pageH;
  if (sheet.paperMm.width() > 0 && sheet.paperMm.height() > 0 && project.Page.PageWidth > 0 &&
      project.Page.PageHeight > 0) {
    kx = paper.width() / sheet.paperMm.width() * project.Page.PageWidth / pageW;
    ky = paper.height() / sheet.paperMm.height() * project.Page.PageHeight / pageH;
  }
  if (!(kx > 0) || !(ky > 0) || !std::isfinite(kx) || !std::isfinite(ky)) return out;
  out.kx = kx;
  out.ky = ky;
  // The printable area in design pixels from the paper's corner, cut to the page.
  auto clampTo = [](double v, int hi) { return static_cast<int>(std::clamp<double>(std::lround(v), 0, hi)); };
  const int left = clampTo(printable.left() / kx, pageW), top = clampTo(printable.top() / ky, pageH);
  const int right = std::max(left, clampTo(printable.right() / kx, pageW));
  const int bottom = std::max(top, clampTo(printable.bottom() / ky, pageH));
  out.strips = {left, top, pageW - right, pageH - bottom};
  out.picture = QSize(std::max(1, right - left), std::max(1, bottom - top));
  return out;
}

TDesignStrips SheetStrips(const TSheetGeometry& sheet, const TQslProject& project, const TScreenRes& res) {
  return PlaceOnSheet(sheet, project, res).strips;
}

bool PrintDesignPages(QPagedPaintDevice& device, const TSheetGeometry& sheet, const TQslProject& project,
                      const TScreenRes& res, int count, const TDrawSheetPage& draw, QString* error) {
  const TSheetPlacement place = PlaceOnSheet(sheet, project, res);
  const int w = place.picture.width(), h = place.picture.height();
  QPainter painter;
  if (!painter.begin(&device)) {
    if (error) *error = QStringLiteral("Can not start printing");
    return false;
  }
  TRenderParams rp;
  rp.ox = place.strips.left;
  rp.oy = place.strips.top;
  rp.surface = QSize(w, h);
  for (int page = 0; page < count; ++page) {
    if (page > 0) device.newPage();
    QPicture picture;
    {
      QPainter pp(&picture);
      pp.fillRect(QRect(0, 0, w, h), Qt::white);
      draw(pp, page, rp);
    }
    picture.setBoundingRect(QRect(0, 0, w, h));
    painter.save();
    // The painter's origin is the printable area's corner, where the picture's corner
    // lies. A picture plays back scaled by the device's resolution over its own, which
    // the stretch takes back out.
    painter.scale(PictureStretchX(picture, device, place.kx), PictureStretchY(picture, device, place.ky));
    painter.drawPicture(0, 0, picture);
    painter.restore();
  }
  return painter.end();
}

bool PrintCardPages(QPagedPaintDevice& device, const TSheetGeometry& sheet, const TCardPages& pages, int from, int to,
                    const TSubstSettings& subst, QString* error) {
  from = std::max(0, from);
  to = std::min(to, pages.PageCount() - 1);
  return PrintDesignPages(
      device, sheet, *pages.project, pages.res, std::max(0, to - from + 1),
      [&](QPainter& painter, int i, const TRenderParams& params) {
        TRenderParams rp = params;
        rp.subst = subst;
        pages.DrawPage(painter, from + i, rp);
      },
      error);
}

bool PrintCardPagesToPdf(const QString& path, const TCardPages& pages, int from, int to, const TSubstSettings& subst,
                         QString* error) {
  const TQslProject& project = *pages.project;
  QPdfWriter pdf(path);
  pdf.setResolution(300);
  pdf.setPageSize(QPageSize(QSizeF(project.Page.PageWidth, project.Page.PageHeight), QPageSize::Millimeter, QString(),
                            QPageSize::ExactMatch));
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  const QRectF paper(QPointF(0, 0), QSizeF(pdf.width(), pdf.height()));
  if (!PrintCardPages(pdf, {paper, paper, {}}, pages, from, to, subst, error)) {
    if (error) *error = QStringLiteral("cannot write ") + path;
    return false;
  }
  return true;
}
