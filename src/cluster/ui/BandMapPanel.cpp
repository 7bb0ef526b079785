#include "cluster/ui/BandMapPanel.h"

#include "qso/ui/WorkedConfirmedForm.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QToolTip>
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
    v.top = TopFrequency(map_->options_.classic, map_->reposition_, map_->top_, map_->centre_, v.height, v.scale);
    return v;
  }
  // The label under a point, -1 for none.
  int LabelAt(QPoint pos) const {
    for (size_t i = 0; i < map_->labels_.size(); ++i) {
      const TBandMapLabel& l = map_->labels_[i];
      if (pos.x() >= map_->division_ + 15 && pos.y() >= l.y && pos.y() < l.y + 14) return int(i);
    }
    return -1;
  }
  // A click (or double click) on a label takes it; on the scale tunes the radio.
  void Click(QPoint pos) {
    const int i = LabelAt(pos);
    if (i >= 0) {
      const TBandMapLabel l = map_->labels_[size_t(i)];
      map_->status_->setText(l.spot.DXCall + QStringLiteral("  Freq = ") + QString::number(l.spot.Freq, 'f', 1));
      if (map_->hooks_.take) map_->hooks_.take(l.spot);
      return;
    }
    if (pos.x() <= map_->division_ + 6 && map_->hooks_.tune) map_->hooks_.tune(Geometry().Freq(pos.y()));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const TBandMapView v = Geometry();
    const int div = map_->division_;
    // The view's top is kept (the classic view moves it only when the radio leaves it).
    map_->top_ = v.top;
    map_->reposition_ = false;
    map_->buttons_[size_t(map_->active_)].firstFreq = v.top;
    p.fillRect(0, 0, div, height(), palette().color(QPalette::Button));
    p.fillRect(div, 0, width() - div, height(), map_->options_.outBand);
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
    p.setPen(map_->options_.line);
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
    const TBandMapOptions& o = map_->options_;
    map_->labels_ = LayoutBandMapLabels(map_->rows_, v, radio, o.classic);
    int widest = 0;
    std::vector<const TBandMapLabel*> drawn;
    for (const TBandMapLabel& l : map_->labels_) {
      if (l.y < -7 || l.y > height() + 14) continue;
      const TStatusPaint look = PaintStatus(l.spot.IsNewCountry, map_->looks_, font());
      p.setFont(look.font);
      const int w = QFontMetrics(look.font).horizontalAdvance(l.spot.DXCall) + 4;
      widest = std::max(widest, w);
      const QRect r(div + 15, l.y, w, 14);
      if (look.background.isValid() && !o.transparent) p.fillRect(r, look.background);
      p.setPen(look.text.isValid() ? look.text : QColor(Qt::black));
      p.drawText(r, Qt::AlignVCenter | Qt::AlignLeft, l.spot.DXCall);
      p.setPen(kLeader);
      p.drawLine(div + 15, l.y + 7, div - 1, v.Y(l.spot.Freq));
      drawn.push_back(&l);
    }
    // Frequency and remarks beside the calls.
    if (o.showFreq || o.showRemarks) {
      const int x2 = div + 15 + widest + 5;
      p.setFont(font());
      for (const TBandMapLabel* l : drawn) {
        int x = x2;
        const QRect box(x, l->y, width() - x, 14);
        if (o.showFreq) {
          const QString f = QString::number(l->spot.Freq / 1000, 'f', 4);
          p.setPen(Qt::darkGreen);
          p.drawText(box, Qt::AlignVCenter | Qt::AlignLeft, f);
          x += p.fontMetrics().horizontalAdvance(f) + 5;
        }
        if (o.showRemarks) {
          p.setPen(Qt::red);
          p.drawText(QRect(x, l->y, width() - x, 14), Qt::AlignVCenter | Qt::AlignLeft, l->spot.Info);
        }
      }
    }
    // The spot at the radio's frequency: an arrow at it, its call in the status bar, and
    // with "Auto insert spot" into the QSO entry (once while it stays there).
    const int at = LabelAtRadio(map_->labels_, radio);
    if (at >= 0) {
      const TBandMapLabel& l = map_->labels_[size_t(at)];
      const int tip = div + 13, y = l.y + 7;
      const QPoint pointer[7] = {{tip, y}, {tip - 5, y - 5}, {tip - 5, y - 2}, {tip - 10, y - 2},
                                 {tip - 10, y + 2}, {tip - 5, y + 2}, {tip - 5, y + 5}};
      p.setBrush(Qt::red);
      p.setPen(Qt::red);
      p.drawPolygon(pointer, 7);
      map_->status_->setText(l.spot.DXCall + QStringLiteral("  Freq = ") + QString::number(l.spot.Freq, 'f', 1));
      if (o.autoInsert && map_->hooks_.autoInsert && map_->autoInserted_ != l.spot.DXCall) {
        map_->autoInserted_ = l.spot.DXCall;
        const TSpotRow spot = l.spot;
        QMetaObject::invokeMethod(map_, [m = map_, spot] { m->hooks_.autoInsert(spot); }, Qt::QueuedConnection);
      }
    } else {
      map_->autoInserted_.clear();
    }
    emit map_->CaptionChanged(QStringLiteral("Band map %1").arg(radio, 0, 'f', 1));
  }

  void mousePressEvent(QMouseEvent* e) override {
    pressed_ = e->position().toPoint();
    last_ = pressed_;
    dragging_ = false;
    if (e->button() == Qt::RightButton) map_->ShowMenu();
  }

  void mouseReleaseEvent(QMouseEvent* e) override {
    const bool wasDrag = dragging_;
    dragging_ = false;
    unsetCursor();
    if (!wasDrag && e->button() == Qt::LeftButton && !map_->options_.doubleClick) Click(e->position().toPoint());
  }

  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && map_->options_.doubleClick) Click(e->position().toPoint());
  }

  void mouseMoveEvent(QMouseEvent* e) override {
    const QPoint pos = e->position().toPoint();
    if (e->buttons() & Qt::LeftButton) {
      // A drag moves the view with the mouse.
      if (!dragging_ && (pos - pressed_).manhattanLength() < 4) return;
      dragging_ = true;
      setCursor(Qt::SizeVerCursor);
      map_->MoveView(-(pos.y() - last_.y()) / map_->Scale());
      last_ = pos;
      return;
    }
    if (pos.x() <= map_->division_ - 2) {
      setCursor(Qt::CrossCursor);
      map_->status_->setText(QString::number(Geometry().Freq(pos.y()), 'f', 2));
      QToolTip::hideText();
      return;
    }
    const int i = LabelAt(pos);
    if (i >= 0) {
      const TBandMapLabel& l = map_->labels_[size_t(i)];
      setCursor(Qt::PointingHandCursor);
      map_->status_->setText(QString::number(l.spot.Freq, 'f', 1) + QStringLiteral(" Khz ") + l.spot.Info);
      const QString hint = map_->hooks_.hint ? map_->hooks_.hint(l.spot) : QString();
      if (!hint.isEmpty()) QToolTip::showText(e->globalPosition().toPoint(), hint, this);
      return;
    }
    unsetCursor();
    QToolTip::hideText();
    map_->status_->clear();
  }

  void wheelEvent(QWheelEvent* e) override {
    if (busy_) return;
    busy_ = true;
    const bool up = e->angleDelta().y() > 0;
    if (e->modifiers() & Qt::ControlModifier) {
      up ? map_->ZoomIn() : map_->ZoomOut();
    } else {
      map_->MoveView(up ? 10 : -10);
    }
    busy_ = false;
  }

  void keyPressEvent(QKeyEvent* e) override {
    if (!map_->HandleKey(e->key(), e->modifiers())) QWidget::keyPressEvent(e);
  }

 private:
  TBandMapPanel* map_;
  QPoint pressed_, last_;
  bool dragging_ = false;
  bool busy_ = false;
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
    b->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(b, &QWidget::customContextMenuRequested, this, [this, i, b] {
      QMenu menu;
      menu.addAction(QStringLiteral("Set freq for button"), this, [this, i] {
        bool ok = false;
        const QString text = QInputDialog::getText(this, QStringLiteral("Set freq for button"),
                                                   QStringLiteral("Set freq in kHz like 14259:"), QLineEdit::Normal,
                                                   QString::number(buttons_[size_t(i)].freq, 'f', 0), &ok);
        bool number = false;
        const double khz = text.trimmed().toDouble(&number);
        if (ok && number && khz > 0) SetButtonFreq(i, khz);
      });
      menu.exec(b->mapToGlobal(QPoint(0, b->height())));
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
  reposition_ = true;
  active_ = NearestBandButton(buttons_, centre_);
  buttons_[size_t(active_)].workFreq = centre_;
  UpdateButtons();
  canvas_->update();
}

void TBandMapPanel::SelectButton(int index, bool tune) {
  active_ = index;
  centre_ = buttons_[size_t(index)].workFreq;
  if (tune) {
    if (options_.classic) top_ = buttons_[size_t(index)].firstFreq;
    if (hooks_.tune) hooks_.tune(centre_);
  } else {
    // Only the band is shown: the view starts at the centre and may move to hold it.
    top_ = centre_;
    reposition_ = true;
  }
  UpdateButtons();
  canvas_->update();
}

void TBandMapPanel::SetButtonFreq(int index, double khz) {
  buttons_[size_t(index)].freq = std::round(khz);
  buttons_[size_t(index)].workFreq = std::round(khz);
  active_ = index;
  centre_ = buttons_[size_t(index)].freq;
  if (hooks_.tune) hooks_.tune(centre_);
  UpdateButtons();
  canvas_->update();
}

void TBandMapPanel::SetOptions(const TBandMapOptions& o) {
  options_ = o;
  reposition_ = true;
  canvas_->update();
}

void TBandMapPanel::MoveView(double deltaKhz) {
  MoveBandMapView(options_.classic, deltaKhz, &centre_, &top_);
  canvas_->update();
}

bool TBandMapPanel::HandleKey(int key, Qt::KeyboardModifiers mods) {
  const bool ctrl = mods & Qt::ControlModifier, alt = mods & Qt::AltModifier;
  if (key == Qt::Key_Plus) {
    ZoomIn();
    return true;
  }
  if (key == Qt::Key_Minus) {
    ZoomOut();
    return true;
  }
  if (ctrl && key == Qt::Key_C) {
    if (hooks_.connectTelnet) hooks_.connectTelnet();
    return true;
  }
  if (alt && key == Qt::Key_C) {
    if (hooks_.webNow) hooks_.webNow();
    return true;
  }
  if (ctrl && key == Qt::Key_W) {
    if (hooks_.clearSpots) hooks_.clearSpots();
    return true;
  }
  if (hooks_.mainKey) {
    hooks_.mainKey(key, mods);
    return true;
  }
  return false;
}

void TBandMapPanel::ShowMenu() {
  QMenu menu(this);
  auto tick = [&](const char* caption, bool* value) {
    QAction* a = menu.addAction(QString::fromLatin1(caption));
    a->setCheckable(true);
    a->setChecked(*value);
    connect(a, &QAction::toggled, this, [this, value](bool on) {
      *value = on;
      reposition_ = true;
      canvas_->update();
    });
  };
  tick("Show freq for station", &options_.showFreq);
  tick("Show remarks", &options_.showRemarks);
  tick("Use double click for insert spots", &options_.doubleClick);
  tick("Use transparent font", &options_.transparent);
  tick("Auto insert spot", &options_.autoInsert);
  tick("Classic view", &options_.classic);
  QAction* top = menu.addAction(QStringLiteral("On top"));
  top->setCheckable(true);
  top->setChecked(options_.onTop);
  connect(top, &QAction::toggled, this, [this](bool on) {
    options_.onTop = on;
    emit OnTopChanged(on);
  });
  menu.addSeparator();
  menu.addAction(QStringLiteral("Out band Color"), this, [this] {
    const QColor c = QColorDialog::getColor(options_.outBand, this);
    if (c.isValid()) options_.outBand = c;
    canvas_->update();
  });
  menu.addAction(QStringLiteral("Line Color"), this, [this] {
    const QColor c = QColorDialog::getColor(options_.line, this);
    if (c.isValid()) options_.line = c;
    canvas_->update();
  });
  menu.exec(QCursor::pos());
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
