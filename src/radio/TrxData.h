#pragma once
// TTrxData: the logger's one picture of the transceiver, and the one way to tune it.
//
// Frequency, mode, transmit, VFO, split, RIT and XIT come from one of three sources, the CAT
// type: none (the state is what the operator last chose), the built-in CAT engine (TTvCat,
// two radios), or hamlib's rigctld over TCP (TRigctldClient, one per radio). Which radio the
// logger follows is RadioIndex. On top of the radio's report it applies the transverter
// offset of that radio (kHz, added to what the radio shows), the tone offset of the digital
// window (added in the upper-sideband modes, subtracted otherwise) and, when the band and
// mode dialog asks for it, the mode of the band plan at every new frequency.
//
// Frequencies are unsigned 32-bit hertz. Every sum with an offset is formed in 64 bits and
// a result the field cannot hold is refused with a message rather than wrapped around.
//
// Everything runs on the user-interface thread. With the built-in engine, SetFrequency and
// SetModeName wait inside the engine's set hand-shake, which raises the engine's change
// event before it returns: OnChange may therefore be raised while a caller is still inside
// them.
#include "radio/RigState.h"
#include "radio/RigctldClient.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

class TBandModeDataModule;
class TComPort;
class TRig;
class TTvCat;
class TTvIniFile;

class TTrxData : public QObject {
  Q_OBJECT

 public:
  enum : uint8_t { CatNone = 0, CatBuiltIn = 1, CatRigctld = 2 };

  // `main` holds [CATSetup], [MainSetup], [RTTYSetup] and the rigctld sections; `view` the
  // band and mode dialog's settings; `plan` the mode types and the band plan. None is owned;
  // `view` and `plan` may be null. Creates the built-in engines, starts CAT for the
  // configured type on the configured radio and takes the saved frequency and mode.
  TTrxData(TTvIniFile* main, TTvIniFile* view, const TBandModeDataModule* plan, QObject* parent = nullptr);
  // Shutdown() when it has not run.
  ~TTrxData() override;

  // --- fields
  int RadioIndex() const { return radioIndex_; }
  uint8_t CatType() const { return catType_; }
  uint32_t Freq() const { return freq_; }
  int32_t Offset() const { return offset_; }
  uint32_t ModeBits() const { return modeBits_; }
  QString ModeName() const { return modeName_; }
  QString ModeType() const { return modeType_; }
  bool Rit() const { return rit_; }
  bool Split() const { return split_; }
  bool Tx() const { return tx_; }
  bool Xit() const { return xit_; }
  TRigVfo Vfo() const { return vfo_; }
  int32_t RitOffset() const { return ritOffset_; }
  uint32_t TransverterOffset1() const { return transverter_[0]; }
  uint32_t TransverterOffset2() const { return transverter_[1]; }
  bool DigitalModesAsSSB() const { return digitalModesAsSsb_; }
  void SetDigitalModesAsSSB(bool on) { digitalModesAsSsb_ = on; }
  TTvCat& Cat() { return *cat_; }
  // The rigctld connection of radio 1 or 2; null while rigctld is not the CAT type or the
  // radio is not used.
  TRigctldClient* Rigctld(int radio) const;

  // --- derived values
  // CAT is set up but the followed radio does not answer (rigctld gone, the engine's radio
  // not online): what the state holds is the last that was heard.
  bool Offline() const;
  // The frequency the logger shows and logs: Freq with the tone offset.
  uint32_t Frequency() const;
  QString ModeNameForLog() const;  // "CW R" reads "CW"
  bool IsReverseCW() const { return modeName_ == QLatin1String("CW R"); }
  bool IsLowerSide() const;
  // The receive and transmit frequencies of the followed radio (without transverter offset).
  uint32_t RxFreq() const;
  uint32_t TxFreq() const;
  // The band of the plan that holds Freq (its ADIF name); empty when none does.
  QString BandName() const;
  // The open port of the followed radio's built-in engine (PTT and keying over the CAT
  // port); null otherwise.
  TComPort* CatPortHandle();

  // --- operations
  // Tunes to a logger frequency. False when the frequency, with the offsets, is out of
  // range (a message says so) or nothing could be sent.
  bool SetFrequency(int64_t hz);
  // value × factor hertz (kHz with 1000, MHz with 1000000), rounded; nothing unless
  // value < 4294967290 / factor.
  bool SetFrequencyScaled(double factor, double value);
  void SetModeName(const QString& name);
  // Like SetModeName with the bits for `hz`; only the bits change here.
  void SetModeAt(const QString& name, uint32_t hz);
  void SetTx(bool on);
  void SetOffset(int32_t hz);
  // Raw commands to the followed radio; failures are swallowed.
  void SendCustomCommand(const QString& text, const QString& separator);

  // Follows radio n (0 or 1) and starts CAT for the configured type ([CATSetup] CATType).
  void SelectRadio(int n);
  // Follows radio n without touching CAT (the Radio1/Radio2 menu items).
  void SetRadioIndex(int n);
  // Stops both built-in engines and closes the rigctld connections (and a daemon started
  // for them).
  void StopCat();
  // Rereads both transverter offsets from the band and mode dialog's settings.
  void LoadTransverters();
  // [BandModeSelectForm] ModeFromBandPlanCheckBox_Checked of the view settings.
  bool ModeFromBandPlan() const;
  // The mode table's type of a log mode name.
  QString ModeTypeOf(const QString& name) const;
  // Writes the saved frequency and mode, stops CAT. Runs once.
  void Shutdown();

 signals:
  // Raised after every change of the state.
  void OnChange(TTrxData* sender);
  // The CAT link of the followed radio is lost or could not be made (rigctld not running,
  // refusing or gone): raised once per outage with a text for the operator. The program goes
  // on without CAT, so this is shown where it does not stop typing (the messages window, the
  // status bar), never in a modal box.
  void CatFailed(const QString& message);

 private:
  TRig& SelectedRig();
  const TRig& SelectedRig() const;
  TRigctldClient* SelectedRigctld() const { return Rigctld(radioIndex_ + 1); }
  uint32_t SelectedTransverter() const { return transverter_[radioIndex_ == 1 ? 1 : 0]; }
  void EngineChange();
  void RigctldChange();
  struct TReport {
    uint32_t radioFreq = 0;
    uint32_t mode = pmUnknown;
    bool rit = false, split = false, tx = false, xit = false;
    TRigVfo vfo = VFONone;
    int32_t ritOffset = 0;
  };
  void ApplyReport(const TReport& r);
  void Refuse(const QString& message);
  void CatFailure(const QString& message);

  TTvIniFile* main_;
  TTvIniFile* view_;
  const TBandModeDataModule* plan_;
  std::unique_ptr<TTvCat> cat_;
  std::array<std::unique_ptr<TRigctldClient>, 2> rigctld_;

  int radioIndex_ = 0;
  uint8_t catType_ = CatNone;
  uint32_t freq_ = 14000000;
  int32_t offset_ = 0;
  uint32_t modeBits_ = pmCW_U;
  QString modeName_ = QStringLiteral("CW");
  QString modeType_ = QStringLiteral("CW");
  bool rit_ = false, split_ = false, tx_ = false, xit_ = false;
  TRigVfo vfo_ = VFONone;
  int32_t ritOffset_ = 0;
  std::array<uint32_t, 2> transverter_{0, 0};
  bool digitalModesAsSsb_ = true;
  bool inReport_ = false;
  bool reportAgain_ = false;
  QString refused_;  // the last refusal of a reported frequency, shown once
  bool shutDown_ = false;
};
