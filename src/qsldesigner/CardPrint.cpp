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

TDesignStrips SheetStrips(const TSheetGeometry& sheet, const TQslProject& project, const TScreenRes& res) {
  const QRectF& paper = sheet.paper;
  const QRectF& printable = sheet.printable;
  const double pageW = std::max(1, MmToDesignX(project.Page.PageWidth, res));
  const double pageH = std::max(1, MmToDesignY(project.Page.PageHeight, res));
  // Device pixels per design pixel across the whole sheet.
  const double kx = paper.width() / pageW, ky = paper.height() / pageH;
  if (!(kx > 0) || !(ky > 0)) return {};
  const double rightStrip = paper.width() - printable.left() - printable.width();
  const double bottomStrip = paper.height() - printable.top() - printable.height();
  return {static_cast<int>(std::lround(printable.left() / kx)), static_cast<int>(std::lround(printable.top() / ky)),
          static_cast<int>(std::lround(rightStrip / kx)), static_cast<int>(std::lround(bottomStrip / ky))};
}

bool PrintCardPages(QPagedPaintDevice& device, const TSheetGeometry& sheet, const TCardPages& pages, int from, int to,
                    const TSubstSettings& subst, QString* error) {
  const TQslProject& project = *pages.project;
  const TDesignStrips s = SheetStrips(sheet, project, pages.res);
  const int w = std::max(1, MmToDesignX(project.Page.PageWidth, pages.res) - s.left - s.right);
  const int h = std::max(1, MmToDesignY(project.Page.PageHeight, pages.res) - s.top - s.bottom);
  const int last = pages.PageCount() - 1;
  from = std::max(0, from);
  to = std::min(to, last);
  QPainter painter;
  if (!painter.begin(&device)) {
    if (error) *error = QStringLiteral("Can not start printing");
    return false;
  }
  TRenderParams rp;
  rp.ox = s.left;
  rp.oy = s.top;
  rp.surface = QSize(w, h);
  rp.subst = subst;
  for (int page = from; page <= to; ++page) {
    if (page > from) device.newPage();
    QPicture picture;
    {
      QPainter pp(&picture);
      pp.fillRect(QRect(0, 0, w, h), Qt::white);
      pages.DrawPage(pp, page, rp);
    }
    picture.setBoundingRect(QRect(0, 0, w, h));
    painter.save();
    // The painter's origin is the printable area's corner. A picture plays back scaled by
    // the device's resolution over its own, which the stretch takes back out.
    painter.scale(PictureStretchX(picture, device, sheet.printable.width() / w),
                  PictureStretchY(picture, device, sheet.printable.height() / h));
    painter.drawPicture(0, 0, picture);
    painter.restore();
  }
  return painter.end();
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
  if (!PrintCardPages(pdf, {paper, paper}, pages, from, to, subst, error)) {
    if (error) *error = QStringLiteral("cannot write ") + path;
    return false;
  }
  return true;
}
