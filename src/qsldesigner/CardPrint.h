#pragma once
// Printing pages of cards onto a paged device (a printer, or a PDF file with no printer
// at all): each page is drawn at scale 1 into a picture the size of the page less the
// unprintable strips, with the left and top strips as offsets, and the picture is
// stretched over the printable area, so every figure keeps its place on the sheet.
#include "qsldesigner/CardPages.h"

#include <QRectF>
#include <QString>

class QPagedPaintDevice;
class QPaintDevice;
class QPicture;

// The sheet in device pixels: the whole paper, and the printable area within it.
struct TSheetGeometry {
  QRectF paper;
  QRectF printable;
};

// The unprintable strips of a page in design pixels (left, top, right, bottom).
struct TDesignStrips {
  int left = 0, top = 0, right = 0, bottom = 0;
};
TDesignStrips SheetStrips(const TSheetGeometry& sheet, const TQslProject& project, const TScreenRes& res);

// The painter scale that stretches `picture` by `stretch` device pixels per picture pixel
// on `device` (a picture plays back scaled by the device's resolution over its own).
double PictureStretchX(const QPicture& picture, const QPaintDevice& device, double stretch);
double PictureStretchY(const QPicture& picture, const QPaintDevice& device, double stretch);

// Prints pages `from` to `to` (from 0, both included) as one job, a new sheet between
// pages. False with *error when the device cannot be painted on.
bool PrintCardPages(QPagedPaintDevice& device, const TSheetGeometry& sheet, const TCardPages& pages, int from, int to,
                    const TSubstSettings& subst, QString* error = nullptr);

// A PDF file of the design's page size with no unprintable edges.
bool PrintCardPagesToPdf(const QString& path, const TCardPages& pages, int from, int to, const TSubstSettings& subst,
                         QString* error = nullptr);
