#pragma once
// The designer's edit history: the current figure list and up to four earlier states.
//
// Push() before an edit copies the current list to a new position (dropping any states
// Redo could still reach); with all five places in use the oldest state is lost. Undo
// and Redo move the position within the kept states.
#include "qsldesigner/QslProject.h"

#include <array>

class TEditHistory {
 public:
  static constexpr int kStates = 5;

  // A single state holding `figures` (loading or starting a project).
  void Reset(TFigureArray figures = {});
  // Copies the current list to a new state, which becomes current; the edit then works on it.
  void Push();
  bool CanUndo() const { return pos_ > 0; }
  bool CanRedo() const { return pos_ < top_; }
  bool Undo();
  bool Redo();

  TFigureArray& Current() { return lists_[pos_]; }
  const TFigureArray& Current() const { return lists_[pos_]; }
  int Position() const { return pos_; }
  int Top() const { return top_; }

 private:
  std::array<TFigureArray, kStates> lists_;
  int pos_ = 0;
  int top_ = 0;
};
