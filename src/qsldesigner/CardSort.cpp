#include "qsldesigner/CardSort.h"

#include <algorithm>
#include <numeric>

void SortCards(std::vector<TQSORect>& cards, int option) {
  if (option < csCountryPrefix || option > csCall || cards.size() < 2) return;
  const int call = CardFieldSlot(QStringLiteral("CALL"));
  const int prefix = CardFieldSlot(QStringLiteral("PREFIX"));
  int first = call, second = -1;
  if (option == csCountryPrefix) {
    first = prefix;
    second = call;
  } else if (option == csDateQso) {
    first = qsDate + 1;
    second = qsTimeOn + 1;
  }
  // Sorting indexes moves two integers per step instead of two hundred strings.
  std::vector<int> order(cards.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const auto& va = cards[static_cast<size_t>(a)].Values;
    const auto& vb = cards[static_cast<size_t>(b)].Values;
    const int c = QStringView(va[static_cast<size_t>(first)]).compare(vb[static_cast<size_t>(first)]);
    if (c != 0 || second < 0) return c < 0;
    return QStringView(va[static_cast<size_t>(second)]).compare(vb[static_cast<size_t>(second)]) < 0;
  });
  // Puts the cards in that order in place, one cycle of the permutation at a time (a swap
  // of two cards exchanges their strings' pointers only).
  std::vector<char> placed(cards.size(), 0);
  for (size_t start = 0; start < order.size(); ++start) {
    if (placed[start]) continue;
    size_t at = start;
    while (true) {
      placed[at] = 1;
      const size_t from = static_cast<size_t>(order[at]);
      if (from == start) break;
      std::swap(cards[at], cards[from]);
      at = from;
    }
  }
}
