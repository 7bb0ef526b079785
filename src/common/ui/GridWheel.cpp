/*
 * Installs an event filter on a grid's viewport that turns wheel movement into whole-row scrolls.
 * The filter object is parented to the grid. It adds up angle deltas and moves the vertical bar
 * one step per full notch. While the active callback returns false, wheel events pass on
 * untouched.
 */
#include "common/ui/GridWheel.h"

#include <QAbstractItemView>
#include <QScrollBar>
#include <QWheelEvent>

namespace {
class TOneRowWheel : public QObject {
 public:
  TOneRowWheel(QAbstractItemView* grid, std::function<bool()> active)
      : QObject(grid), grid_(grid), active_(std::move(active)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // An empty active function counts as always active.
    if (event->type() != QEvent::Wheel || (active_ && !active_())) return QObject::eventFilter(watched, event);
    auto* wheel = static_cast<QWheelEvent*>(event);
    // Whole notches only (a notch is 120); touch pads send smaller steps that add up.
    pending_ += wheel->angleDelta().y();
    const int notches = pending_ / 120;
    // The remainder is kept, so two touch-pad steps of 60 make one notch.
    pending_ -= notches * 120;
    if (notches != 0) {
      // Per-item scrolling moves the bar one step per row.
      grid_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
      QScrollBar* bar = grid_->verticalScrollBar();
      // Turning the wheel towards the user gives a negative delta, so subtracting raises the bar
      // value and scrolls down.
      bar->setValue(bar->value() - notches);
    }
    // The event is consumed even when no whole notch has built up, so a partial step never scrolls
    // the grid by pixels.
    event->accept();
    return true;
  }

 private:
  QAbstractItemView* grid_;
  std::function<bool()> active_;
  int pending_ = 0;
};
}  // namespace

void InstallOneRowWheel(QAbstractItemView* grid, std::function<bool()> active) {
  grid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  grid->viewport()->installEventFilter(new TOneRowWheel(grid, std::move(active)));
}
