#pragma once
// The band map window's contents: 12 band buttons, the frequency scale around the radio's
// frequency with the band plan's sub-bands, and the spotted calls beside it. A click on a
// call takes the spot, a click on the scale tunes the radio; the wheel moves the view, "+"
// and "-" zoom.
#include "cluster/BandMapModel.h"
#include "qso/BandModeData.h"
#include "qso/StatusLooks.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

struct TBandMapHooks {
  std::function<std::vector<TSpotRow>()> rows;  // the band map table's rows now
  std::function<double()> radioKhz;             // the transceiver's frequency
  std::function<void(double khz)> tune;
  std::function<void(const TSpotRow& spot)> take;
};

class TBandMapCanvas;

class TBandMapPanel : public QWidget {
  Q_OBJECT

 public:
  TBandMapPanel(TBandMapHooks hooks, TBandMapButtons buttons, std::vector<TBand> plan, QWidget* parent = nullptr);

  // The radio moved: the nearest band button becomes active and the view follows.
  void FollowRadio();
  // New spots: the rows are taken again and drawn.
  void RefreshSpots();
  void SetLooks(const TStatusLooks& looks) { looks_ = looks; }
  void SetDivision(int x) { division_ = x; }
  const TBandMapButtons& Buttons() const { return buttons_; }
  int ActiveButton() const { return active_; }
  double Centre() const { return centre_; }
  double Scale() const { return buttons_[size_t(active_)].gridStep; }
  void ZoomIn();
  void ZoomOut();
  // The labels drawn last (for tests and mouse hits).
  const std::vector<TBandMapLabel>& Labels() const { return labels_; }

 signals:
  void CaptionChanged(const QString& caption);

 private:
  friend class TBandMapCanvas;
  void SelectButton(int index, bool tune);
  void UpdateButtons();

  TBandMapHooks hooks_;
  TBandMapButtons buttons_;
  std::vector<TBand> plan_;
  TStatusLooks looks_;
  std::vector<TSpotRow> rows_;
  std::vector<TBandMapLabel> labels_;
  std::vector<QPushButton*> buttonWidgets_;
  TBandMapCanvas* canvas_ = nullptr;
  QLabel* status_ = nullptr;
  int active_ = 4;
  double centre_ = 14000;
  int division_ = 60;
};
