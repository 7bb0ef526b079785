#pragma once
// Frequency arithmetic of the transceiver state, done in 64 bits and checked.
//
// The radio and the logger count hertz in unsigned 32 bits. A transverter offset (kHz) or a
// tone offset (Hz) moves a frequency; the sum is formed in 64 bits and a result below 0 or
// above 4,294,967,295 Hz is refused with a message, never wrapped around: a wrapped value
// would tune the radio to a frequency nobody asked for.
#include <QString>

#include <cstdint>
#include <optional>

// The largest frequency the 32-bit fields hold.
inline constexpr int64_t kMaxTrxHz = 0xFFFFFFFFLL;

struct TTrxFreq {
  std::optional<uint32_t> hz;  // empty: refused
  QString error;               // why it was refused
};

// A frequency from anywhere (typed, computed, received) checked against the 32-bit range.
TTrxFreq CheckedTrxFreq(int64_t hz);
// Hertz from a value in units of `factor` (1000 for kHz, 1000000 for MHz), rounded to the
// nearest hertz; refused when negative, not a number or out of range.
TTrxFreq ScaledTrxFreq(double value, double factor);

// What the logger shows for what the radio reports: radio + offset × 1000.
TTrxFreq LoggerFreqOfRadio(uint32_t radioHz, uint32_t offsetKhz);
// What the radio is set to when the logger tunes to `loggerHz`: logger − offset × 1000.
TTrxFreq RadioFreqOfLogger(int64_t loggerHz, uint32_t offsetKhz);
