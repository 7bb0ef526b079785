#pragma once
// What Enter in the call field does with the text there: a mode name sets the radio's mode,
// a number of kilohertz tunes the radio, anything else moves on.
#include <QString>

#include <cstdint>
#include <functional>

struct TEnterCommand {
  enum Kind { Move, Mode, Tune } kind = Move;
  QString mode;          // Mode: the mode name as the plan spells it (the typed text)
  std::uint32_t hz = 0;  // Tune: the new frequency
};

// Only a text of digits with at most one decimal point ("7050", "195", "14195.5") is a
// frequency: "1A" or "K1ABC" never tune. Below 1000 kHz it replaces the part of
// `currentHz` below 1 MHz ("195" on 14.2 MHz is 14 195 000 Hz); otherwise it is the whole
// frequency. A result outside 1 Hz ... 4 294 967 295 Hz is no frequency, and the text moves
// on like any other.
TEnterCommand EnterCommand(const QString& text, std::uint32_t currentHz, const std::function<bool(const QString&)>& isMode);
