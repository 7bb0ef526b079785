/*
 * Maps parameter bits and value formats to and from their names, finds the slot of a parameter's
 * set command in the fixed Set array, and matches reply bytes against masked patterns. Every
 * lookup is a linear scan of a small constant table.
 */
#include "radio/RigCommands.h"

namespace {

struct TParamName {
  uint32_t bit;
  const char* name;
};

// Listed in ascending bit order, so RigParamMaskNames joins names in bit order; pmUnknown has an
// entry, so it round-trips by name.
constexpr TParamName kParamNames[] = {
    {pmUnknown, "pmUnknown"}, {pmFreq, "pmFreq"},       {pmFreqA, "pmFreqA"},       {pmFreqB, "pmFreqB"},
    {pmPitch, "pmPitch"},     {pmRitOffset, "pmRitOffset"}, {pmRit0, "pmRit0"},     {pmVfoAA, "pmVfoAA"},
    {pmVfoAB, "pmVfoAB"},     {pmVfoBA, "pmVfoBA"},     {pmVfoBB, "pmVfoBB"},       {pmVfoA, "pmVfoA"},
    {pmVfoB, "pmVfoB"},       {pmVfoEqual, "pmVfoEqual"}, {pmVfoSwap, "pmVfoSwap"}, {pmSplitOn, "pmSplitOn"},
    {pmSplitOff, "pmSplitOff"}, {pmRitOn, "pmRitOn"},   {pmRitOff, "pmRitOff"},     {pmXitOn, "pmXitOn"},
    {pmXitOff, "pmXitOff"},   {pmRx, "pmRx"},           {pmTx, "pmTx"},             {pmCW_U, "pmCW_U"},
    {pmCW_L, "pmCW_L"},       {pmSSB_U, "pmSSB_U"},     {pmSSB_L, "pmSSB_L"},       {pmDIG_U, "pmDIG_U"},
    {pmDIG_L, "pmDIG_L"},     {pmAM, "pmAM"},           {pmFM, "pmFM"},
};

// Indexed by TValueFormat, so the order must follow that enum up to vfNone.
constexpr const char* kFormatNames[] = {"vfText", "vfBinL", "vfBinB", "vfBcdLU", "vfBcdLS",
                                        "vfBcdBU", "vfBcdBS", "vfYaesu"};

}  // namespace

// A parameter's position here is the index of its command in TRigCommands::Set; reordering changes
// which slot each parameter uses.
const uint32_t kSetCommandParams[kSetCommandCount] = {
    pmFreqA,  pmFreqB,  pmFreq,   pmRitOffset, pmRit0,  pmPitch, pmSplitOn, pmSplitOff, pmVfoA,  pmVfoB,
    pmVfoEqual, pmVfoSwap, pmVfoAA, pmVfoAB,  pmVfoBA, pmVfoBB, pmRitOn,   pmRitOff,   pmXitOn, pmXitOff,
    pmRx,     pmTx,     pmCW_U,   pmCW_L,      pmSSB_U, pmSSB_L, pmDIG_U,   pmDIG_L,    pmAM,    pmFM};

int SetCommandIndex(uint32_t param) {
  for (int i = 0; i < kSetCommandCount; ++i)
    if (kSetCommandParams[i] == param) return i;
  // pmUnknown and combined masks such as pmFreqA|pmFreqB match no entry.
  return -1;
}

const TSetCommand& TRigCommands::SetCommand(uint32_t param) const {
  // A default command with Exists false, shared by every unknown parameter.
  static const TSetCommand kNone;
  const int i = SetCommandIndex(param);
  return i < 0 ? kNone : Set[i];
}

QString RigParamName(uint32_t param) {
  for (const auto& p : kParamNames)
    if (p.bit == param) return QString::fromLatin1(p.name);
  return {};
}

uint32_t RigParamFromName(QStringView name) {
  for (const auto& p : kParamNames)
    if (name.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0) return p.bit;
  return pmUnknown;
}

QString RigParamMaskNames(TRigParamMask mask) {
  QStringList names;
  for (const auto& p : kParamNames)
    if (mask & p.bit) names << QString::fromLatin1(p.name);
  return names.join(QLatin1Char(','));
}

QString ValueFormatName(TValueFormat format) {
  return format < vfNone ? QString::fromLatin1(kFormatNames[format]) : QStringLiteral("none");
}

TValueFormat ValueFormatFromName(QStringView name) {
  for (int i = 0; i < vfNone; ++i)
    if (name.compare(QLatin1String(kFormatNames[i]), Qt::CaseInsensitive) == 0) return static_cast<TValueFormat>(i);
  return vfNone;
}

bool TValidate::Matches(const uint8_t* data, qsizetype size) const {
  if (Value.isEmpty()) return true;
  if (size < Value.size()) return false;
  for (qsizetype i = 0; i < Value.size(); ++i) {
    // A mask shorter than the pattern compares the remaining bytes exactly; with Mask 0x0F and
    // Value 0x01, a reply byte 0x31 matches.
    const uint8_t mask = i < Mask.size() ? static_cast<uint8_t>(Mask[i]) : 0xFF;
    if ((data[i] & mask) != static_cast<uint8_t>(Value[i])) return false;
  }
  return true;
}
