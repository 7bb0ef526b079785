/*
 * Draws millimetre rulers along the top and left edges of the page's scroll area, in the viewport
 * margins kept free for them. TPageScrollArea owns both TRuler widgets and writes into their
 * public fields: SetScale sets the resolution and scale, SetMouse the cursor position, and
 * scrollContentsBy the scroll offset. Each of these then repaints the rulers. resizeEvent keeps
 * the rulers lined up with the viewport.
 */
#include "qsldesigner/ui/PageRulers.h"

#include <QPainter>
#include <QScrollBar>

namespace {
constexpr int kRulerSize = 20;
}  // namespace

class TRuler : public QWidget {
 public:
  TRuler(bool horizontal, QWidget* parent) : QWidget(parent), horizontal_(horizontal) {}
  TScreenRes res;
  int scale = 1;
  int offset = 0;  // page pixel at the ruler's start
  int mouse = -1;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.setPen(palette().windowText().color());
    const int length = horizontal_ ? width() : height();
    const int ppi = horizontal_ ? res.ppiX : res.ppiY;
    QFont f = font();
    f.setPixelSize(9);
    p.setFont(f);
    // A mark every millimetre, longer every 5, numbered every 10.
    for (int mm = 0;; ++mm) {
      // The millimetre's pixel on the page at this scale, less the part scrolled away. Marks
      // before the ruler's start are skipped, and the loop ends at the first mark past its length.
      const int pos = static_cast<int>(std::lround(ppi * mm / kMmPerInch * scale)) - offset;
      if (pos > length) break;
      if (pos < 0) continue;
      // Whole centimetres get a mark kRulerSize - 4 = 16 px long, half centimetres 8 px, and the
      // rest 4 px.
      const int len = mm % 10 == 0 ? kRulerSize - 4 : mm % 5 == 0 ? 8 : 4;
      if (horizontal_) {
        p.drawLine(pos, kRulerSize - 1, pos, kRulerSize - 1 - len);
        // The label counts centimetres (mm 30 prints "3"), and 0 is left unlabelled.
        if (mm % 10 == 0 && mm) p.drawText(pos + 2, 10, QString::number(mm / 10));
      } else {
        p.drawLine(kRulerSize - 1, pos, kRulerSize - 1 - len, pos);
        if (mm % 10 == 0 && mm) p.drawText(2, pos - 2, QString::number(mm / 10));
      }
    }
    if (mouse >= 0) {
      p.setPen(Qt::red);
      // The mouse is in page pixels, so the same scroll offset puts it on the ruler's own axis.
      const int pos = mouse - offset;
      if (horizontal_)
        p.drawLine(pos, 0, pos, kRulerSize);
      else
        p.drawLine(0, pos, kRulerSize, pos);
    }
  }

 private:
  bool horizontal_;
};

TPageScrollArea::TPageScrollArea(QWidget* parent) : QScrollArea(parent) {
  // These margins leave 20 px strips above and to the left of the viewport, where the rulers sit.
  setViewportMargins(kRulerSize, kRulerSize, 0, 0);
  top_ = new TRuler(true, this);
  left_ = new TRuler(false, this);
}

void TPageScrollArea::SetScale(const TScreenRes& res, int scale) {
  for (TRuler* r : {top_, left_}) {
    r->res = res;
    r->scale = scale;
    r->update();
  }
}

void TPageScrollArea::SetMouse(QPoint pagePos) {
  top_->mouse = pagePos.x();
  left_->mouse = pagePos.y();
  top_->update();
  left_->update();
}

void TPageScrollArea::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  const QRect vp = viewport()->geometry();
  // The rulers are placed from the viewport's geometry after the base class lays it out, so they
  // line up with it exactly.
  top_->setGeometry(vp.left(), vp.top() - kRulerSize, vp.width(), kRulerSize);
  left_->setGeometry(vp.left() - kRulerSize, vp.top(), kRulerSize, vp.height());
}

void TPageScrollArea::scrollContentsBy(int dx, int dy) {
  QScrollArea::scrollContentsBy(dx, dy);
  // The scroll bar values are the page pixels hidden at the start, so the marks move with the
  // page.
  top_->offset = horizontalScrollBar()->value();
  left_->offset = verticalScrollBar()->value();
  top_->update();
  left_->update();
}
