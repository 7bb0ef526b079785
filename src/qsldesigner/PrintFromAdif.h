#pragma once
// The cards of an ADIF file for a design, in the order they are printed: read with the
// design's contacts per card (one per row on log pages), then sorted.
#include "qsldesigner/AdifCardReader.h"
#include "qsldesigner/QslProject.h"

// `sortOption` is [ADIF] SortOption (CardSort.h), for cards and labels; log pages always
// go by date and time. A reading that stopped at a bad line or
// at the cap still returns its cards, sorted, with the message to show.
TCardReadResult ReadCardsForPrint(const TQslProject& project, const QString& adifPath, int sortOption,
                                  const std::function<void(int contacts)>& progress = {});
