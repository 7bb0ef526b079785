#include "cluster/ui/BandMapPanel.h"

#include "qso/ui/WorkedConfirmedForm.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace {
QColor BgrColor(qint32 c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
const QColor kLeader(0, 128, 128);
const QColor kLineColor = BgrColor(15780518);
}  // namespace

// The drawing area: scale, sub-bands, the radio's arrow and the labels.
class TBandMapCanvas : public QWidget {
 public:
  explicit TBandMapCanvas(TBandMapPanel* owner) : QWidget(owner), map_(owner) {
    setMouseTracking(true);
    setMinimumSize(220, 240);
    setFocusPolicy(Qt::StrongFocus);
  }
  TBandMapView Geometry() const {
    TBandMapView v;
    v.scale = map_->Scale();
    v.height = height();
    v.top = TopFrequency(false, false, 0, map_->centre_, v.height, v.scale);
    return v;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const TBandMapView v = Geometry();
    const int div = map_->division_;
    p.fillRect(0, 0, div, height(), palette().color(QPalette::Button));
    p.fillRect(div, 0, width() - div, height(), Qt::white);
    // Sub-bands of the plan in view.
    for (const TBand& b : map_->plan_) {
      const double low = b.Low * 1000, high = b.High * 1000;
      if (high < v.top || low > v.Bottom()) continue;
      const int y1 = std::max(0, v.Y(std::max(low, v.top))), y2 = std::min(height(), v.Y(std::min(high, v.Bottom())));
      p.fillRect(div, y1, width() - div, y2 - y1, BgrColor(b.Color));
      p.setPen(QPen(Qt::red, 1, Qt::DotLine));
      if (low >= v.top) p.drawLine(div, v.Y(low), width(), v.Y(low));
      if (high <= v.Bottom()) p.drawLine(div, v.Y(high), width(), v.Y(high));
    }
    // Scale.
    const double s = LabelStep(v.scale), tick = TickStep(s, v.scale);
    QFont small = font();
    small.setPointSize(8);
    p.setFont(small);
    p.setPen(Qt::black);
    for (double f = std::ceil(v.top / tick) * tick; f <= v.Bottom(); f += tick) {
      const int y = v.Y(f);
      const double inLabels = f / s;
      if (std::fabs(inLabels - std::round(inLabels)) < 1e-6) {
        p.drawText(2, y - 7 + p.fontMetrics().ascent() / 2, QString::number(f, 'f', 0));
        p.drawLine(div - 4, y, div - 20, y);
      } else if (std::fabs(f / (s / 2) - std::round(f / (s / 2))) < 1e-6) {
        p.drawLine(div - 4, y, div - 18, y);
      } else {
        p.drawLine(div - 4, y, div - 12, y);
      }
    }
    p.setPen(kLineColor);
    p.drawLine(div - 2, 0, div - 2, height());
    // The radio.
    const double radio = map_->hooks_.radioKhz ? map_->hooks_.radioKhz() : map_->centre_;
    const int ry = v.Y(radio);
    const QPoint arrow[7] = {{div - 7, ry}, {div - 12, ry - 5}, {div - 12, ry - 2}, {div - 17, ry - 2},
                             {div - 17, ry + 2}, {div - 12, ry + 2}, {div - 12, ry + 5}};
    p.setBrush(Qt::red);
    p.setPen(Qt::red);
    p.drawPolygon(arrow, 7);
    // Labels.
    map_->labels_ = LayoutBandMapLabels(map_->rows_, v, radio, false);
    for (const TBandMapLabel& l : map_->labels_) {
      if (l.y < -7 || l.y > height() + 14) continue;
      const TStatusPaint look = PaintStatus(l.spot.IsNewCountry, map_->looks_, font());
      p.setFont(look.font);
      const QRect r(div + 15, l.y, QFontMetrics(look.font).horizontalAdvance(l.spot.DXCall) + 4, 14);
      if (look.background.isValid()) p.fillRect(r, look.background);
      p.setPen(look.text.isValid() ? look.text : QColor(Qt::black));
      p.drawText(r, Qt::AlignVCenter | Qt::AlignLeft, l.spot.DXCall);
      p.setPen(kLeader);
      p.drawLine(div + 15, l.y + 7, div - 1, v.Y(l.spot.Freq));
    }
    emit map_->CaptionChanged(QStringLiteral("Band map %1").arg(radio, 0, 'f', 1));
  }

