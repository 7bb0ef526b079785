#pragma once
// How the logger's mode names and the radio's mode bits translate into each other.
//
// The radio only knows sidebands and a few classes (CW, CW reversed, SSB, data, AM, FM);
// the log knows names from the mode table ("SSB", "RTTY", "PSK31", ...) with a type
// ("CW", "PHONE", "RTTY", ...). A report of a sideband keeps a digital log mode, so a
// band-plan "PSK31" survives the radio saying only "USB".
#include <QString>

#include <cstdint>

struct TTrxModeNames {
  QString name;  // log mode name
  QString type;  // its category from the mode table
};

// The names for a mode bit the radio reported; `current` is what the logger has now.
TTrxModeNames ModeNamesOfBits(uint32_t bits, const TTrxModeNames& current, bool digitalModesAsSsb);

// The bit to ask the radio for, for the log mode `name` of category `type` at `hz`:
// sidebands are lower below 10 MHz and upper from 10 MHz.
uint32_t ModeBitsOfName(const QString& name, const QString& type, uint32_t hz, bool digitalModesAsSsb);

// pmCW_U, pmSSB_U and pmDIG_U: the modes in which a tone offset is added to the dial.
bool IsUpperSideMode(uint32_t bits);
