/*
 * Implements the checked conversions. Every path ends in CheckedTrxFreq, which refuses anything
 * outside 0 to kMaxTrxHz with a message, and the transverter helpers add the offset to that
 * message.
 */
#include "radio/TrxFrequency.h"

#include <cmath>

namespace {
QString OutOfRange(int64_t hz) {
  return QStringLiteral("Frequency out of range: %1 Hz (allowed 0 to %2 Hz)").arg(hz).arg(kMaxTrxHz);
}
}  // namespace

TTrxFreq CheckedTrxFreq(int64_t hz) {
  if (hz < 0 || hz > kMaxTrxHz) return {std::nullopt, OutOfRange(hz)};
  return {static_cast<uint32_t>(hz), {}};
}

TTrxFreq ScaledTrxFreq(double value, double factor) {
  const double hz = std::round(value * factor);
  // isfinite catches NaN and infinity, and the bound test in double keeps the cast to int64 in
  // range; for example, 14.2 with factor 1000000 rounds to 14200000.
  if (!std::isfinite(hz) || hz < 0 || hz > static_cast<double>(kMaxTrxHz))
    return {std::nullopt, QStringLiteral("Frequency out of range: %1").arg(value * factor, 0, 'f', 0)};
  return CheckedTrxFreq(static_cast<int64_t>(hz));
}

TTrxFreq LoggerFreqOfRadio(uint32_t radioHz, uint32_t offsetKhz) {
  TTrxFreq f = CheckedTrxFreq(static_cast<int64_t>(radioHz) + static_cast<int64_t>(offsetKhz) * 1000);
  if (!f.hz) f.error += QStringLiteral(" with a transverter offset of %1 kHz").arg(offsetKhz);
  return f;
}

TTrxFreq RadioFreqOfLogger(int64_t loggerHz, uint32_t offsetKhz) {
  // For example, logger 144,000,000 Hz with a 116,000 kHz offset sets the radio to 28,000,000 Hz;
  // a logger frequency below the offset goes negative and is refused.
  TTrxFreq f = CheckedTrxFreq(loggerHz - static_cast<int64_t>(offsetKhz) * 1000);
  if (!f.hz) f.error += QStringLiteral(" with a transverter offset of %1 kHz").arg(offsetKhz);
  return f;
}
