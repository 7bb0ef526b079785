#pragma once
// The settings of one CAT engine: section [RIGSetup] of "Rig1.ini" or "Rig2.ini".
#include <QString>

#include <cstdint>

class TTvIniFile;

struct TRigSettings {
  QString Radio = QStringLiteral("None");  // rig description name; "None" means no radio
  QString COMPort = QStringLiteral("COM1");
  uint8_t BaudRate = 6;  // index into the baud table of TComPort
  uint8_t ByteSize = 3;
  uint8_t Parity = 0;
  uint8_t StopBits = 0;
  uint8_t DTRControl = 0;
  uint8_t RTSControl = 0;
  uint32_t PollInterval = 500;  // ms
  uint32_t Timeout = 4000;      // ms

  // Reads every key with its default; a stored number out of its range keeps the default.
  static TRigSettings Load(const TTvIniFile& ini);
  // Writes every key (the caller flushes).
  void Save(TTvIniFile& ini) const;
};

// The settings file of radio 1 or 2 in the data folder: "Rig1.ini", "Rig2.ini".
QString RigSettingsFileName(int rigNumber);
