/*
 * Loads and saves one radio's [RIGSetup] keys through TTvIniFile. Load starts each field from the
 * struct's default and passes that default to every read, so a missing key keeps it. ReadIndex and
 * ReadMs also fall back to the default when a stored number is out of range.
 */
#include "radio/RigSettings.h"

#include "settings/TvIniFile.h"

namespace {
const QString kSection = QStringLiteral("RIGSetup");

uint8_t ReadIndex(const TTvIniFile& ini, const QString& key, uint8_t def, int max) {
  const int v = ini.ReadInteger(kSection, key, def);
  // Only 0..max is accepted: BaudRate 13 against max 12, or any negative number, gives the default
  // 6.
  return v >= 0 && v <= max ? static_cast<uint8_t>(v) : def;
}

uint32_t ReadMs(const TTvIniFile& ini, const QString& key, uint32_t def) {
  const int v = ini.ReadInteger(kSection, key, static_cast<int>(def));
  // Zero and negative values fall back to the default, so PollInterval 0 gives 500.
  return v > 0 ? static_cast<uint32_t>(v) : def;
}
}  // namespace

TRigSettings TRigSettings::Load(const TTvIniFile& ini) {
  TRigSettings s;
  s.Radio = ini.ReadString(kSection, QStringLiteral("Radio"), s.Radio);
  s.COMPort = ini.ReadString(kSection, QStringLiteral("COMPort"), s.COMPort);
  s.BaudRate = ReadIndex(ini, QStringLiteral("BaudRate"), s.BaudRate, 12);
  s.ByteSize = ReadIndex(ini, QStringLiteral("ByteSize"), s.ByteSize, 3);
  s.Parity = ReadIndex(ini, QStringLiteral("Parity"), s.Parity, 4);
  s.StopBits = ReadIndex(ini, QStringLiteral("StopBits"), s.StopBits, 2);
  s.DTRControl = ReadIndex(ini, QStringLiteral("DTRControl"), s.DTRControl, 2);
  s.RTSControl = ReadIndex(ini, QStringLiteral("RTSControl"), s.RTSControl, 3);
  s.PollInterval = ReadMs(ini, QStringLiteral("PollInterval"), s.PollInterval);
  s.Timeout = ReadMs(ini, QStringLiteral("Timeout"), s.Timeout);
  return s;
}

void TRigSettings::Save(TTvIniFile& ini) const {
  ini.WriteString(kSection, QStringLiteral("Radio"), Radio);
  ini.WriteString(kSection, QStringLiteral("COMPort"), COMPort);
  ini.WriteInteger(kSection, QStringLiteral("BaudRate"), BaudRate);
  ini.WriteInteger(kSection, QStringLiteral("ByteSize"), ByteSize);
  ini.WriteInteger(kSection, QStringLiteral("Parity"), Parity);
  ini.WriteInteger(kSection, QStringLiteral("StopBits"), StopBits);
  ini.WriteInteger(kSection, QStringLiteral("DTRControl"), DTRControl);
  ini.WriteInteger(kSection, QStringLiteral("RTSControl"), RTSControl);
  ini.WriteInteger(kSection, QStringLiteral("PollInterval"), static_cast<int>(PollInterval));
  ini.WriteInteger(kSection, QStringLiteral("Timeout"), static_cast<int>(Timeout));
}

// For example, 2 gives "Rig2.ini".
QString RigSettingsFileName(int rigNumber) { return QStringLiteral("Rig%1.ini").arg(rigNumber); }
