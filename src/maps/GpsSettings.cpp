#include "maps/GpsSettings.h"

#include "common/DataFolder.h"
#include "radio/ComPort.h"

namespace {
const QString kSection = QString::fromLatin1(kGpsSection);

int Index(const TTvIniFile& ini, const char* key, int def, int count) {
  const int v = ini.ReadInteger(kSection, QString::fromLatin1(key), def);
  return v >= 0 && v < count ? v : def;
}
}  // namespace

QString GpsSettingsPath() { return DataPath(QStringLiteral("GPS.ini")); }

TGpsSettings ReadGpsSettings(const TTvIniFile& ini) {
  TGpsSettings s;
  s.port = ini.ReadString(kSection, QStringLiteral("PortComboBox_Text"), s.port);
  s.baudRateIndex = Index(ini, "BaudRateComboBox_ItemIndex", s.baudRateIndex, kBaudRateCount);
  s.dataBitsIndex = Index(ini, "DataBitsComboBox_ItemIndex", s.dataBitsIndex, 4);
  s.parityIndex = Index(ini, "ParityComboBox_ItemIndex", s.parityIndex, 5);
  s.stopBitsIndex = Index(ini, "StopBitsComboBox_ItemIndex", s.stopBitsIndex, 3);
  s.dtrControlIndex = Index(ini, "DTRControlComboBox_ItemIndex", s.dtrControlIndex, 3);
  s.rtsControlIndex = Index(ini, "RTSControlComboBox_ItemIndex", s.rtsControlIndex, 4);
  return s;
}

void WriteGpsSettings(TTvIniFile& ini, const TGpsSettings& s) {
  ini.WriteString(kSection, QStringLiteral("PortComboBox_Text"), s.port);
  ini.WriteInteger(kSection, QStringLiteral("BaudRateComboBox_ItemIndex"), s.baudRateIndex);
  ini.WriteInteger(kSection, QStringLiteral("DataBitsComboBox_ItemIndex"), s.dataBitsIndex);
  ini.WriteInteger(kSection, QStringLiteral("ParityComboBox_ItemIndex"), s.parityIndex);
  ini.WriteInteger(kSection, QStringLiteral("StopBitsComboBox_ItemIndex"), s.stopBitsIndex);
  ini.WriteInteger(kSection, QStringLiteral("DTRControlComboBox_ItemIndex"), s.dtrControlIndex);
  ini.WriteInteger(kSection, QStringLiteral("RTSControlComboBox_ItemIndex"), s.rtsControlIndex);
}

QStringList GpsBaudRateTexts() {
  QStringList list;
  for (int i = 0; i < kBaudRateCount; ++i) list << QString::number(kBaudRates[i]);
  return list;
}
