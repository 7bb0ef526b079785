#pragma once
// The CW/PTT settings of "Radio setup" (main settings file, section CWPTTSetup) and the CW
// window's values (keyer settings file, section CWForm).
#include <QString>
#include <QStringList>

class TTvIniFile;

enum TCwPortType : int {
  kPortNone = 0,
  kPortCom = 1,
  kPortLpt = 2,
  kPortLptSpecial = 3,
  kPortRadio = 4,
  kPortWinKey2 = 5,
  kPortCwDaemon = 6,  // keying through cwdaemon (also how a parallel port keys here)
};

// "NONE", "COM", "LPT", "LPT (Parvek or Dulmora int.)", "Radio port", "WinKey2", "cwdaemon".
const QStringList& CwPortTypeNames();
// The key and PTT line lists of a port type ("RTS", "DTR", "None" for COM and the radio's
// port; the parallel port's pins; empty for the others).
QStringList CwLineNames(int portType, bool ptt);
// The port types this platform cannot key (the parallel port has no driver here).
bool CwPortTypeAvailable(int portType);

struct TCwPttSettings {
  int portType = kPortNone;
  QString port;
  int ptt = 0;
  int cw = 0;
  bool pttViaCat = false;
};
TCwPttSettings ReadCwPttSettings(const TTvIniFile& main);
void WriteCwPttSettings(TTvIniFile& main, const TCwPttSettings& s);

// The CW window's values; ranges as the window enforces them.
struct TCwWindowValues {
  int speed = 80;     // 30..800 cpm, steps of 5
  int txDelay = 200;  // 0..1000 ms
  int delay = 3;      // 1..10 dots between characters
  int ratio = 3;      // 3, 4 or 5
  bool autoSend = false;
  bool operator==(const TCwWindowValues&) const = default;
};
TCwWindowValues ReadCwWindowValues(const TTvIniFile& keyer);
void WriteCwWindowValues(TTvIniFile& keyer, const TCwWindowValues& v);
