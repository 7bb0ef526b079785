#pragma once
// The face of the frequency window: black, the frequency and its unit in green, a receive
// (green) or transmit (red) lamp, the mode, "Split on" (red) or "Split off" (yellow), the
// "Rit" and "Xit" marks with the offset in kHz while either is on, and the VFO.
#include "radio/FreqWindowText.h"

#include <QWidget>

class QLabel;

class TFreqPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TFreqPanel(QWidget* parent = nullptr);
  void Show(const TFreqWindowText& text);
  const TFreqWindowText& Shown() const { return shown_; }

 private:
  QLabel* Label(const QString& name, int pointSize, bool bold);
  QLabel *freq_, *unit_, *lamp_, *mode_, *split_, *rit_, *xit_, *ritOffset_, *vfo_;
  TFreqWindowText shown_;
};
