#pragma once
// Printing pages of cards onto a paged device (a printer, or a PDF file with no printer
// at all). The design's page lies at its real size from the paper's corner, whatever
// paper the device has: a card on A4 is printed card-sized in the corner, a label sheet
// keeps its layout. Each page is drawn at scale 1 into a picture of the part of the page
// that lies in the printable area (the left and top strips as offsets), and the picture
// is played back at the device's pixels per design pixel, so every figure keeps its
// place and its proportions on the sheet.
#include "qsldesigner/CardPages.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>

class QPagedPaintDevice;
class QPaintDevice;
class QPicture;

// The sheet in device pixels: the whole paper, and the printable area within it; and the
// paper's size in millimetres. Without that size the paper is taken to be the design's
// page (the PDF of the design's own size).
struct TSheetGeometry {
  QRectF paper;
  QRectF printable;
  QSizeF paperMm;
};

// The unprintable strips of a page in design pixels (left, top, right, bottom): the parts
// of the design's page that lie outside the printable area.
struct TDesignStrips {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// How the design's page lies on the sheet.
struct TSheetPlacement {
  double kx = 1, ky = 1;  // device pixels per design pixel
  TDesignStrips strips;
  QSize picture;          // the page less the strips, in design pixels (at least 1 x 1)
};
TSheetPlacement PlaceOnSheet(const TSheetGeometry& sheet, const TQslProject& project, const TScreenRes& res);
TDesignStrips SheetStrips(const TSheetGeometry& sheet, const TQslProject& project, const TScreenRes& res);

// The painter scale that stretches `picture` by `stretch` device pixels per picture pixel
// on `device` (a picture plays back scaled by the device's resolution over its own).
double PictureStretchX(const QPicture& picture, const QPaintDevice& device, double stretch);
double PictureStretchY(const QPicture& picture, const QPaintDevice& device, double stretch);

// Prints `count` pages as one job, a new sheet between them: `draw` draws page i (from 0)
// at scale 1 with the render parameters of the placement (offsets and surface).
using TDrawSheetPage = std::function<void(QPainter& painter, int page, const TRenderParams& params)>;
bool PrintDesignPages(QPagedPaintDevice& device, const TSheetGeometry& sheet, const TQslProject& project,
                      const TScreenRes& res, int count, const TDrawSheetPage& draw, QString* error = nullptr);

// Prints pages `from` to `to` (from 0, both included) as one job, a new sheet between
// pages. False with *error when the device cannot be painted on.
bool PrintCardPages(QPagedPaintDevice& device, const TSheetGeometry& sheet, const TCardPages& pages, int from, int to,
                    const TSubstSettings& subst, QString* error = nullptr);

// A PDF file of the design's page size with no unprintable edges.
bool PrintCardPagesToPdf(const QString& path, const TCardPages& pages, int from, int to, const TSubstSettings& subst,
                         QString* error = nullptr);
