#pragma once
// The face of a map window: the map picture with its context menu ("Draw shadow", "Show
// prefix", "Show calls", "On top") and the status bar that follows the mouse pointer.
//
// The picture is redrawn on every resize, after every menu change and, while "Draw shadow"
// is ticked, once a minute so the night side follows the clock. On the globe, dragging
// with the left button turns the view.
#include "maps/ui/MapRenderer.h"

#include <QImage>
#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QStatusBar;
class QTimer;

class TMapPanel : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRedrawMs = 60000;

  TMapPanel(TMapKind kind, std::shared_ptr<const TWorldOutlines> outlines, QWidget* parent = nullptr);
  ~TMapPanel() override;

  TMapKind Kind() const { return kind_; }
  void SetHome(double latitude, double longitude);
  // The station in the QSO entry; an empty call puts the mark at home.
  void SetTarget(const QString& call, double latitude, double longitude);
  void SetPrefixes(std::vector<TMapMark> prefixes);
  void SetSpots(std::vector<TMapMark> spots);
  void SetSelected(std::vector<TMapMark> selected);
  // The zone (whole hours east of UTC) of the sun times in the status bar.
  void SetSunZone(int hours) { sunZone_ = hours; }
  // Fixes the moment of the night shading (tests); invalid: the clock.
  void SetFixedTime(const QDateTime& utc);

  void SetViewAngles(double tilt, double turn);
  double Tilt() const { return tilt_; }
  double Turn() const { return turn_; }

  QAction* DrawShadowAction() const { return drawShadow_; }
  QAction* ShowPrefixAction() const { return showPrefix_; }
  QAction* ShowCallsAction() const { return showCalls_; }
  QAction* OnTopAction() const { return onTop_; }
  QTimer* RedrawTimer() const { return timer_; }
  // Adds an item of the owner's to the end of the context menu.
  void AddMenuAction(QAction* action) { extraActions_.push_back(action); }
  const QImage& Picture() const { return picture_; }
  QString StatusText() const;
  const TMapScene& Scene() const { return scene_; }

  // Draws the picture again for the current size.
  void Redraw();
  // Updates the status bar for a point of the picture; outside the map nothing changes.
  void PointerAt(QPoint at);

 signals:
  // "On top" was ticked or unticked.
  void OnTopChanged(bool on);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  class TCanvas;
  void MenuChanged();
  QRect CanvasRect() const;

  TMapKind kind_;
  TMapRenderer renderer_;
  TMapScene scene_;
  QDateTime fixedTime_;
  int sunZone_ = 0;
  double tilt_ = 30;
  double turn_ = 0;
  QImage picture_;
  TCanvas* canvas_;
  QStatusBar* status_;
  QLabel* statusText_;
  QTimer* timer_;
  QAction* drawShadow_;
  QAction* showPrefix_;
  QAction* showCalls_;
  QAction* onTop_;
  std::vector<QAction*> extraActions_;
};
