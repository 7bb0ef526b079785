#pragma once
// The "Worked/Confirmed" window: one country's bands against modes, each cell the letter
// of that band and mode (C confirmed, S QSL sent, W worked), filled with the colour of its
// letter. Also PaintStatus, the look of a status code for any widget that shows one.
#include "qso/StatusLooks.h"
#include "qso/WkdStat.h"

#include <QColor>
#include <QFont>
#include <QWidget>

#include <functional>

class QTableWidget;
class TTvIniFile;

// The font and background a status code is drawn with: the base font on a transparent
// background, then the look the precedence picks.
struct TStatusPaint {
  QFont font;
  QColor background;  // invalid: transparent
  QColor text;        // invalid: the widget's own text colour
};
TStatusPaint PaintStatus(int code, const TStatusLooks& looks, const QFont& baseFont);

class TWorkedConfirmedForm : public QWidget {
  Q_OBJECT

 public:
  // `bands` and `modes` in table order (already limited to the ones chosen in
  // [WorkedConfirmedForm]); `view` is the view settings file ([StatisticForm] colours).
  TWorkedConfirmedForm(const TWkdStat* stat, QStringList bands, QStringList modes, TTvIniFile* view,
                       QWidget* parent = nullptr);

  // Shows the country with this main prefix (empty: none).
  void SetCountry(const QString& mainPrefix);
  // "Band <-> Mode": bands as columns instead of rows, and back.
  void SwapAxes();
  QString Country() const { return country_; }
  QTableWidget* Grid() const { return grid_; }

  // Shows other bands and modes (after "Select band and mode").
  void SetBandsModes(QStringList bands, QStringList modes);
  // "Worked", "Confirmed", "Send": a colour for one letter, stored in [StatisticForm].
  enum class TLetterColor { Worked, Confirmed, Sent };
  void SetLetterColor(TLetterColor which, const QColor& color);

  QColor WorkedColor, SentColor, ConfirmedColor;
  // How a band's heading is written (the band plan's statistics key); the ADIF name when
  // not set. Set before the first SetCountry.
  std::function<QString(const QString& adifBand)> BandHeading;
  // "Select band and mode" in the window's menu; the menu item is there only when set.
  std::function<void()> OnSelectBandsModes;

 private:
  void Fill();
  void ShowMenu(const QPoint& at);
  const TWkdStat* stat_;
  QStringList bands_, modes_;
  TTvIniFile* view_;
  QTableWidget* grid_;
  QString country_;
  bool bandsAsRows_ = true;
};
