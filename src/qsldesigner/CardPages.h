#pragma once
// Dividing cards into pages by the design's kind, and drawing one page:
//  - QSL card: one card per page;
//  - Labels: the sheet's positions column by column (all rows of the first column, then
//    the next), the first `skipLabels` positions of page 0 left empty;
//  - Log: the fixed figures once, with the values of the page's first contact (so that a
//    heading such as "Station log [OPERATOR]" names the station), then one row of group
//    fields per card.
#include "qsldesigner/QslGeometry.h"
#include "qsldesigner/QslProject.h"
#include "qsldesigner/QslRenderer.h"
#include "qsldesigner/QsoRect.h"

#include <vector>

class QPainter;

struct TCardPages {
  const TQslProject* project = nullptr;
  const std::vector<TQSORect>* cards = nullptr;
  int skipLabels = 0;  // Labels only; kept within one sheet
  TScreenRes res;

  int CardCount() const { return cards ? static_cast<int>(cards->size()) : 0; }
  // Places on one page: labels on a sheet, rows on a log page, 1 for a card.
  int PlacesPerPage() const;
  int Skip() const;
  // 0 when there are no cards.
  int PageCount() const;
  // The card at place `place` of page `page`, or -1 for an empty place.
  int CardAt(int page, int place) const;
  // The label sheet position of place `place`: column and row.
  QPoint LabelCell(int place) const;

  // Draws page `page` (from 0). `base` carries the scales, offsets, surface size and
  // substitution settings; its card is ignored, and the page number and count go into
  // [PAGENUM] and [PAGES].
  void DrawPage(QPainter& painter, int page, const TRenderParams& base) const;
};

// One line per card in page order, as `tovak-cli qsl cards` prints them.
struct TCardPlace {
  int page = 0;
  int place = 0;
  int card = 0;
};
std::vector<TCardPlace> CardPlacesInPageOrder(const TCardPages& pages);
