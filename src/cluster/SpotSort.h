#pragma once
// The orders of the cluster table: by one field, then by spot date and time; "Time spot" is
// the order of reception. Every sort command flips the direction.
#include "cluster/SpotData.h"

#include <vector>

enum class TSpotSortKey { Reception, DXCall, Freq, SpoterCall, Info };

void SortSpotRows(std::vector<TSpotRow>& rows, TSpotSortKey key, bool ascending);

// The sort state of a table: starts in reception order, ascending.
struct TSpotOrder {
  TSpotSortKey key = TSpotSortKey::Reception;
  bool ascending = true;
  // A sort command: the new key, and the direction flipped.
  void Command(TSpotSortKey k) {
    key = k;
    ascending = !ascending;
  }
};
