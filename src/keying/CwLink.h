#pragma once
// TCwLink: the CW link from start-up to shutdown. It builds the keyer the CW/PTT settings
// choose (a line of a serial port, a line of the radio's CAT port, cwdaemon, or a WinKey2
// chip), owns the CW window's engine (TCwSender) and gives the other windows their
// transmit calls: StartSend, StopSend, PttOn and PttOff. "Radio setup" rebuilds it (Stop,
// then Start). Nothing here knows a window.
#include "keying/CwMacros.h"
#include "keying/CwPttSettings.h"
#include "keying/CwSender.h"

#include <QObject>
#include <QString>

#include <memory>

class TKeyer;
class TQsoEntry;
class TTrxData;
class TTvIniFile;
class TWinKey2;

// Macro values from the main settings ([MainSetup] Call, Name, QTH) and the QSO entry (its
// call and visible additional fields); `entry` may be null.
TMacroValues MacroValuesFrom(const TTvIniFile* main, const TQsoEntry* entry);

class TCwLink : public QObject {
  Q_OBJECT

 public:
  // `main` holds [CWPTTSetup], [MainSetup] and the WinKey2 settings; `keyer` the CW window
  // values and the macros; `trx` (may be null) the radio's port and PTT by CAT; `entry`
  // (may be null) the fields macros read. None is owned.
  TCwLink(TTvIniFile* main, TTvIniFile* keyer, TTrxData* trx, const TQsoEntry* entry, QObject* parent = nullptr);
  ~TCwLink() override;

  // Builds the keyer for the stored port type; a second Start restarts.
  void Start();
  // Releases the transmitter and frees the keyer (or the WinKey2 chip).
  void Stop();
  bool Started() const { return started_; }

  TCwSender& Sender() { return sender_; }
  TCwMacros& Macros() { return macros_; }
  TKeyer* Keyer() const { return keyer_.get(); }
  TWinKey2* WinKey() const { return winKey_.get(); }
  const TCwPttSettings& Settings() const { return settings_; }

  // The transmit calls of the other windows (voice, digital, "Send CW").
  void StartSend();
  void StopSend();
  void PttOn();
  void PttOff();

  // Saves the CW window's values in the keyer settings file.
  void SaveValues();

 signals:
  // A message for the messages window (the keyer's, or why no keyer could be built).
  void Message(const QString& text);
  // The keyer was rebuilt (the CW window re-lays itself out for a WinKey2 chip).
  void Rebuilt();

 private:
  void Report(const QString& text);

  TTvIniFile* main_;
  TTvIniFile* keyerIni_;
  TTrxData* trx_;
  const TQsoEntry* entry_;
  TCwMacros macros_;
  TCwSender sender_;
  TCwPttSettings settings_;
  std::unique_ptr<TKeyer> keyer_;
  std::unique_ptr<TWinKey2> winKey_;
  bool started_ = false;
};
