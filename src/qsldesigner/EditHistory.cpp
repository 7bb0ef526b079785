#include "qsldesigner/EditHistory.h"

#include <algorithm>

void TEditHistory::Reset(TFigureArray figures) {
  for (TFigureArray& l : lists_) l.clear();
  lists_[0] = std::move(figures);
  pos_ = top_ = 0;
}

void TEditHistory::Push() {
  if (pos_ < kStates - 1) {
    ++pos_;
  } else {
    std::rotate(lists_.begin(), lists_.begin() + 1, lists_.end());
  }
  top_ = pos_;
  // Pictures are shared read-only byte arrays, so a copy of the list is a deep copy.
  lists_[pos_] = lists_[pos_ - 1];
}

bool TEditHistory::Undo() {
  if (!CanUndo()) return false;
  --pos_;
  return true;
}

bool TEditHistory::Redo() {
  if (!CanRedo()) return false;
  ++pos_;
  return true;
}
