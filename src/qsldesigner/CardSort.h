#pragma once
// The order of the cards on paper ([ADIF] SortOption of the designer's settings).
#include "qsldesigner/QsoRect.h"

#include <vector>

enum TCardSort : int {
  csCountryPrefix = 0,  // prefix value, then call
  csDateQso = 1,        // first contact's date, then its time
  csCall = 2,           // call only
  csNone = 3,           // file order
};

// Sorts ascending, comparing texts code unit by code unit (a text that is the start of
// another comes first). Cards with equal keys keep their reading order. An unknown
// option leaves the order as it is.
void SortCards(std::vector<TQSORect>& cards, int sortOption);
