/*
 * Builds the map windows and the compass window as tool forms, each filled edge to edge by one
 * panel. A map window adds a checkable "Show spots" action to its panel's menu. It restores the
 * ticks named by TickProperties from the view settings when built, and writes them back on close
 * and when destroyed.
 */
#include "app/ui/MapToolForms.h"

#include "maps/ui/CompassPanel.h"
#include "maps/ui/MapPanel.h"
#include "settings/LanguageFile.h"
#include "settings/ui/FormState.h"

#include <QAction>
#include <QVBoxLayout>

namespace {
// One list serves both restoring and saving, so the two always name the same ticks.
const QStringList& TickProperties() {
  static const QStringList kList = {"DrawShadowItem.Checked", "ShowPrefixItem.Checked", "ShowCallsItem.Checked",
                                    "OnTopItem.Checked", "ShowSpotsItem.Checked"};
  return kList;
}

QString Caption(TMapKind kind) {
  switch (kind) {
    case TMapKind::Azimuth: return TranslateMessage(QStringLiteral("Azimuth map"));
    case TMapKind::World: return TranslateMessage(QStringLiteral("World map"));
    case TMapKind::Globe: return TranslateMessage(QStringLiteral("Globe"));
  }
  // Reached only when kind holds none of the three listed values; the title is then empty.
  return QString();
}
}  // namespace

TMapToolForm::TMapToolForm(const QString& base, TMapKind kind, std::shared_ptr<const TWorldOutlines> outlines,
                           TTvIniFile* view, QWidget* owner)
    : TToolForm(base, view, owner), panel_(new TMapPanel(kind, std::move(outlines), this)) {
  setWindowTitle(Caption(kind));
  showSpots_ = new QAction(QStringLiteral("Show spots"), this);
  // This object name matches "ShowSpotsItem.Checked" in TickProperties, so this tick is restored
  // and saved.
  showSpots_->setObjectName(QStringLiteral("ShowSpotsItem"));
  showSpots_->setCheckable(true);
  panel_->AddMenuAction(showSpots_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(panel_);
  resize(kind == TMapKind::World ? QSize(720, 384) : QSize(480, 500));
  connect(panel_, &TMapPanel::OnTopChanged, this, [this](bool on) {
    // Changing a window flag hides a visible widget in Qt, so the window is shown again only if it
    // was visible before.
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible) show();
  });
  // Runs after showSpots_ exists, so its saved tick can be applied.
  if (view_) RestoreProperties(this, *view_, TickProperties());
}

// A form destroyed without being closed gets no closeEvent, so the ticks are saved here as well.
TMapToolForm::~TMapToolForm() { SaveTicks(); }

void TMapToolForm::closeEvent(QCloseEvent* event) {
  SaveTicks();
  TToolForm::closeEvent(event);
}

void TMapToolForm::SaveTicks() {
  if (view_) SaveProperties(this, *view_, TickProperties());
}

TCompasForm::TCompasForm(TTvIniFile* view, QWidget* owner)
    : TToolForm(QStringLiteral("Compas"), view, owner), panel_(new TCompassPanel(this)) {
  setWindowTitle(TranslateMessage(QStringLiteral("No GPS Connection")));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(panel_);
  resize(260, 360);
}
