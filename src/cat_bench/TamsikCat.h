#pragma once
// TTamsikCat: the CAT engines of the test bench and what its window does with
// them.
//
// Two engines, radio 1 and radio 2, with their settings files "Rig1.ini" and
// "Rig2.ini" and their debug files "debug_rig1.txt" and "debug_rig2.txt" in the
// bench's own folder (Tamsik/ in the data folder), so trying a rig file here
// never changes the logger's radio setup. Only radio 1 is started, stopped and
// shown.
//
// The engines get their stored settings, polling period included, at each
// Start. Settings stored while radio 1 runs take effect at the next Start.
#include "radio/Rig.h"
#include "radio/RigSettings.h"
#include "radio/RigState.h"
#include "settings/TvIniFile.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>

// What the "Get" group shows.
struct TTamsikReading {
  uint32_t Freq = 0;
  uint32_t FreqA = 0;
  uint32_t FreqB = 0;
  int32_t RitOffset = 0;
  int32_t Pitch = 0;
  QString Mode = QStringLiteral("???");
  TRigVfo Vfo = VFONone;
  bool Rit0 = false;
  bool Rit = false;
  bool Xit = false;
  bool Split = false;
  bool Tx = false;

  static TTamsikReading From(const TRigValues& v);
};

// The switches of the "Set" group, sent together on any click.
struct TTamsikSwitches {
  bool Rit0 = false;
  bool Rit = false;
  bool Xit = false;
  bool Split = false;
  bool Tx = false;
};

class TTamsikCat : public QObject {
  Q_OBJECT
 public:
  using THandler = std::function<void(TRig* sender, int rigNumber)>;
  // The bench's folder, "Tamsik/" in the data folder.
  static QString Folder();
  // A file of the bench's folder, relative to the data folder
  // ("Tamsik/Rig1.ini").
  static QString FileName(const QString& name);

  explicit TTamsikCat(THandler onParamsChange, QObject* owner = nullptr);
  ~TTamsikCat() override;  // stops both engines

  TRig& Rig1() { return *rigs_[0]; }
  TRig& Rig2() { return *rigs_[1]; }
  TRig& Rig(int rig) { return *rigs_[rig == 2 ? 1 : 0]; }

  // The stored settings of radio 1 or 2.
  TRigSettings Settings(int rig) const { return stored_[rig == 2 ? 1 : 0]; }
  // Keeps and saves the settings of radio 1 or 2; the engine gets them at its
  // next Start.
  void Store(int rig, const TRigSettings& settings);
  // Starts (as "debug_rig<n>.txt" in the bench's folder) or stops an engine's
  // debug file.
  void SetDebug(int rig, bool on);

  // "Start CAT": radio 1 with its stored settings, polling at the stored period.
  bool Start();
  // "Stop CAT": a keyed transmitter is first switched to receive, then radio 1
  // stops.
  void Stop();

  TTamsikReading Reading() const { return TTamsikReading::From(rigs_[0]->Values()); }

  // The "Set" group's operations on radio 1.
  void SetFreq(uint32_t hz) { rigs_[0]->SetFreq(hz); }
  void SetFreqA(uint32_t hz) { rigs_[0]->SetFreqA(hz); }
  void SetFreqB(uint32_t hz) { rigs_[0]->SetFreqB(hz); }
  void SetRitOffset(int32_t hz) { rigs_[0]->SetRitOffset(hz); }
  void SetPitch(int32_t hz) { rigs_[0]->SetPitch(hz); }
  // A mode by its name in the mode list; an unlisted name does nothing.
  void SetModeName(const QString& name);
  // A VFO by its index in the VFO list; VFONone and indexes out of the list do
  // nothing.
  void SetVfoIndex(int index);
  // Clears the RIT when Rit0 is set, then sends RIT, XIT, split and transmit,
  // in that order.
  void SetSwitches(const TTamsikSwitches& s);

 private:
  std::array<std::unique_ptr<TTvIniFile>, 2> ini_;
  std::array<TRigSettings, 2> stored_;
  std::array<std::unique_ptr<TRig>, 2> rigs_;
};

// The items of the VFO lists, in the order of TRigVfo.
QStringList TamsikVfoItems();
// The items of the "Set" mode list.
QStringList TamsikModeItems();
