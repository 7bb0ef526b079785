#include "keying/CwPttSettings.h"

#include "settings/TvIniFile.h"

#include <algorithm>

namespace {
const QString kCwPtt = QStringLiteral("CWPTTSetup");
const QString kCwForm = QStringLiteral("CWForm");
}  // namespace

const QStringList& CwPortTypeNames() {
  static const QStringList names = {QStringLiteral("NONE"),       QStringLiteral("COM"),
                                    QStringLiteral("LPT"),        QStringLiteral("LPT (Parvek or Dulmora int.)"),
                                    QStringLiteral("Radio port"), QStringLiteral("WinKey2"),
                                    QStringLiteral("cwdaemon")};
  return names;
}

QStringList CwLineNames(int portType, bool ptt) {
  switch (portType) {
    case kPortCom:
    case kPortRadio:
      return {QStringLiteral("RTS"), QStringLiteral("DTR"), QStringLiteral("None")};
    case kPortLpt: {
      QStringList pins;
      for (int n = 0; n < 8; ++n) pins << QStringLiteral("D%1 pin(%2)").arg(n).arg(n + 2);
      return pins;
    }
    case kPortLptSpecial:
      return {ptt ? QStringLiteral("Pin 16") : QStringLiteral("Pin 17")};
    default:
      return {};
  }
}

bool CwPortTypeAvailable(int portType) { return portType != kPortLpt && portType != kPortLptSpecial; }

TCwPttSettings ReadCwPttSettings(const TTvIniFile& main) {
  TCwPttSettings s;
  s.portType = main.ReadInteger(kCwPtt, QStringLiteral("PortType"), 0);
  if (s.portType < 0 || s.portType >= CwPortTypeNames().size()) s.portType = kPortNone;
  s.port = main.ReadString(kCwPtt, QStringLiteral("Port"), QString());
  s.ptt = main.ReadInteger(kCwPtt, QStringLiteral("PTT"), 0);
  s.cw = main.ReadInteger(kCwPtt, QStringLiteral("CW"), 0);
  s.pttViaCat = main.ReadBool(kCwPtt, QStringLiteral("PTTviaCAT"), false);
  return s;
}

void WriteCwPttSettings(TTvIniFile& main, const TCwPttSettings& s) {
  main.WriteInteger(kCwPtt, QStringLiteral("PortType"), s.portType);
  main.WriteString(kCwPtt, QStringLiteral("Port"), s.port);
  main.WriteInteger(kCwPtt, QStringLiteral("PTT"), s.ptt);
  main.WriteInteger(kCwPtt, QStringLiteral("CW"), s.cw);
  main.WriteBool(kCwPtt, QStringLiteral("PTTviaCAT"), s.pttViaCat);
}

TCwWindowValues ReadCwWindowValues(const TTvIniFile& keyer) {
  TCwWindowValues v;
  v.speed = std::clamp(keyer.ReadInteger(kCwForm, QStringLiteral("SpeedEdit_Value"), 80), 30, 800);
  v.txDelay = std::clamp(keyer.ReadInteger(kCwForm, QStringLiteral("TXDelay_Value"), 200), 0, 1000);
  v.delay = std::clamp(keyer.ReadInteger(kCwForm, QStringLiteral("DelayBetweenCharEdit_Value"), 3), 1, 10);
  if (keyer.ReadBool(kCwForm, QStringLiteral("Dash4_1Menu_Checked"), false)) v.ratio = 4;
  if (keyer.ReadBool(kCwForm, QStringLiteral("Dash5_1Menu_Checked"), false)) v.ratio = 5;
  v.autoSend = keyer.ReadBool(kCwForm, QStringLiteral("AutoSendMenu_Checked"), false);
  return v;
}

void WriteCwWindowValues(TTvIniFile& keyer, const TCwWindowValues& v) {
  keyer.WriteInteger(kCwForm, QStringLiteral("SpeedEdit_Value"), v.speed);
  keyer.WriteInteger(kCwForm, QStringLiteral("TXDelay_Value"), v.txDelay);
  keyer.WriteInteger(kCwForm, QStringLiteral("DelayBetweenCharEdit_Value"), v.delay);
  keyer.WriteBool(kCwForm, QStringLiteral("Dash3_1Menu_Checked"), v.ratio == 3);
  keyer.WriteBool(kCwForm, QStringLiteral("Dash4_1Menu_Checked"), v.ratio == 4);
  keyer.WriteBool(kCwForm, QStringLiteral("Dash5_1Menu_Checked"), v.ratio == 5);
  keyer.WriteBool(kCwForm, QStringLiteral("AutoSendMenu_Checked"), v.autoSend);
}
