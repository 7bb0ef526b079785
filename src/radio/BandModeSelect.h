#pragma once
// What "Ok" of the "Select band and mode" dialog decides, without its widgets.
#include <QString>

#include <cstdint>
#include <optional>

class TBandModeDataModule;
class TTrxData;

struct TBandModeSelectInput {
  QString freqText;      // the frequency edit, MHz
  bool freqFromRadio = false;
  bool modeFromRadio = false;
  bool modeFromPlan = false;
  std::optional<double> bandMhz;  // the selected band, MHz
  QString mode;                   // the selected mode; empty for none
};

struct TBandModeSelectResult {
  bool ok = false;
  uint32_t hz = 0;
  QString mode;
  QString error, caption;  // the message when not ok
};

// Frequency: the typed text read leniently as MHz (truncated to whole hertz) when not
// empty; else the state's Frequency with "Freq from Radio"; else the band's value ("Select
// band!" when none). Mode: the state's mode for the log with "Mode from Radio"; else the
// band plan's mode of that frequency with "Mode from band plan"; else the selected mode
// ("Select mode!"). A frequency that does not fit the 32-bit range is "Error in band or
// mode!" (caption "Error"), never a wrapped value.
TBandModeSelectResult ResolveBandModeSelect(const TBandModeSelectInput& in, const TTrxData& trx,
                                            const TBandModeDataModule* plan);
