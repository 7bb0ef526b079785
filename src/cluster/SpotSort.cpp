#include "cluster/SpotSort.h"

#include <algorithm>
#include <tuple>

namespace {

int Compare(double a, double b) { return a < b ? -1 : a > b ? 1 : 0; }

int CompareRows(const TSpotRow& a, const TSpotRow& b, TSpotSortKey key) {
  int c = 0;
  switch (key) {
    case TSpotSortKey::Reception:
      c = Compare(a.DateOfGet, b.DateOfGet);
      if (c == 0) c = Compare(a.TimeOfGet, b.TimeOfGet);
      break;
    case TSpotSortKey::DXCall: c = a.DXCall.compare(b.DXCall, Qt::CaseInsensitive); break;
    case TSpotSortKey::Freq: c = Compare(a.Freq, b.Freq); break;
    case TSpotSortKey::SpoterCall: c = a.SpoterCall.compare(b.SpoterCall, Qt::CaseInsensitive); break;
    case TSpotSortKey::Info: c = a.Info.compare(b.Info, Qt::CaseInsensitive); break;
  }
  if (c == 0) c = Compare(a.DateSpot, b.DateSpot);
  if (c == 0) c = Compare(a.TimeSpot, b.TimeSpot);
  return c;
}

}  // namespace

void SortSpotRows(std::vector<TSpotRow>& rows, TSpotSortKey key, bool ascending) {
  std::stable_sort(rows.begin(), rows.end(), [key, ascending](const TSpotRow& a, const TSpotRow& b) {
    const int c = CompareRows(a, b, key);
    return ascending ? c < 0 : c > 0;
  });
}
