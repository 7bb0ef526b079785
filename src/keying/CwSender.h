#pragma once
// TCwSender: what the CW window does, without the window. It keeps the text still to be
// sent (the window's text box shows and edits it), feeds it to the keyer one character at a
// time, expands macros, begins and ends transmissions (PTT by line or by CAT), tunes, and
// sends automatically when "Auto send" is on.
//
// Everything runs on the user-interface thread: the feed is a 50 ms timer that hands the
// keyer a character whenever its slot is empty; the keyer times the Morse on its own
// thread. With a WinKey2 chip, texts go to the chip instead, which does its own PTT.
#include "keying/CwMacros.h"
#include "keying/CwPttSettings.h"
#include "keying/Keyer.h"
#include "keying/MacroExpand.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QTimer;
class TWinKey2;

struct TCwSenderHooks {
  // PTT by CAT (the transceiver state's SetTx).
  std::function<void(bool on)> setTx;
  // Tuning switches the radio to CW and back: the log mode name, and setting a mode.
  std::function<QString()> modeNameForLog;
  std::function<void(const QString&)> setModeName;
  // The values macros read (station, call, the QSO entry's fields); `macro` is filled in
  // by the sender from its macro store.
  std::function<TMacroValues()> macroValues;
};

class TCwSender : public QObject {
  Q_OBJECT

 public:
  // `macros` is where the F-key macros are read (not owned; may be null).
  explicit TCwSender(TCwMacros* macros, QObject* parent = nullptr);
  ~TCwSender() override;

  TCwSenderHooks Hooks;

  void SetKeyer(TKeyer* keyer);
  void SetWinKey(TWinKey2* winKey) { winKey_ = winKey; }
  TKeyer* Keyer() const { return keyer_; }
  TWinKey2* WinKey() const { return winKey_; }

  // --- values of the window
  const TCwWindowValues& Values() const { return values_; }
  void SetValues(const TCwWindowValues& values);
  void SetSpeed(int cpm);  // clamped to 30..800 and passed to the keyer
  int Speed() const { return values_.speed; }
  void SetAutoSend(bool on);
  bool PttViaCat() const { return pttViaCat_; }
  void SetPttViaCat(bool on) { pttViaCat_ = on; }

  // --- the text box
  const QString& Text() const { return text_; }
  int Caret() const { return caret_; }
  // The operator edited the box.
  void SetText(const QString& text, int caret);

  // --- transmission
  bool Transmitting() const { return transmitting_; }
  bool Tuning() const { return tuning_; }
  void BeginTransmission(int txDelayMs);
  void EndTransmission();
  void PttOnly(int delayMs);
  void PttRelease();
  // The RX/TX button: begin with the window's TX delay, or end.
  void ToggleTransmission();
  // The ESC button: ends transmission and tuning and empties the box.
  void Escape();
  void Tune();

  // The expanded text of a macro, as SendText would send it.
  QString Expand(const QString& text) const;
  void SendMacro(int n, TMacroLayer layer);
  void SendText(const QString& text);

  // One step of the feed (the timer calls it; tests call it directly).
  void FeedOnce();
  // One tick of the auto-send timer.
  void AutoSendTick();

 signals:
  void TextChanged();
  void StateChanged();  // transmitting, tuning or the keyer's transmit state
  void SpeedChanged(int cpm);

 private:
  void SetTransmitting(bool on);
  void StartKeying();
  void SendExpanded(QString text);

  TCwMacros* macros_;
  QPointer<TKeyer> keyer_;
  TWinKey2* winKey_ = nullptr;
  TCwWindowValues values_;
  bool pttViaCat_ = false;
  QString text_;
  int caret_ = 0;
  bool transmitting_ = false;
  bool tuning_ = false;
  QString modeBeforeTune_;
  QTimer* feed_;
  QTimer* autoSend_;
  QTimer* pttWait_;  // the TX delay before keying under PTT by CAT
};
