/*
 * Holds the logger's view of the radio (frequency, mode, RIT, XIT, split, TX, VFO) and routes
 * requests to the CAT path the settings pick: none, the built-in engine in cat_, or one or two
 * rigctld clients. Reports from either CAT path pass through ApplyReport, which converts the radio
 * frequency through the selected transverter and emits OnChange. With CAT, the frequency, mode
 * bits and TX state change only when the radio reports them. Without CAT, the setters change them
 * directly. The saved frequency and mode are read from the main ini at construction and written
 * back once by Shutdown.
 */
#include "radio/TrxData.h"

#include "common/Messages.h"
#include "qso/BandModeData.h"
#include "radio/Rig.h"
#include "radio/TrxFrequency.h"
#include "radio/TrxModes.h"
#include "radio/TvCat.h"
#include "settings/TvIniFile.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {
const QString kCatSetup = QStringLiteral("CATSetup");
const QString kMainSetup = QStringLiteral("MainSetup");
const QString kBandModeForm = QStringLiteral("BandModeSelectForm");
}  // namespace

TTrxData::TTrxData(TTvIniFile* main, TTvIniFile* view, const TBandModeDataModule* plan, QObject* parent)
    : QObject(parent), main_(main), view_(view), plan_(plan) {
  // The rig and value are ignored; EngineChange reads the followed rig again instead.
  cat_ = std::make_unique<TTvCat>([this](TRig*, int) { EngineChange(); }, this);
  if (main_) digitalModesAsSsb_ = main_->ReadBool(QStringLiteral("RTTYSetup"), QStringLiteral("DigitalModesAsSSB"), true);
  // NRadio 1 follows the second radio; any other value follows the first.
  SelectRadio(main_ ? main_->ReadInteger(kCatSetup, QStringLiteral("NRadio"), 0) : 0);
  if (main_) {
    // A saved frequency outside the 32-bit range (an edited file) falls back to the default.
    const double saved = main_->ReadFloat(kMainSetup, QStringLiteral("SavedFreq"), 14000000);
    // A non-finite saved value becomes -1, which the check rejects. On rejection freq_ keeps its
    // initial value.
    if (const auto hz = CheckedTrxFreq(static_cast<int64_t>(std::llround(std::isfinite(saved) ? saved : -1))).hz)
      freq_ = *hz;
    modeBits_ = static_cast<uint32_t>(main_->ReadInteger(kMainSetup, QStringLiteral("SavedModeTrx"), pmCW_U));
    modeName_ = main_->ReadString(kMainSetup, QStringLiteral("SavedModeName"), QStringLiteral("CW"));
    modeType_ = main_->ReadString(kMainSetup, QStringLiteral("SavedModeType"), QStringLiteral("CW"));
  }
  vfo_ = VFONone;
  ritOffset_ = 0;
  split_ = rit_ = xit_ = false;
  LoadTransverters();
  offset_ = 0;
}

TTrxData::~TTrxData() { Shutdown(); }

// The flag makes this run once, whether it is called directly or by the destructor.
void TTrxData::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  if (main_) {
    main_->WriteString(kMainSetup, QStringLiteral("SavedFreq"), QString::number(freq_));
    main_->WriteInteger(kMainSetup, QStringLiteral("SavedModeTrx"), static_cast<int>(modeBits_));
    main_->WriteString(kMainSetup, QStringLiteral("SavedModeName"), modeName_);
    main_->WriteString(kMainSetup, QStringLiteral("SavedModeType"), modeType_);
  }
  StopCat();
}

// Radio 1 maps to rigctld_[0] and radio 2 to rigctld_[1]. Any other number, or a client that was
// never made, gives null.
TRigctldClient* TTrxData::Rigctld(int radio) const {
  if (radio < 1 || radio > 2) return nullptr;
  return rigctld_[static_cast<size_t>(radio - 1)].get();
}

// radioIndex_ 1 selects Rig2; 0 selects Rig1.
TRig& TTrxData::SelectedRig() { return radioIndex_ == 1 ? cat_->Rig2() : cat_->Rig1(); }
const TRig& TTrxData::SelectedRig() const { return radioIndex_ == 1 ? cat_->Rig2() : cat_->Rig1(); }

uint32_t TTrxData::Frequency() const {
  // offset_ is added in upper-side modes and subtracted otherwise. For example, freq_ 14070000
  // with offset 1500 shows 14071500 in an upper-side mode and 14068500 otherwise.
  const int64_t f = IsUpperSideMode(modeBits_) ? int64_t{freq_} + offset_ : int64_t{freq_} - offset_;
  // The tone offset is a few kHz; near either end of the range the shown value stops there.
  return static_cast<uint32_t>(std::clamp<int64_t>(f, 0, kMaxTrxHz));
}

