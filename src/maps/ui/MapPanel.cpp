#include "maps/ui/MapPanel.h"

#include "maps/MapProjection.h"
#include "maps/MapStatusText.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

class TMapPanel::TCanvas : public QWidget {
 public:
  explicit TCanvas(TMapPanel* panel) : QWidget(panel), panel_(panel) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(20, 20);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.drawImage(0, 0, panel_->picture_);
  }
  void resizeEvent(QResizeEvent*) override { panel_->Redraw(); }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) dragFrom_ = e->position().toPoint();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    const QPoint at = e->position().toPoint();
    if (panel_->kind_ == TMapKind::Globe && (e->buttons() & Qt::LeftButton)) {
      const QPoint delta = at - dragFrom_;
      dragFrom_ = at;
      panel_->SetViewAngles(ClampTilt(panel_->tilt_ + delta.y() / 2.0), WrapTurn(panel_->turn_ + delta.x() / 2.0));
      return;
    }
    panel_->PointerAt(at);
  }
  void contextMenuEvent(QContextMenuEvent* e) override {
    QMenu menu(this);
    menu.addAction(panel_->drawShadow_);
    menu.addAction(panel_->showPrefix_);
    menu.addAction(panel_->showCalls_);
    menu.addAction(panel_->onTop_);
    for (QAction* a : panel_->extraActions_) menu.addAction(a);
    menu.exec(e->globalPos());
  }

 private:
  TMapPanel* panel_;
  QPoint dragFrom_;
};

TMapPanel::TMapPanel(TMapKind kind, std::shared_ptr<const TWorldOutlines> outlines, QWidget* parent)
    : QWidget(parent), kind_(kind), renderer_(std::move(outlines)), canvas_(new TCanvas(this)),
      status_(new QStatusBar(this)), statusText_(new QLabel(this)), timer_(new QTimer(this)) {
  auto item = [this](const char* name, const char* text) {
    auto* a = new QAction(QString::fromLatin1(text), this);
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(true);
    connect(a, &QAction::toggled, this, &TMapPanel::MenuChanged);
    return a;
  };
  drawShadow_ = item("DrawShadowItem", "Draw shadow");
  showPrefix_ = item("ShowPrefixItem", "Show prefix");
  showCalls_ = item("ShowCallsItem", "Show calls");
  onTop_ = item("OnTopItem", "On top");
  connect(onTop_, &QAction::toggled, this, &TMapPanel::OnTopChanged);
  timer_->setInterval(kRedrawMs);
  connect(timer_, &QTimer::timeout, this, &TMapPanel::Redraw);
  status_->setSizeGripEnabled(false);
  // The position text changes with every mouse move; its length must not widen the window.
  statusText_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  statusText_->setMinimumWidth(1);
  status_->addWidget(statusText_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(canvas_, 1);
  layout->addWidget(status_);
  scene_.target = TMapMark{};
}

TMapPanel::~TMapPanel() = default;

void TMapPanel::SetHome(double latitude, double longitude) {
  const bool targetAtHome = scene_.target && scene_.target->call.isEmpty();
  scene_.homeLatitude = latitude;
  scene_.homeLongitude = longitude;
  if (targetAtHome) scene_.target = TMapMark{QString(), latitude, longitude};
  Redraw();
}

void TMapPanel::SetTarget(const QString& call, double latitude, double longitude) {
  if (call.trimmed().isEmpty()) scene_.target = TMapMark{QString(), scene_.homeLatitude, scene_.homeLongitude};
  else scene_.target = TMapMark{call.trimmed(), latitude, longitude};
  Redraw();
}

void TMapPanel::SetPrefixes(std::vector<TMapMark> prefixes) {
  scene_.prefixes = std::move(prefixes);
  if (scene_.showPrefix) Redraw();
}

void TMapPanel::SetSpots(std::vector<TMapMark> spots) {
  scene_.spots = std::move(spots);
  Redraw();
}

void TMapPanel::SetSelected(std::vector<TMapMark> selected) {
  scene_.selected = std::move(selected);
  Redraw();
}

void TMapPanel::SetFixedTime(const QDateTime& utc) {
  fixedTime_ = utc;
  Redraw();
}

void TMapPanel::SetViewAngles(double tilt, double turn) {
  tilt_ = ClampTilt(tilt);
  turn_ = WrapTurn(turn);
  Redraw();
}

QString TMapPanel::StatusText() const { return statusText_->text(); }

void TMapPanel::MenuChanged() {
  scene_.drawShadow = drawShadow_->isChecked();
  scene_.showPrefix = showPrefix_->isChecked();
  scene_.showCalls = showCalls_->isChecked();
  if (scene_.drawShadow) {
    if (!timer_->isActive()) timer_->start();
  } else {
    timer_->stop();
  }
  Redraw();
}

void TMapPanel::Redraw() {
  scene_.utc = fixedTime_.isValid() ? fixedTime_ : QDateTime::currentDateTimeUtc();
  picture_ = renderer_.Render(kind_, canvas_->size(), scene_, tilt_, turn_);
  canvas_->update();
}

void TMapPanel::resizeEvent(QResizeEvent* event) { QWidget::resizeEvent(event); }

void TMapPanel::PointerAt(QPoint at) {
  const QSize size = TMapRenderer::PictureSize(kind_, canvas_->size());
  const int w = size.width(), h = size.height();
  std::optional<TGeoPosition> pos;
  if (kind_ == TMapKind::World) {
    const TWorldProjection proj(w, h);
    if (at.x() >= 0 && at.x() < w && at.y() >= proj.Top() && at.y() < proj.Top() + w / 2) pos = proj.Inverse(at.x(), at.y());
  } else if (kind_ == TMapKind::Azimuth) {
    pos = TAzimuthProjection(w, h, scene_.homeLatitude, scene_.homeLongitude).Inverse(at.x(), at.y());
  } else {
    pos = TGlobeProjection(w, h, tilt_, turn_).Inverse(at.x(), at.y());
  }
  if (!pos) return;
  const QDate today = QDateTime::currentDateTimeUtc().addSecs(qint64(sunZone_) * 3600).date();
  statusText_->setText(
      MapStatusText(pos->latitude, pos->longitude, scene_.homeLatitude, scene_.homeLongitude, sunZone_, today));
}
