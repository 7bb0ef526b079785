/*
 * Decides what Enter in the call field does. A mode name wins over a number, and only a plain
 * kilohertz number whose hertz fit the radio's 32-bit field becomes a tune command.
 */
#include "qso/EntryCommand.h"

#include <cmath>
#include <limits>

namespace {
bool IsPlainNumber(const QString& text) {
  int digits = 0, points = 0;
  for (QChar c : text) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
      ++digits;
    } else if (c == QLatin1Char('.')) {
      ++points;
    } else {
      return false;
    }
  }
  // At least one digit is required, so "." alone is not a number, and "7.0.5" fails on its second
  // point.
  return digits > 0 && points <= 1;
}
}  // namespace

TEnterCommand EnterCommand(const QString& text, std::uint32_t currentHz, const std::function<bool(const QString&)>& isMode) {
  TEnterCommand c;
  const QString t = text.trimmed();
  if (t.isEmpty()) return c;
  if (isMode && isMode(t)) {
    c.kind = TEnterCommand::Mode;
    c.mode = t;
    return c;
  }
  // A text over 20 characters moves on even when it is all digits.
  if (!IsPlainNumber(t) || t.size() > 20) return c;
  const double khz = t.toDouble();
  // Formed in 64 bits and checked against what the radio's field holds before anything is
  // sent.
  std::int64_t hz = std::llround(khz * 1000);
  if (khz < 1000) hz += static_cast<std::int64_t>(currentHz / 1000000) * 1000000;
  // hz stays in 64 bits until this check, so "0" or a very large value moves on instead of
  // wrapping in the cast.
  if (hz < 1 || hz > std::numeric_limits<std::uint32_t>::max()) return c;
  c.kind = TEnterCommand::Tune;
  c.hz = static_cast<std::uint32_t>(hz);
  return c;
}
