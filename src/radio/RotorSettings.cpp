/*
 * Reads and writes the rotor settings in the [RotorSetup] section of an ini file. Each key falls
 * back to the default the struct is built with. Port-parameter indexes outside their table fall
 * back to that default instead of being clamped. Save writes exactly the keys Load reads, so
 * saving and then loading gives the same values.
 */
#include "radio/RotorSettings.h"

#include "settings/TvIniFile.h"

namespace {
const QString kSection = QStringLiteral("RotorSetup");

uint8_t ReadIndex(const TTvIniFile& ini, const QString& key, uint8_t def, int max) {
  // Reading the raw integer first lets negative and too-large values be caught: a stored BaudRate
  // of 15 against a max of 12 gives the default.
  const int v = ini.ReadInteger(kSection, key, def);
  return v >= 0 && v <= max ? static_cast<uint8_t>(v) : def;
}
}  // namespace

TRotorSettings TRotorSettings::Load(const TTvIniFile& ini) {
  TRotorSettings s;
  s.Rotor = ini.ReadString(kSection, QStringLiteral("Rotor"), s.Rotor);
  s.COMPort = ini.ReadString(kSection, QStringLiteral("COMPort"), s.COMPort);
  s.BaudRate = ReadIndex(ini, QStringLiteral("BaudRate"), s.BaudRate, 12);
  s.ByteSize = ReadIndex(ini, QStringLiteral("ByteSize"), s.ByteSize, 3);
  s.Parity = ReadIndex(ini, QStringLiteral("Parity"), s.Parity, 4);
  s.StopBits = ReadIndex(ini, QStringLiteral("StopBits"), s.StopBits, 2);
  s.DTRControl = ini.ReadBool(kSection, QStringLiteral("DTRControl"), s.DTRControl);
  s.RTSControl = ini.ReadBool(kSection, QStringLiteral("RTSControl"), s.RTSControl);
  // Not range-checked; CorrectedHeading brings any sum back into 0..359.
  s.Correction = ini.ReadInteger(kSection, QStringLiteral("Correction"), s.Correction);
  s.Rotctld = ini.ReadString(kSection, QStringLiteral("Rotctld"), s.Rotctld);
  return s;
}

void TRotorSettings::Save(TTvIniFile& ini) const {
  ini.WriteString(kSection, QStringLiteral("Rotor"), Rotor);
  ini.WriteString(kSection, QStringLiteral("COMPort"), COMPort);
  ini.WriteInteger(kSection, QStringLiteral("BaudRate"), BaudRate);
  ini.WriteInteger(kSection, QStringLiteral("ByteSize"), ByteSize);
  ini.WriteInteger(kSection, QStringLiteral("Parity"), Parity);
  ini.WriteInteger(kSection, QStringLiteral("StopBits"), StopBits);
  ini.WriteBool(kSection, QStringLiteral("DTRControl"), DTRControl);
  ini.WriteBool(kSection, QStringLiteral("RTSControl"), RTSControl);
  ini.WriteInteger(kSection, QStringLiteral("Correction"), Correction);
  ini.WriteString(kSection, QStringLiteral("Rotctld"), Rotctld);
}

// A bare name; ConnectRotor joins it to the data folder.
QString RotorSettingsFileName() { return QStringLiteral("Rotor.ini"); }
