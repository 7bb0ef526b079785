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
  // Each card's keys are looked up once; the sort compares them and moves indexes.
  struct TKeys {
    QStringView first, second;
  };
  std::vector<TKeys> keys(cards.size());
  for (size_t i = 0; i < cards.size(); ++i)
    keys[i] = {cards[i].Slot(first), second < 0 ? QStringView() : cards[i].Slot(second)};
  std::vector<int> order(cards.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const TKeys& ka = keys[static_cast<size_t>(a)];
    const TKeys& kb = keys[static_cast<size_t>(b)];
    const int c = ka.first.compare(kb.first);
    if (c != 0 || second < 0) return c < 0;
    return ka.second.compare(kb.second) < 0;
  });
  // Puts the cards in that order in place, one cycle of the permutation at a time (a swap
  // of two cards exchanges their text and value lists, not the characters).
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