QString TTrxData::ModeNameForLog() const { return IsReverseCW() ? QStringLiteral("CW") : modeName_; }

bool TTrxData::IsLowerSide() const { return !IsUpperSideMode(modeBits_); }

uint32_t TTrxData::RxFreq() const {
  // With CAT the value comes from the radio's state rather than freq_. Under rigctld with no
  // client for the followed radio, it is 0.
  if (catType_ == CatBuiltIn) return SelectedRig().RxFreq();
  if (catType_ == CatRigctld) return SelectedRigctld() ? SelectedRigctld()->State().freq : 0;
  return freq_;
}

uint32_t TTrxData::TxFreq() const {
  if (catType_ == CatBuiltIn) return SelectedRig().TxFreq();
  if (catType_ == CatRigctld) return SelectedRigctld() ? SelectedRigctld()->State().txFreq : 0;
  return freq_;
}

// Uses the dial frequency freq_, not the offset Frequency().
QString TTrxData::BandName() const { return plan_ ? plan_->BandOfFreq(freq_ / 1000000.0) : QString(); }

// Returns the built-in engine's port, and only while it is connected.
TComPort* TTrxData::CatPortHandle() {
  if (catType_ != CatBuiltIn) return nullptr;
  TRig& rig = SelectedRig();
  return rig.Port().Connected() ? &rig.Port() : nullptr;
}

QString TTrxData::ModeTypeOf(const QString& name) const {
  // The mode table decides first. The fixed names below cover names missing from it. When there is
  // no plan at all, an unknown name is returned as its own type.
  if (plan_ && plan_->IsMode(name)) return plan_->ModeClass(name);
  // The names the radio's report gives, when the mode table lacks them.
  if (name == QLatin1String("CW") || name == QLatin1String("CW R")) return QStringLiteral("CW");
  if (name == QLatin1String("SSB") || name == QLatin1String("AM") || name == QLatin1String("FM"))
    return QStringLiteral("PHONE");
  if (name == QLatin1String("RTTY")) return QStringLiteral("RTTY");
  return plan_ ? plan_->ModeClass(name) : name;
}

bool TTrxData::ModeFromBandPlan() const {
  return view_ && view_->ReadBool(kBandModeForm, QStringLiteral("ModeFromBandPlanCheckBox_Checked"), false);
}

void TTrxData::LoadTransverters() {
  for (int i = 0; i < 2; ++i) {
    uint32_t kHz = 0;
    const QString n = QString::number(i + 1);
    // For i = 0 the keys are "UseTransverter1CheckBox_Checked" and "TransverterFreq1Edit_Value".
    // The value is capped at 4294967295 and truncated. A non-finite, zero or negative value stores
    // 0.
    if (view_ && view_->ReadBool(kBandModeForm, QStringLiteral("UseTransverter") + n + QStringLiteral("CheckBox_Checked"), false)) {
      const double v = view_->ReadFloat(kBandModeForm, QStringLiteral("TransverterFreq") + n + QStringLiteral("Edit_Value"), 0);
      kHz = std::isfinite(v) && v > 0 ? static_cast<uint32_t>(std::min(v, 4294967295.0)) : 0;
    }
    transverter_[static_cast<size_t>(i)] = kHz;
  }
}

void TTrxData::Refuse(const QString& message) { ShowMessage(message, QStringLiteral("Error!")); }

void TTrxData::CatFailure(const QString& message) {
  emit CatFailed(message);
  emit OnChange(this);  // the frequency window shows the radio offline
}

// Without CAT the radio is never reported offline.
bool TTrxData::Offline() const {
  switch (catType_) {
    case CatRigctld: return !SelectedRigctld() || !SelectedRigctld()->Connected();
    case CatBuiltIn: return !SelectedRig().Online();
    default: return false;
  }
}

// ---------------------------------------------------------------------------------------
// CAT start and stop

