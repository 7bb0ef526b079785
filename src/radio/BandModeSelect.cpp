/*
 * Turns the dialog's choices into a frequency in hertz and a mode name, or into an error text with
 * its caption. The frequency is settled first, because the band plan's mode lookup needs it. Any
 * failure returns at once through Fail, which gives hz 0 and an empty mode.
 */
#include "radio/BandModeSelect.h"

#include "common/Numbers.h"
#include "qso/BandModeData.h"
#include "radio/TrxData.h"
#include "radio/TrxFrequency.h"

#include <cmath>

namespace {
TBandModeSelectResult Fail(const QString& text, const QString& caption) { return {false, 0, {}, text, caption}; }

// MHz to whole hertz, truncated; empty when out of the 32-bit range.
std::optional<uint32_t> MhzToHz(double mhz) {
  // Truncation drops any fraction of a hertz: 3.5000009 MHz gives 3500000 Hz.
  const double hz = std::trunc(mhz * 1000000.0);
  // NaN, infinity and negative values are rejected along with values above kMaxTrxHz.
  if (!std::isfinite(hz) || hz < 0 || hz > static_cast<double>(kMaxTrxHz)) return std::nullopt;
  return static_cast<uint32_t>(hz);
}
}  // namespace

TBandModeSelectResult ResolveBandModeSelect(const TBandModeSelectInput& in, const TTrxData& trx,
                                            const TBandModeDataModule* plan) {
  const QString conversion = QStringLiteral("Error in band or mode!");
  std::optional<uint32_t> hz;
  if (!in.freqText.trimmed().isEmpty()) {
    hz = MhzToHz(LenientStrToFloat(in.freqText.trimmed()));
    if (!hz) return Fail(conversion, QStringLiteral("Error"));
  } else if (in.freqFromRadio) {
    hz = trx.Frequency();
  } else {
    if (!in.bandMhz) return Fail(QStringLiteral("Select band!"), QStringLiteral("Error!"));
    hz = MhzToHz(*in.bandMhz);
    if (!hz) return Fail(conversion, QStringLiteral("Error"));
  }
  QString mode;
  if (in.modeFromRadio) {
    mode = trx.ModeNameForLog();
  } else if (in.modeFromPlan) {
    // Without a band plan, the plan mode cannot be looked up, so this reports the same error as a
    // bad frequency.
    if (!plan) return Fail(conversion, QStringLiteral("Error"));
    // The plan is asked in MHz, so the hertz value is converted back: 14025000 Hz becomes 14.025.
    mode = plan->PlanModeOfFreq(*hz / 1000000.0);
  } else {
    if (in.mode.isEmpty()) return Fail(QStringLiteral("Select mode!"), QStringLiteral("Error!"));
    mode = in.mode;
  }
  return {true, *hz, mode, {}, {}};
}
