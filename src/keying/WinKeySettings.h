#pragma once
// The keyer chip's settings, as the "WinKey2 setup" dialog stores them (main settings
// file, section WinKey2SetupForm, key = control name + "_" + property), and the
// load-defaults block they make.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class TTvIniFile;

inline const QString kWinKeySection = QStringLiteral("WinKey2SetupForm");

// The keyer modes in the order of the dialog's list.
const QStringList& WinKeyModeNames();  // "Iambic A", "Iambic B", "Uitimatic", "Bug Mode"
const QStringList& WinKeyToneNames();  // "4000" .. "400" Hz

struct TWinKeySettings {
  QString port = QStringLiteral("COM1");
  QString keyerMode = QStringLiteral("Iambic A");
  bool contestWordspace = false;
  bool autoSpace = false;
  bool swapPaddles = false;
  int speed = 15;
  int toneIndex = 0;
  bool paddleOnlySidetone = false;
  int weight = 50;
  int pttLead = 250;  // 10 ms units
  int pttTail = 250;  // 10 ms units
  int potMin = 15;
  int potMax = 15;
  int firstExtension = 0;
  int keyingCompensation = 0;
  int farnsworth = 20;
  int paddleSwitchpoint = 50;
  int ditDahRatio = 50;
  bool pttEnabled = false;
  bool sidetoneEnabled = false;
  // Kept for the dialog; the keyer is not told.
  bool disablePaddleMemory = false;
  bool paddleInsertCancels = false;
  bool analogSpeed = false;
  bool autoCom = false;
};

TWinKeySettings ReadWinKeySettings(const TTvIniFile& ini);
void WriteWinKeySettings(TTvIniFile& ini, const TWinKeySettings& s);

// The mode register's keyer-mode bits (5-4): Iambic B 00, Iambic A 01, Ultimatic 10,
// Bug 11, as the chip defines them. An unknown name is Iambic A.
int WinKeyModeBits(const QString& name);

// The sixteen bytes of the load-defaults command; nothing (and *error set) when a value
// does not fit its byte.
std::optional<QByteArray> WinKeyLoadDefaults(const TWinKeySettings& s, QString* error);
