#pragma once
// The "Rotor Setup" dialog: controller type, serial port and line settings, or the rotctld
// address for the network type, and the correction. OK writes every key of the settings
// file; the caller connects the rotor again after the dialog closes, whichever way.
#include "radio/RotorSettings.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class TRotor;
class TTvIniFile;

class TRotorSetupForm : public QDialog {
  Q_OBJECT
 public:
  // `systemPorts`: the port list offers the system's serial ports, else COM1..COM30.
  TRotorSetupForm(TTvIniFile& ini, bool systemPorts, QWidget* parent = nullptr);

  // The settings as the dialog shows them.
  TRotorSettings Settings() const;
  void accept() override;

 private:
  void Show(const TRotorSettings& s);
  void UpdateEnabled();

  TTvIniFile& ini_;
  bool systemPorts_;
  QComboBox* rotor_ = nullptr;
  QComboBox* port_ = nullptr;
  QLineEdit* rotctld_ = nullptr;
  QComboBox* baud_ = nullptr;
  QComboBox* dataBits_ = nullptr;
  QComboBox* parity_ = nullptr;
  QComboBox* stopBits_ = nullptr;
  QCheckBox* dtr_ = nullptr;
  QCheckBox* rts_ = nullptr;
  QSpinBox* correction_ = nullptr;
};

// Setup -> "Rotor setup": the dialog on "Rotor.ini" of the data folder, then ConnectRotor.
// `prepare` runs on the dialog before it shows (the program translates it there).
void RunRotorSetup(TRotor& rotor, bool systemPorts, QWidget* parent,
                   const std::function<void(QDialog*)>& prepare = {});