void TTrxData::SelectRadio(int n) {
  // Any n other than 1 selects the first radio.
  radioIndex_ = n == 1 ? 1 : 0;
  const int type = main_ ? main_->ReadInteger(kCatSetup, QStringLiteral("CATType"), 0) : 0;
  // A CATType value that matches no case leaves catType_ unchanged.
  switch (type) {
    case CatNone: catType_ = CatNone; break;
    case CatBuiltIn:
      cat_->StartAll();
      catType_ = CatBuiltIn;
      break;
    case CatRigctld:
      for (int radio = 1; radio <= 2; ++radio) {
        const TRigctldSettings s = main_ ? ReadRigctldSettings(*main_, radio) : TRigctldSettings();
        // The followed radio always connects; the other one when it is set to be used.
        if (!s.use && radio != radioIndex_ + 1) continue;
        auto& client = rigctld_[static_cast<size_t>(radio - 1)];
        // Assigning replaces, and so destroys, any client already in this slot.
        client = std::make_unique<TRigctldClient>(radio, s, this);
        connect(client.get(), &TRigctldClient::Changed, this, &TTrxData::RigctldChange);
        connect(client.get(), &TRigctldClient::ConnectionFailed, this, &TTrxData::CatFailure);
        connect(client.get(), &TRigctldClient::ConnectionRestored, this, [this] { emit OnChange(this); });
        client->Start();
      }
      catType_ = CatRigctld;
      break;
    default: break;
  }
}

// Changes only which radio is followed; it reads no settings and starts no clients, unlike
// SelectRadio.
void TTrxData::SetRadioIndex(int n) { radioIndex_ = n == 1 ? 1 : 0; }

void TTrxData::StopCat() {
  // Resetting the pointers destroys both rigctld clients.
  cat_->StopAll();
  for (auto& client : rigctld_) client.reset();
}

// ---------------------------------------------------------------------------------------
// What the radio reports

void TTrxData::EngineChange() {
  if (catType_ != CatBuiltIn) return;
  // The followed radio's engine, whichever engine raised the event.
  const TRigValues v = SelectedRig().Values();
  ApplyReport({v.Freq, v.Mode(), v.Rit(), v.Split(), v.Tx(), v.Xit(), v.Vfo(), v.RitOffset});
}

void TTrxData::RigctldChange() {
  if (catType_ != CatRigctld || !SelectedRigctld()) return;
  const TRigctldState& s = SelectedRigctld()->State();
  ApplyReport({s.freq, s.mode, s.rit, s.split, s.tx, s.xit, s.vfo, s.ritOffset});
}

void TTrxData::ApplyReport(const TReport& r) {
  // Setting the band plan's mode asks the radio and may bring the next report while this
  // one is still being applied; that report is applied after this one, not inside it.
  if (inReport_) {
    // A nested call only raises reportAgain_. The outer loop then rereads the followed radio's
    // newest state instead of using that call's argument, so reports that pile up collapse into
    // the latest one.
    reportAgain_ = true;
    return;
  }
  inReport_ = true;
  TReport report = r;
  for (;;) {
    reportAgain_ = false;
    const TTrxFreq f = LoggerFreqOfRadio(report.radioFreq, SelectedTransverter());
    // The frequency stays as it was. refused_ holds the last error so the same message is not
    // shown again, and a usable report clears it.
    if (!f.hz) {
      // Kept as it was; told once until the radio reports something usable again.
      if (refused_ != f.error) Refuse(f.error);
      refused_ = f.error;
    } else {
      refused_.clear();
      if (*f.hz != freq_) {
        freq_ = *f.hz;
        // The band plan's mode is applied only when the frequency actually changed, so a report at
        // the same frequency leaves the current mode name alone.
        if (ModeFromBandPlan() && plan_) SetModeName(plan_->PlanModeOfFreq(Frequency() / 1000000.0));
      }
    }
    if (report.mode != modeBits_) {
      modeBits_ = report.mode;
      // The name and type are worked out again only when the bits change, and the current name and
      // type are passed along.
      const TTrxModeNames names = ModeNamesOfBits(report.mode, {modeName_, modeType_}, digitalModesAsSsb_);
      modeName_ = names.name;
      modeType_ = names.type;
    }
    rit_ = report.rit;
    split_ = report.split;
    tx_ = report.tx;
    xit_ = report.xit;
    vfo_ = report.vfo;
    ritOffset_ = report.ritOffset;
    emit OnChange(this);
    // The loop repeats only when a nested report arrived during the emit or SetModeName.
    if (!reportAgain_) break;
    // The newest report of the followed radio.
    if (catType_ == CatBuiltIn) {
      const TRigValues v = SelectedRig().Values();
      report = {v.Freq, v.Mode(), v.Rit(), v.Split(), v.Tx(), v.Xit(), v.Vfo(), v.RitOffset};
    } else if (catType_ == CatRigctld && SelectedRigctld()) {
      const TRigctldState& s = SelectedRigctld()->State();
      report = {s.freq, s.mode, s.rit, s.split, s.tx, s.xit, s.vfo, s.ritOffset};
    } else {
      break;
    }
  }
  inReport_ = false;
}

// ---------------------------------------------------------------------------------------
// Tuning

