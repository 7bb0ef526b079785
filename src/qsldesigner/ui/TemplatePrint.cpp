#include "qsldesigner/ui/TemplatePrint.h"

#include "qsldesigner/QslRenderer.h"

#include <QPainter>
#include <QPicture>
#include <QPrinter>

#include <cmath>

TDesignStrips PrinterStrips(const QPrinter& printer, const TQslProject& project, const TScreenRes& res) {
  const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
  const QRectF printable = printer.pageRect(QPrinter::DevicePixel);
  const double pageW = std::max(1, MmToDesignX(project.Page.PageWidth, res));
  const double pageH = std::max(1, MmToDesignY(project.Page.PageHeight, res));
  // Device pixels per design pixel across the whole sheet.
  const double kx = paper.width() / pageW, ky = paper.height() / pageH;
  if (kx <= 0 || ky <= 0) return {};
  const double rightStrip = paper.width() - printable.left() - printable.width();
  const double bottomStrip = paper.height() - printable.top() - printable.height();
  return {static_cast<int>(std::lround(printable.left() / kx)), static_cast<int>(std::lround(printable.top() / ky)),
          static_cast<int>(std::lround(rightStrip / kx)), static_cast<int>(std::lround(bottomStrip / ky))};
}

bool PrintTemplate(QPrinter& printer, const TQslProject& project, const TScreenRes& res, const TSubstSettings& subst) {
  const TDesignStrips s = PrinterStrips(printer, project, res);
  const int w = std::max(1, MmToDesignX(project.Page.PageWidth, res) - s.left - s.right);
  const int h = std::max(1, MmToDesignY(project.Page.PageHeight, res) - s.top - s.bottom);
  QPicture picture;
  {
    QPainter pp(&picture);
    pp.fillRect(QRect(0, 0, w, h), Qt::white);
    TRenderParams rp;
    rp.ox = s.left;
    rp.oy = s.top;
    rp.surface = QSize(w, h);
    rp.subst = subst;
    RenderFigures(pp, project, rp);
  }
  picture.setBoundingRect(QRect(0, 0, w, h));
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  // The painter's origin is the printable area's corner.
  const QRectF printable = printer.pageRect(QPrinter::DevicePixel);
  painter.scale(printable.width() / w, printable.height() / h);
  painter.drawPicture(0, 0, picture);
  return painter.end();
}
