#pragma once
// The mouse-wheel tuning step: view settings [QSOEntryForm] StepFreq, hertz, default 100.
#include <cstdint>

class TTrxData;
class TTvIniFile;

inline constexpr int kMaxFreqStep = 1000000;
int ReadFreqStep(const TTvIniFile* view);  // 0 .. kMaxFreqStep
void WriteFreqStep(TTvIniFile& view, int hz);
// Tunes by `notches` wheel notches (up positive) of `stepHz` each from the shown frequency.
// False when the result is out of range (refused with a message) or nothing was sent.
bool StepFrequency(TTrxData& trx, int notches, int stepHz);
