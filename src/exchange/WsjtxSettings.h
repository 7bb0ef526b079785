#pragma once
// The settings of the link to digital-mode programs, section [WSJTX] of the main settings
// file (the General setup dialog writes them).
#include <QString>

class TTvIniFile;

struct TWsjtxSettings {
  bool enabled = false;                               // Enabled
  QString address = QStringLiteral("127.0.0.1");      // Address: a unicast or multicast address
  int port = 2237;                                    // Port
  bool autoLog = true;                                // AutoLog: false asks before each contact
  bool announceNew = false;                           // AnnounceNew: a decoded call that would be new
};

TWsjtxSettings ReadWsjtxSettings(const TTvIniFile& main);
