#pragma once
// Morse patterns and the timing the line keyer keys them with.
//
// Speed is in characters per minute, five characters to the word, so one dot lasts
// 6000 / cpm ms (80 cpm = 16 WPM = 75 ms). A dash is `ratio` dots (3, 4 or 5). Elements of
// one character are one dot apart; characters are `delay` dots apart (1..10, 3 the
// standard); a space adds four dots to the gap before the next character, so that with the
// standard values a word gap is seven dots and "PARIS " lasts exactly fifty dots.
#include <QChar>
#include <QString>

#include <cstdint>
#include <vector>

// The pattern of one character as dots and dashes ("A" -> ".-"); empty for a space and for
// a character that has no Morse code.
QString MorsePattern(QChar c);

struct TMorseTiming {
  int cpm = 80;    // 30..800 in the CW window; any positive value is keyed
  int ratio = 3;   // dash:dot
  int delay = 3;   // gap between characters, in dots
  // One dot in microseconds.
  int64_t DotUs() const;
};

// One stretch of the key line: down (key closed) or up, for `us` microseconds.
struct TKeyStep {
  bool down = false;
  int64_t us = 0;
};

// What keying one character takes: its elements with the gaps between them and the gap
// after it. A space is a single key-up of four dots; a character without a code is no step.
std::vector<TKeyStep> CharSteps(QChar c, const TMorseTiming& timing);

// Key-down and key-up durations of a whole text, alternating and starting with a key-down;
// consecutive key-ups (a space after a character) are merged, leading spaces dropped.
std::vector<int64_t> TextDurationsUs(const QString& text, const TMorseTiming& timing);
