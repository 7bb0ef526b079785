#include "keying/WinKeySettings.h"

#include "settings/TvIniFile.h"

const QStringList& WinKeyModeNames() {
  static const QStringList names = {QStringLiteral("Iambic A"), QStringLiteral("Iambic B"),
                                    QStringLiteral("Uitimatic"), QStringLiteral("Bug Mode")};
  return names;
}

const QStringList& WinKeyToneNames() {
  static const QStringList names = {QStringLiteral("4000"), QStringLiteral("2000"), QStringLiteral("1333"),
                                    QStringLiteral("1000"), QStringLiteral("800"),  QStringLiteral("666"),
                                    QStringLiteral("571"),  QStringLiteral("500"),  QStringLiteral("444"),
                                    QStringLiteral("400")};
  return names;
}

TWinKeySettings ReadWinKeySettings(const TTvIniFile& ini) {
  const QString& sec = kWinKeySection;
  TWinKeySettings s;
  auto b = [&](const char* key, bool def) { return ini.ReadBool(sec, QLatin1String(key), def); };
  auto i = [&](const char* key, int def) { return ini.ReadInteger(sec, QLatin1String(key), def); };
  s.port = ini.ReadString(sec, QStringLiteral("COMPortComboBox_Text"), s.port);
  s.keyerMode = ini.ReadString(sec, QStringLiteral("KeyerModeComboBox_Text"), s.keyerMode);
  s.contestWordspace = b("ContestWordspaceCheckBox_Checked", false);
  s.autoSpace = b("AutoSpaceOnCheckBox_Checked", false);
  s.swapPaddles = b("SwitchPaddlesCheckBox_Checked", false);
  s.speed = i("SpeedTrackBar_Position", 15);
  s.toneIndex = i("ToneFreqComboBox_ItemIndex", 0);
  s.paddleOnlySidetone = b("PaddleOnlySidetoneCheckBox_Checked", false);
  s.weight = i("DitDahWeightTrackBar_Position", 50);
  s.pttLead = i("PTTLeadDelayTrackBar_Position", 250);
  s.pttTail = i("PTTTailDelayTrackBar_Position", 250);
  s.potMin = i("SpeedPotMinTrackBar_Position", 15);
  s.potMax = i("SpeedPotMaxTrackBar_Position", 15);
  s.firstExtension = i("FirstExtensionTrackBar_Position", 0);
  s.keyingCompensation = i("KeyingCompensationTrackBar_Position", 0);
  s.farnsworth = i("FarnsworthSpeedTrackBar_Position", 20);
  s.paddleSwitchpoint = i("PaddleSwitchpointTrackBar_Position", 50);
  s.ditDahRatio = i("DitDahRatioTrackBar_Position", 50);
  s.pttEnabled = b("PTTEnabledCheckBox_Checked", false);
  s.sidetoneEnabled = b("SidetoneEnabledCheckBox_Checked", false);
  s.disablePaddleMemory = b("DisablePaddleMemoryCheckBox_Checked", false);
  s.paddleInsertCancels = b("PaddleInsertCancelsMacroCheckBox_Checked", false);
  s.analogSpeed = b("AnalogSpeedControlCheckBox_Checked", false);
  s.autoCom = b("AutoCOMCheckBox_Checked", false);
  return s;
}

void WriteWinKeySettings(TTvIniFile& ini, const TWinKeySettings& s) {
  const QString& sec = kWinKeySection;
  auto b = [&](const char* key, bool v) { ini.WriteBool(sec, QLatin1String(key), v); };
  auto i = [&](const char* key, int v) { ini.WriteInteger(sec, QLatin1String(key), v); };
  ini.WriteString(sec, QStringLiteral("COMPortComboBox_Text"), s.port);
  ini.WriteString(sec, QStringLiteral("KeyerModeComboBox_Text"), s.keyerMode);
  b("ContestWordspaceCheckBox_Checked", s.contestWordspace);
  b("AutoSpaceOnCheckBox_Checked", s.autoSpace);
  b("SwitchPaddlesCheckBox_Checked", s.swapPaddles);
  i("SpeedTrackBar_Position", s.speed);
  i("ToneFreqComboBox_ItemIndex", s.toneIndex);
  b("PaddleOnlySidetoneCheckBox_Checked", s.paddleOnlySidetone);
  i("DitDahWeightTrackBar_Position", s.weight);
  i("PTTLeadDelayTrackBar_Position", s.pttLead);
  i("PTTTailDelayTrackBar_Position", s.pttTail);
  i("SpeedPotMinTrackBar_Position", s.potMin);
  i("SpeedPotMaxTrackBar_Position", s.potMax);
  i("FirstExtensionTrackBar_Position", s.firstExtension);
  i("KeyingCompensationTrackBar_Position", s.keyingCompensation);
  i("FarnsworthSpeedTrackBar_Position", s.farnsworth);
  i("PaddleSwitchpointTrackBar_Position", s.paddleSwitchpoint);
  i("DitDahRatioTrackBar_Position", s.ditDahRatio);
  b("PTTEnabledCheckBox_Checked", s.pttEnabled);
  b("SidetoneEnabledCheckBox_Checked", s.sidetoneEnabled);
  b("DisablePaddleMemoryCheckBox_Checked", s.disablePaddleMemory);
  b("PaddleInsertCancelsMacroCheckBox_Checked", s.paddleInsertCancels);
  b("AnalogSpeedControlCheckBox_Checked", s.analogSpeed);
  b("AutoCOMCheckBox_Checked", s.autoCom);
}

int WinKeyModeBits(const QString& name) {
  if (name == QLatin1String("Iambic B")) return 0x00;
  if (name == QLatin1String("Uitimatic")) return 0x20;
  if (name == QLatin1String("Bug Mode")) return 0x30;
  return 0x10;
}

std::optional<QByteArray> WinKeyLoadDefaults(const TWinKeySettings& s, QString* error) {
  const int values[16] = {
      0x0F,
      WinKeyModeBits(s.keyerMode) | (s.contestWordspace ? 0x01 : 0) | (s.autoSpace ? 0x02 : 0) |
          (s.swapPaddles ? 0x08 : 0),
      s.speed,
      s.toneIndex + 1 + (s.paddleOnlySidetone ? 0x80 : 0),
      s.weight,
      s.pttLead,
      s.pttTail,
      s.potMin,
      s.potMax - s.potMin,
      s.firstExtension,
      s.keyingCompensation,
      s.farnsworth,
      s.paddleSwitchpoint,
      s.ditDahRatio,
      (s.pttEnabled ? 0x01 : 0) | (s.sidetoneEnabled ? 0x02 : 0) | 0x04 | 0x08,
      0x00,
  };
  QByteArray out;
  for (int v : values) {
    if (v < 0 || v > 255) {
      if (error) *error = QStringLiteral("Error in WinKey setup!");
      return std::nullopt;
    }
    out.append(char(v));
  }
  return out;
}
