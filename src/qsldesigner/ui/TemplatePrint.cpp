#include "qsldesigner/ui/TemplatePrint.h"

#include "qsldesigner/QslRenderer.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

TSheetGeometry PrinterSheet(const QPrinter& printer) {
  return {printer.paperRect(QPrinter::DevicePixel), printer.pageRect(QPrinter::DevicePixel),
          printer.paperRect(QPrinter::Millimeter).size()};
}

TDesignStrips PrinterStrips(const QPrinter& printer, const TQslProject& project, const TScreenRes& res) {
  return SheetStrips(PrinterSheet(printer), project, res);
}

void SetPrinterPaperOfDesign(QPrinter& printer, const TQslProject& project) {
  const double w = project.Page.PageWidth, h = project.Page.PageHeight;
  if (!(w > 0) || !(h > 0)) return;
  // A page size is named upright; the orientation turns it. A size within a millimetre
  // of a named paper takes that paper's name, as the printer's own list has it.
  const QPageSize size(QSizeF(std::min(w, h), std::max(w, h)), QPageSize::Millimeter, QString(),
                       QPageSize::FuzzyMatch);
  printer.setPageSize(size);
  printer.setPageOrientation(w > h ? QPageLayout::Landscape : QPageLayout::Portrait);
}

bool PrintTemplate(QPrinter& printer, const TQslProject& project, const TScreenRes& res, const TSubstSettings& subst) {
  return PrintDesignPages(printer, PrinterSheet(printer), project, res, 1,
                          [&](QPainter& painter, int, const TRenderParams& params) {
                            TRenderParams rp = params;
                            rp.subst = subst;
                            RenderFigures(painter, project, rp);
                          });
}
