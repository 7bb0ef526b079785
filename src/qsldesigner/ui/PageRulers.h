#pragma once
// The scroll area of the page with a ruler along its top and left edge: millimetre marks
// of the page at its scale, and a mark that follows the mouse.
#include "qsldesigner/QslGeometry.h"

#include <QScrollArea>

class TRuler;

class TPageScrollArea : public QScrollArea {
  Q_OBJECT

 public:
  explicit TPageScrollArea(QWidget* parent = nullptr);
  // The page's resolution and scale, for the millimetre marks.
  void SetScale(const TScreenRes& res, int scale);
  // The mouse position over the page, in page pixels (negative: none).
  void SetMouse(QPoint pagePos);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  TRuler* top_;
  TRuler* left_;
};
