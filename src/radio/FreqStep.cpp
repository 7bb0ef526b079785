/*
 * Stores the wheel tuning step, clamped to 0..kMaxFreqStep when read and when written, and tunes
 * by notches times step.
 */
#include "radio/FreqStep.h"

#include "radio/TrxData.h"
#include "settings/TvIniFile.h"

#include <algorithm>

namespace {
const QString kSection = QStringLiteral("QSOEntryForm");
const QString kKey = QStringLiteral("StepFreq");
}  // namespace

int ReadFreqStep(const TTvIniFile* view) {
  return view ? std::clamp(view->ReadInteger(kSection, kKey, 100), 0, kMaxFreqStep) : 100;
}

void WriteFreqStep(TTvIniFile& view, int hz) { view.WriteInteger(kSection, kKey, std::clamp(hz, 0, kMaxFreqStep)); }

bool StepFrequency(TTrxData& trx, int notches, int stepHz) {
  if (notches == 0 || stepHz == 0) return false;
  // Summed in 64 bits: 3 notches of 100 Hz from 14000000 asks for 14000300.
  return trx.SetFrequency(int64_t{trx.Frequency()} + int64_t{notches} * stepHz);
}
