#include "keying/CwFeed.h"

#include <algorithm>

namespace {
void Remove(QString& box, int& caret, int count) {
  box.remove(0, count);
  caret = std::max(0, caret - count);
}
}  // namespace

TFeedStep FeedStep(QString& box, int& caret, bool allSent) {
  if (box.isEmpty()) return {};
  if (box.startsWith(QLatin1String("[RX]"))) {
    if (!allSent) return {TFeedAction::WaitRx, {}};
    Remove(box, caret, 4);
    return {TFeedAction::EndTransmission, {}};
  }
  const QChar c = box[0];
  Remove(box, caret, 1);
  if (c == QLatin1Char('<')) return {TFeedAction::SpeedUp, {}};
  if (c == QLatin1Char('>')) return {TFeedAction::SpeedDown, {}};
  return {TFeedAction::Send, c};
}
