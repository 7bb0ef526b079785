#include "qsldesigner/ui/TemplatePrint.h"

#include "qsldesigner/QslRenderer.h"

#include <QPainter>
#include <QPicture>
#include <QPrinter>

#include <cmath>

TSheetGeometry PrinterSheet(const QPrinter& printer) {
  return {printer.paperRect(QPrinter::DevicePixel), printer.pageRect(QPrinter::DevicePixel)};
}

TDesignStrips PrinterStrips(const QPrinter& printer, const TQslProject& project, const TScreenRes& res) {
  return SheetStrips(PrinterSheet(printer), project, res);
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
  painter.scale(PictureStretchX(picture, printer, printable.width() / w),
                PictureStretchY(picture, printer, printable.height() / h));
  painter.drawPicture(0, 0, picture);
  return painter.end();
}
