#pragma once
// "Choose": which bands and modes a statistics window shows, as two lists of check boxes.
#include "qso/BandModeChoice.h"

#include <QDialog>

class QListWidget;

class TChooseBandModeDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TChooseBandModeDialog(const TBandModeChoice& choice, QWidget* parent = nullptr);
  // The choice with the ticks as they are now.
  TBandModeChoice Choice() const;
  QListWidget* Bands() const { return bands_; }
  QListWidget* Modes() const { return modes_; }

 private:
  TBandModeChoice choice_;
  QListWidget* bands_;
  QListWidget* modes_;
};