  void mousePressEvent(QMouseEvent* e) override {
    const QPoint pos = e->position().toPoint();
    const TBandMapView v = Geometry();
    for (const TBandMapLabel& l : map_->labels_) {
      if (pos.x() >= map_->division_ + 15 && pos.y() >= l.y && pos.y() < l.y + 14) {
        map_->status_->setText(l.spot.DXCall + QStringLiteral("  Freq = ") + QString::number(l.spot.Freq, 'f', 1));
        if (map_->hooks_.take) map_->hooks_.take(l.spot);
        return;
      }
    }
    if (pos.x() <= map_->division_ + 6 && map_->hooks_.tune) map_->hooks_.tune(v.Freq(pos.y()));
  }

  void mouseMoveEvent(QMouseEvent* e) override {
    const QPoint pos = e->position().toPoint();
    if (pos.x() <= map_->division_ - 2) {
      setCursor(Qt::CrossCursor);
      map_->status_->setText(QString::number(Geometry().Freq(pos.y()), 'f', 2));
      return;
    }
    for (const TBandMapLabel& l : map_->labels_) {
      if (pos.x() >= map_->division_ + 15 && pos.y() >= l.y && pos.y() < l.y + 14) {
        setCursor(Qt::PointingHandCursor);
        map_->status_->setText(QString::number(l.spot.Freq, 'f', 1) + QStringLiteral(" Khz ") + l.spot.Info);
        return;
      }
    }
    unsetCursor();
    map_->status_->clear();
  }

  void wheelEvent(QWheelEvent* e) override {
    const bool up = e->angleDelta().y() > 0;
    if (e->modifiers() & Qt::ControlModifier) {
      up ? map_->ZoomIn() : map_->ZoomOut();
    } else {
      map_->centre_ += up ? 10 : -10;
      update();
    }
  }

  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Plus) return map_->ZoomIn();
    if (e->key() == Qt::Key_Minus) return map_->ZoomOut();
    QWidget::keyPressEvent(e);
  }

 private:
  TBandMapPanel* map_;
};

TBandMapPanel::TBandMapPanel(TBandMapHooks hooks, TBandMapButtons buttons, std::vector<TBand> plan, QWidget* parent)
    : QWidget(parent), hooks_(std::move(hooks)), buttons_(buttons), plan_(std::move(plan)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* grid = new QGridLayout;
  for (int i = 0; i < 12; ++i) {
    auto* b = new QPushButton;
    b->setObjectName(QStringLiteral("BandButton%1").arg(i + 1));
    connect(b, &QPushButton::clicked, this, [this, i] {
      const bool ctrl = QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
      SelectButton(i, !ctrl);
    });
    grid->addWidget(b, i / 6, i % 6);
    buttonWidgets_.push_back(b);
  }
  layout->addLayout(grid);
  canvas_ = new TBandMapCanvas(this);
  layout->addWidget(canvas_, 1);
  status_ = new QLabel;
  status_->setObjectName(QStringLiteral("StatusBar"));
  layout->addWidget(status_);
  FollowRadio();
}

void TBandMapPanel::UpdateButtons() {
  for (int i = 0; i < 12; ++i) {
    QPushButton* b = buttonWidgets_[size_t(i)];
    b->setText(QString::number(buttons_[size_t(i)].freq / 1000, 'g', 6));
    QFont f = b->font();
    f.setBold(i == active_);
    b->setFont(f);
    b->setStyleSheet(i == active_ ? QStringLiteral("color: red") : QString());
  }
}

void TBandMapPanel::FollowRadio() {
  if (hooks_.radioKhz) centre_ = hooks_.radioKhz();
  active_ = NearestBandButton(buttons_, centre_);
  buttons_[size_t(active_)].workFreq = centre_;
  UpdateButtons();
  canvas_->update();
}

void TBandMapPanel::SelectButton(int index, bool tune) {
  active_ = index;
  centre_ = buttons_[size_t(index)].workFreq;
  if (tune && hooks_.tune) hooks_.tune(centre_);
  UpdateButtons();
  canvas_->update();
}

void TBandMapPanel::RefreshSpots() {
  if (hooks_.rows) {
    rows_ = hooks_.rows();
    SortBandMapRows(rows_);
  }
  canvas_->update();
}

void TBandMapPanel::ZoomIn() {
  buttons_[size_t(active_)].gridStep = ::ZoomIn(Scale());
  canvas_->update();
}

void TBandMapPanel::ZoomOut() {
  buttons_[size_t(active_)].gridStep = ::ZoomOut(Scale());
  canvas_->update();
}
