#pragma once
// What the frequency window shows for the transceiver state, as text.
#include <QString>

class TTrxData;

struct TFreqWindowText {
  QString freq;     // Frequency in the chosen format
  QString unit;     // "MHz", "kHz" or "Hz"
  bool tx = false;  // red transmit lamp, else green receive lamp
  QString mode;     // the mode for the log, "CW R" when reversed
  QString split;    // "Split on" / "Split off"
  bool rit = false, xit = false;
  QString ritOffset;  // kHz with two decimals while RIT or XIT is on, else empty
  QString vfo;        // "A", "B", "A=A", "B=B", "A=B", "B=A"; empty for none
  // CAT is set up but the radio does not answer: the lamp goes grey and the frequency reads
  // "Offline" instead of the last one heard.
  bool offline = false;
};

// `multiplier` is [MainSetup] FreqFormatMult: 1 MHz, 1000 kHz, 1000000 Hz, 100000 the
// dotted MHz form.
TFreqWindowText FreqWindowText(const TTrxData& trx, int multiplier);
