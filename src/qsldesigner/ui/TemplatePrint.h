#pragma once
// The printer side of printing a design: the printer's sheet, the paper the design asks
// for, and "Print template": the design drawn once, without a card, at its real size on
// the printer's paper.
#include "qsldesigner/CardPrint.h"
#include "qsldesigner/Placeholders.h"
#include "qsldesigner/QslGeometry.h"
#include "qsldesigner/QslProject.h"

class QPrinter;

// The printer's sheet as it is now (asked again at every print), with the paper's size.
TSheetGeometry PrinterSheet(const QPrinter& printer);
TDesignStrips PrinterStrips(const QPrinter& printer, const TQslProject& project, const TScreenRes& res);

// Gives the printer the design's paper (its size and orientation), so that the print
// dialog offers a card-sized page for a card; the user may still choose another paper, on
// which the design keeps its real size.
void SetPrinterPaperOfDesign(QPrinter& printer, const TQslProject& project);

// Draws the design once at its real size from the corner of the printer's paper.
bool PrintTemplate(QPrinter& printer, const TQslProject& project, const TScreenRes& res, const TSubstSettings& subst);
