#pragma once
// The rotor's settings: section [RotorSetup] of "Rotor.ini" in the data folder.
#include <QString>

#include <cstdint>

class TTvIniFile;

struct TRotorSettings {
  QString Rotor = QStringLiteral("None");  // controller type as the setup dialog names it
  QString COMPort = QStringLiteral("COM1");
  uint8_t BaudRate = 6;  // index into the baud table of TComPort
  uint8_t ByteSize = 3;
  uint8_t Parity = 0;
  uint8_t StopBits = 0;
  bool DTRControl = false;  // DTR held high
  bool RTSControl = false;  // RTS held high
  int Correction = 0;       // degrees added to every requested heading
  // "host:port" of the rotctld that the "hamlib rotctld" type talks to.
  QString Rotctld = QStringLiteral("127.0.0.1:4533");

  // Reads every key with its default; a stored index out of its range keeps the default.
  static TRotorSettings Load(const TTvIniFile& ini);
  // Writes every key (the caller flushes).
  void Save(TTvIniFile& ini) const;
};

// "Rotor.ini".
QString RotorSettingsFileName();
