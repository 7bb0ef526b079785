#pragma once
// The map windows and the compass window, hosted for the window toggle: the azimuth map
// ("Azimuth map"), the world map and the globe keep their menu ticks in the view settings beside
// their position; the compass shows the GPS fix.
#include "app/ui/ToolForm.h"
#include "maps/ui/MapRenderer.h"

#include <memory>

class QAction;
class TCompassPanel;
class TMapPanel;

class TMapToolForm : public TToolForm {
  Q_OBJECT

 public:
  TMapToolForm(const QString& base, TMapKind kind, std::shared_ptr<const TWorldOutlines> outlines, TTvIniFile* view,
               QWidget* owner);
  ~TMapToolForm() override;
  TMapPanel* Panel() const { return panel_; }
  // "Show spots": the spot table's rows marked on the map.
  QAction* ShowSpotsAction() const { return showSpots_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void SaveTicks();
  TMapPanel* panel_;
  QAction* showSpots_;
};

class TCompasForm : public TToolForm {
  Q_OBJECT

 public:
  TCompasForm(TTvIniFile* view, QWidget* owner);
  TCompassPanel* Panel() const { return panel_; }

 private:
  TCompassPanel* panel_;
};
