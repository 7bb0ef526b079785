#pragma once
// The band map window's contents: 12 band buttons, the frequency scale around the radio's
// frequency with the band plan's sub-bands, and the spotted calls beside it. A click on a
// call takes the spot, a click on the scale tunes the radio; the wheel moves the view, "+"
// and "-" zoom.
#include "cluster/BandMapModel.h"
#include "qso/BandModeData.h"
#include "qso/StatusLooks.h"

#include <QColor>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

struct TBandMapHooks {
  std::function<std::vector<TSpotRow>()> rows;  // the band map table's rows now
  std::function<double()> radioKhz;             // the transceiver's frequency
  std::function<void(double khz)> tune;
  std::function<void(const TSpotRow& spot)> take;
  // "Auto insert spot": the spot at the radio's frequency goes to the QSO entry without
  // tuning, when the radio is not transmitting and the entry's call is empty (the hook
  // checks both).
  std::function<void(const TSpotRow& spot)> autoInsert;
  std::function<void()> connectTelnet;  // Ctrl+C
  std::function<void()> webNow;         // Alt+C
  std::function<void()> clearSpots;     // Ctrl+W
  std::function<void(int key, Qt::KeyboardModifiers mods)> mainKey;
  std::function<QString(const TSpotRow& spot)> hint;
};

// The menu ticks and colours of the band map.
struct TBandMapOptions {
  bool showFreq = false;      // "Show freq for station"
  bool showRemarks = false;   // "Show remarks"
  bool doubleClick = false;   // "Use double click for insert spots"
  bool transparent = false;   // "Use transparent font"
  bool autoInsert = false;    // "Auto insert spot"
  bool classic = false;       // "Classic view"
  bool onTop = false;         // "On top"
  QColor outBand = Qt::white;                 // OutBandColor
  QColor line = QColor(0xA6, 0xCA, 0xF0);     // LineColor (15780518)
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
  TBandMapOptions& Options() { return options_; }
  void SetOptions(const TBandMapOptions& o);
  // The band button's reference frequency (kHz, rounded): renames it and tunes there.
  void SetButtonFreq(int index, double khz);
  // A band button pressed; without `tune` (Ctrl held) the radio stays and the view shows
  // the band.
  void SelectButton(int index, bool tune);
  double Top() const { return top_; }
  // The view moves by `deltaKhz` (drag, wheel).
  void MoveView(double deltaKhz);
  // Ctrl+C, Alt+C, Ctrl+W, "+", "-"; others to the main window. True when handled here.
  bool HandleKey(int key, Qt::KeyboardModifiers mods);
  // The labels drawn last (for tests and mouse hits).
  const std::vector<TBandMapLabel>& Labels() const { return labels_; }

 signals:
  void CaptionChanged(const QString& caption);
  void OnTopChanged(bool on);

 private:
  friend class TBandMapCanvas;
  void UpdateButtons();
  void ShowMenu();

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
  TBandMapOptions options_;
  double top_ = 0;           // top of the view (kHz)
  bool reposition_ = true;   // the classic view may move to keep the radio in it
  QString autoInserted_;     // the call auto insert took last (taken once while it stays)
};
