/*
 * Translates between the radio's mode bits and the log's name and type. ModeNamesOfBits keeps a
 * current RTTY-type log mode when the radio reports data, or a sideband while digital modes run as
 * SSB. ModeBitsOfName fixes CW, CW R, AM and FM by name, and picks other sidebands by the 10 MHz
 * split.
 */
#include "radio/TrxModes.h"

#include "radio/RigCommands.h"

namespace {
const QString kCw = QStringLiteral("CW");
const QString kCwR = QStringLiteral("CW R");
const QString kSsb = QStringLiteral("SSB");
const QString kPhone = QStringLiteral("PHONE");
const QString kRtty = QStringLiteral("RTTY");
constexpr uint32_t kSidebandSplitHz = 10000000;
}  // namespace

TTrxModeNames ModeNamesOfBits(uint32_t bits, const TTrxModeNames& current, bool digitalModesAsSsb) {
  switch (bits) {
    case pmCW_U: return {kCw, kCw};
    case pmCW_L: return {kCwR, kCw};
    case pmSSB_U:
    case pmSSB_L:
      // A digital mode run through the SSB sidebands stays what the log says it is.
      if (current.type == kRtty && digitalModesAsSsb) return current;
      return {kSsb, kPhone};
    case pmDIG_U:
    case pmDIG_L:
      // Data bits never rename an RTTY-type log mode, whatever digitalModesAsSsb says.
      if (current.type == kRtty) return current;
      return {kRtty, kRtty};
    case pmAM: return {QStringLiteral("AM"), kPhone};
    case pmFM: return {QStringLiteral("FM"), kPhone};
    // Bits outside the known classes read as SSB of type PHONE.
    default: return {kSsb, kPhone};
  }
}

uint32_t ModeBitsOfName(const QString& name, const QString& type, uint32_t hz, bool digitalModesAsSsb) {
  if (name == kCw) return pmCW_U;
  if (name == kCwR) return pmCW_L;
  if (name == QLatin1String("AM")) return pmAM;
  if (name == QLatin1String("FM")) return pmFM;
  // For example, an RTTY-type mode at 7,074,000 Hz is below 10,000,000, so with digital-as-SSB it
  // asks for pmSSB_L; at 14,074,000 Hz it asks for pmSSB_U.
  const bool lower = hz < kSidebandSplitHz;
  if (type == kPhone) return lower ? pmSSB_L : pmSSB_U;
  if (type == kRtty) {
    if (digitalModesAsSsb) return lower ? pmSSB_L : pmSSB_U;
    return lower ? pmDIG_L : pmDIG_U;
  }
  // A type that is neither PHONE nor RTTY falls back to upper sideband.
  return pmSSB_U;
}

bool IsUpperSideMode(uint32_t bits) { return bits == pmCW_U || bits == pmSSB_U || bits == pmDIG_U; }
