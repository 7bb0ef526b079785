#include "cluster/ui/TvMemo.h"

#include "cluster/ClusterLine.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

TTvMemo::TTvMemo(QWidget* parent) : QAbstractScrollArea(parent) {
  setFont(QFont(QStringLiteral("Monospace"), 9));
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
}

int TTvMemo::LineHeight() const { return fontMetrics().height(); }

void TTvMemo::SetLines(const QStringList& lines) {
  lines_ = lines;
  UpdateScroll();
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
  viewport()->update();
}

void TTvMemo::UpdateScroll() {
  const int visible = std::max(1, viewport()->height() / LineHeight());
  verticalScrollBar()->setRange(0, std::max(0, int(lines_.size()) - visible));
  verticalScrollBar()->setPageStep(visible);
}

void TTvMemo::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScroll();
}

void TTvMemo::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  const QFontMetrics fm = fontMetrics();
  const int h = LineHeight();
  const int first = verticalScrollBar()->value();
  QFont bold = font();
  bold.setBold(true);
  for (int i = first, y = 0; i < lines_.size() && y < viewport()->height(); ++i, y += h) {
    const QString& line = lines_.at(i);
    const int base = y + fm.ascent();
    if (IsTelnetMemo && line.startsWith(QLatin1String("DX de")) && line.size() > 39) {
      // The DX call column stands out.
      const QString head = line.left(26), call = line.mid(26, 13), tail = line.mid(39);
      p.setPen(palette().color(QPalette::Text));
      p.setFont(font());
      p.drawText(1, base, head);
      int x = 1 + fm.horizontalAdvance(head);
      p.setFont(bold);
      const int w = QFontMetrics(bold).horizontalAdvance(call);
      p.fillRect(x, y, w, h, Qt::yellow);
      p.setPen(Qt::red);
      p.drawText(x, base, call);
      x += w;
      p.setFont(font());
      p.setPen(palette().color(QPalette::Text));
      p.drawText(x, base, tail);
      continue;
    }
    QColor color = palette().color(QPalette::Text);
    if (IsTelnetMemo) {
      if (line.startsWith(QLatin1String("To ALL"))) {
        color = AnnounceColor;
      } else if (line.startsWith(QLatin1String("WWV"))) {
        color = WWVColor;
      } else if (MatchesTalkMask(line)) {
        color = MessagesColor;
      }
    }
    p.setFont(font());
    p.setPen(color);
    p.drawText(1, base, line);
  }
}

void TTvMemo::mousePressEvent(QMouseEvent* event) {
  const int i = verticalScrollBar()->value() + int(event->position().y()) / LineHeight();
  if (i >= 0 && i < lines_.size()) emit LineClicked(lines_.at(i));
  QAbstractScrollArea::mousePressEvent(event);
}
