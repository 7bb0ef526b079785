#pragma once
// Which sound file a spot or a talk message calls for ([SpotMachine] of the main settings):
// the file of the alert-call list when the call is on it, else the file of the status
// code, each only when its "CheckBox" key is on. Empty: no sound.
#include <QString>

class TTvIniFile;

inline constexpr int kTalkAlertCode = 32;

QString SoundAlertFile(const TTvIniFile& ini, const QString& dxCall, int code);
// The settings key name of a status code's alert ("SoundNewCountry"); empty for codes
// without one.
QString SoundAlertKey(int code);
