#pragma once
// The GPS receiver's port settings: "GPS.ini" in the data folder, section [GPSSettingForm],
// as the "GPS setup" dialog stores them. The list indexes are the serial port's setting
// indexes. The port name "gpsd" reads gpsd's reports from 127.0.0.1:2947 instead of a
// serial port.
#include "settings/TvIniFile.h"

#include <QString>
#include <QStringList>

struct TGpsSettings {
  QString port = QStringLiteral("COM1");
  int baudRateIndex = 5;  // 4800
  int dataBitsIndex = 3;  // 8 bits
  int parityIndex = 0;    // none
  int stopBitsIndex = 0;  // 1 stop bit
  int dtrControlIndex = 1;
  int rtsControlIndex = 1;
};

inline constexpr const char* kGpsSection = "GPSSettingForm";
inline constexpr const char* kGpsdPortName = "gpsd";
inline constexpr quint16 kGpsdPort = 2947;

QString GpsSettingsPath();  // "GPS.ini" in the data folder
// The stored settings; an index outside its list gives the default.
TGpsSettings ReadGpsSettings(const TTvIniFile& ini);
void WriteGpsSettings(TTvIniFile& ini, const TGpsSettings& settings);

// The rates the dialog offers, in index order: those the serial port opens.
QStringList GpsBaudRateTexts();
