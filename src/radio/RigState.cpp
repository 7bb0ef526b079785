/*
 * Holds name tables for VFO use and modes, and the values derived from a TRigValues copy. RxFreq
 * and TxFreq pick FreqA or FreqB from the two-letter VFO status bits, but only when the rig file
 * can read that frequency; otherwise they fall back to Freq. Snapshot copies each atomic field
 * separately.
 */
#include "radio/RigState.h"

namespace {
// Entries follow the order of TRigVfo, so an enum value is its own index.
constexpr const char* kVfoNames[] = {"VFOA", "VFOB", "VFOAA", "VFOBB", "VFOAB", "VFOBA", "VFONone"};

struct TModeName {
  uint32_t bit;
  const char* name;
};
// The order of this table sets which mode Mode() reports when several bits are present.
constexpr TModeName kModes[] = {{pmCW_U, "CW"},   {pmCW_L, "CW R"},   {pmSSB_U, "USB"}, {pmSSB_L, "LSB"},
                                {pmDIG_U, "Digi"}, {pmDIG_L, "Digi L"}, {pmAM, "AM"},     {pmFM, "FM"}};
}  // namespace

// Out-of-range values are named "VFONone".
QString RigVfoName(TRigVfo vfo) { return QString::fromLatin1(kVfoNames[vfo <= VFONone ? vfo : VFONone]); }

bool RigVfoFromName(const QString& name, TRigVfo* out) {
  for (int i = 0; i <= VFONone; ++i)
    if (name.compare(QLatin1String(kVfoNames[i]), Qt::CaseInsensitive) == 0) {
      *out = static_cast<TRigVfo>(i);
      return true;
    }
  return false;
}

QString RigModeName(uint32_t modeBit) {
  for (const auto& m : kModes)
    if (m.bit == modeBit) return QString::fromLatin1(m.name);
  return QStringLiteral("???");
}

uint32_t RigModeFromName(const QString& name) {
  for (const auto& m : kModes)
    if (name == QLatin1String(m.name)) return m.bit;
  return 0;
}

uint32_t TRigValues::RxFreq() const {
  // The first letter of the pair is the receive VFO and the second the transmit VFO. With pmVfoAB
  // and both frequencies readable, receive is FreqA and transmit is FreqB.
  if (Has(pmVfoAA | pmVfoAB) && (Readable & pmFreqA)) return FreqA;
  if (Has(pmVfoBB | pmVfoBA) && (Readable & pmFreqB)) return FreqB;
  return Freq;
}

uint32_t TRigValues::TxFreq() const {
  if (Has(pmVfoAA | pmVfoBA) && (Readable & pmFreqA)) return FreqA;
  if (Has(pmVfoBB | pmVfoAB) && (Readable & pmFreqB)) return FreqB;
  return Freq;
}

TRigVfo TRigValues::Vfo() const {
  // Two-letter states are tested before single ones, so they win when both are present.
  if (Has(pmVfoAA)) return VFOAA;
  if (Has(pmVfoAB)) return VFOAB;
  if (Has(pmVfoBA)) return VFOBA;
  if (Has(pmVfoBB)) return VFOBB;
  if (Has(pmVfoA)) return VFOA;
  if (Has(pmVfoB)) return VFOB;
  return VFONone;
}

uint32_t TRigValues::Mode() const {
  for (const auto& m : kModes)
    if (Has(m.bit)) return m.bit;
  return pmUnknown;
}

TRigValues TRigState::Snapshot() const {
  TRigValues v;
  v.Freq = freq_;
  v.FreqA = freqA_;
  v.FreqB = freqB_;
  v.Pitch = pitch_;
  v.RitOffset = ritOffset_;
  v.Status = status_;
  v.Readable = readable_;
  return v;
}

void TRigState::Clear() {
  freq_ = 0;
  freqA_ = 0;
  freqB_ = 0;
  pitch_ = 0;
  ritOffset_ = 0;
  // readable_ is left as it is, since it comes from the rig file and not from the radio.
  status_ = 0;
}
