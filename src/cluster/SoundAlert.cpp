#include "cluster/SoundAlert.h"

#include "settings/TvIniFile.h"

#include <QStringList>

namespace {
const QString kSection = QStringLiteral("SpotMachine");
}

QString SoundAlertKey(int code) {
  switch (code) {
    case 32: return QStringLiteral("SoundTelnetMessage");
    case 4: return QStringLiteral("SoundNewCountry");
    case 3: return QStringLiteral("SoundNewBandModeCountry");
    case 2: return QStringLiteral("SoundNewBandCountry");
    case 1: return QStringLiteral("SoundNewModeCountry");
    case 24: return QStringLiteral("SoundBandModeCountryNotCfm");
    case 16: return QStringLiteral("SoundBandCountryNotCfm");
    case 8: return QStringLiteral("SoundModeCountryNotCfm");
    default: return {};
  }
}

QString SoundAlertFile(const TTvIniFile& ini, const QString& dxCall, int code) {
  if (!dxCall.isEmpty() && ini.ReadBool(kSection, QStringLiteral("SoundForCallsignCheckBox"), false)) {
    const QStringList calls = ini.ReadString(kSection, QStringLiteral("AlertCallsignEdit"), {}).split(QLatin1Char(';'));
    for (const QString& c : calls)
      if (c.compare(dxCall, Qt::CaseInsensitive) == 0)
        return ini.ReadString(kSection, QStringLiteral("SoundForCallsignEdit"), {});
  }
  const QString key = SoundAlertKey(code);
  if (key.isEmpty() || !ini.ReadBool(kSection, key + QStringLiteral("CheckBox"), false)) return {};
  return ini.ReadString(kSection, key + QStringLiteral("Edit"), {});
}
