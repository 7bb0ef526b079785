#pragma once
// "GPS setup": the receiver's port and line settings, kept in "GPS.ini".
//
// The port list holds the serial ports found on the system and "gpsd" (gpsd's reports from
// 127.0.0.1:2947). The rate list offers the rates the serial port opens.
#include "maps/GpsSettings.h"

#include <QDialog>

class QComboBox;

class TGPSSettingForm : public QDialog {
  Q_OBJECT

 public:
  TGPSSettingForm(const TGpsSettings& settings, QWidget* parent = nullptr);
  TGpsSettings Settings() const;
  QComboBox* PortBox() const { return port_; }
  QComboBox* BaudBox() const { return baud_; }

  // OK: refuses an empty port ("Please, enter a valid port name.") and a rate that is not a
  // number from 110 to 256000 ("Please, enter a valid baud rate."), both with caption
  // "Error"; otherwise accepts.
  void OkClick();

 private:
  QComboBox* port_;
  QComboBox* baud_;
  QComboBox* dataBits_;
  QComboBox* parity_;
  QComboBox* stopBits_;
  QComboBox* dtr_;
  QComboBox* rts_;
};
