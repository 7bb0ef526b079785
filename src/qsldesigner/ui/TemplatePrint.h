#pragma once
// "Print template": the design drawn once, without a card, onto a printer page so that
// every figure keeps its place on the physical sheet whatever the printer's unprintable
// edges.
#include "qsldesigner/CardPrint.h"
#include "qsldesigner/Placeholders.h"
#include "qsldesigner/QslGeometry.h"
#include "qsldesigner/QslProject.h"

class QPrinter;

// The printer's sheet as it is now (asked again at every print).
TSheetGeometry PrinterSheet(const QPrinter& printer);
TDesignStrips PrinterStrips(const QPrinter& printer, const TQslProject& project, const TScreenRes& res);

// Draws the design at scale 1 into a picture the size of the page less the strips (filled
// white, the left and top strips as offsets) and stretches it over the printable area.
bool PrintTemplate(QPrinter& printer, const TQslProject& project, const TScreenRes& res, const TSubstSettings& subst);
