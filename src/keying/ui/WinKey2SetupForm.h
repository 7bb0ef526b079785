#pragma once
// "WinKey2 setup": the chip's port, keyer mode, sidetone, check boxes and track bars with
// their value labels. It loads from the settings on opening and saves every control on OK;
// the chip gets the values the next time the CW link starts.
#include "keying/WinKeySettings.h"

#include <QDialog>
#include <QMap>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class TTvIniFile;

// The value label of a track bar, by its name ("SpeedTrackBar", ...).
QString WinKeyTrackLabel(const QString& trackBar, int position);

class TWinKey2SetupForm : public QDialog {
  Q_OBJECT

 public:
  // `systemPorts`: list the system's serial ports (the "Auto COM-ports list" choice).
  TWinKey2SetupForm(TTvIniFile& main, QWidget* parent = nullptr);
  QSlider* TrackBar(const QString& name) const { return tracks_.value(name); }
  QLabel* TrackLabel(const QString& name) const { return labels_.value(name); }
  QComboBox* PortBox() const { return port_; }
  void accept() override;

 private:
  QSlider* AddTrack(const QString& name, const QString& caption, int lo, int hi, int value);
  void FillPorts();

  TTvIniFile& main_;
  QComboBox* port_;
  QComboBox* mode_;
  QComboBox* tone_;
  QCheckBox* autoCom_;
  QMap<QString, QCheckBox*> checks_;
  QMap<QString, QSlider*> tracks_;
  QMap<QString, QLabel*> labels_;
  class QGridLayout* trackGrid_;
};
