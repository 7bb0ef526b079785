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
  std::vector<TQSORect> sorted;
  sorted.reserve(cards.size());
  for (int i : order) sorted.push_back(std::move(cards[static_cast<size_t>(i)]));
  cards = std::move(sorted);
}