bool TTrxData::SetFrequency(int64_t hz) {
  // Compares against the shown Frequency, offset included.
  if (hz == Frequency()) return true;
  if (const TTrxFreq asked = CheckedTrxFreq(hz); !asked.hz) {
    Refuse(asked.error);
    return false;
  }
  // The dial frequency that makes Frequency come out as hz.
  const TTrxFreq dial = CheckedTrxFreq(IsUpperSideMode(modeBits_) ? hz - offset_ : hz + offset_);
  if (!dial.hz) {
    Refuse(dial.error);
    return false;
  }
  // Without CAT the new frequency, and the band plan's name, type and bits, take effect at once.
  if (catType_ == CatNone) {
    freq_ = *dial.hz;
    if (ModeFromBandPlan() && plan_) {
      modeName_ = plan_->PlanModeOfFreq(Frequency() / 1000000.0);
      modeType_ = ModeTypeOf(modeName_);
      modeBits_ = ModeBitsOfName(modeName_, modeType_, freq_, digitalModesAsSsb_);
    }
    emit OnChange(this);
    return true;
  }
  // Converts through the selected transverter before anything is sent to the radio.
  const TTrxFreq radio = RadioFreqOfLogger(*dial.hz, SelectedTransverter());
  if (!radio.hz) {
    Refuse(radio.error);
    return false;
  }
  // With CAT, Freq changes when the radio reports the new frequency.
  if (catType_ == CatBuiltIn) return SelectedRig().SetFreq(*radio.hz);
  if (catType_ == CatRigctld && SelectedRigctld()) return SelectedRigctld()->SetFreq(*radio.hz);
  // Under rigctld with no client for the followed radio, this returns false without showing a
  // message.
  return false;
}

bool TTrxData::SetFrequencyScaled(double factor, double value) {
  // The negated comparisons also reject NaN. A value whose product with factor would pass about
  // 4294967290 is refused without a message. For example, factor 1000 and value 14070 pass on to
  // ScaledTrxFreq.
  if (!(factor > 0) || !(value < 4294967290.0 / factor)) return false;
  const TTrxFreq f = ScaledTrxFreq(value, factor);
  if (!f.hz) {
    Refuse(f.error);
    return false;
  }
  return SetFrequency(*f.hz);
}

void TTrxData::SetModeName(const QString& name) {
  const QString type = ModeTypeOf(name);
  const uint32_t bits = ModeBitsOfName(name, type, freq_, digitalModesAsSsb_);
  // Returns when both the name and the bits are already current.
  if (name == modeName_ && bits == modeBits_) return;
  modeName_ = name;
  modeType_ = type;
  // When the bits match but the name differs, nothing is sent to the radio; only the name and type
  // change locally.
  if (bits == modeBits_ || catType_ == CatNone) {
    modeBits_ = bits;
    emit OnChange(this);
    return;
  }
  // With CAT the new bits arrive with the radio's report.
  if (catType_ == CatBuiltIn)
    SelectedRig().SetMode(bits);
  else if (SelectedRigctld())
    SelectedRigctld()->SetMode(bits);
}

// The bits are computed for hz rather than freq_, and the name and type are not stored.
void TTrxData::SetModeAt(const QString& name, uint32_t hz) {
  const uint32_t bits = ModeBitsOfName(name, ModeTypeOf(name), hz, digitalModesAsSsb_);
  if (bits == modeBits_) return;
  if (catType_ == CatNone) {
    modeBits_ = bits;
    emit OnChange(this);
  } else if (catType_ == CatBuiltIn) {
    SelectedRig().SetMode(bits);
  } else if (SelectedRigctld()) {
    SelectedRigctld()->SetMode(bits);
  }
}

void TTrxData::SetTx(bool on) {
  // With CAT a change is sent and tx_ waits for the report. A request for the current state, or
  // any request without CAT, sets tx_ directly.
  if (on != tx_ && catType_ != CatNone) {
    if (catType_ == CatBuiltIn)
      SelectedRig().SetTx(on);
    else if (SelectedRigctld())
      SelectedRigctld()->SetTx(on);
    return;
  }
  tx_ = on;
  emit OnChange(this);
}

// The offset moves Frequency but not freq_; the emit updates the display.
void TTrxData::SetOffset(int32_t hz) {
  if (hz == offset_) return;
  offset_ = hz;
  emit OnChange(this);
}

// Ignored without CAT, and under rigctld when the followed radio has no client.
void TTrxData::SendCustomCommand(const QString& text, const QString& separator) {
  if (catType_ == CatBuiltIn)
    SelectedRig().SendCustom(text, separator);
  else if (catType_ == CatRigctld && SelectedRigctld())
    SelectedRigctld()->SendCustom(text, separator);
}
