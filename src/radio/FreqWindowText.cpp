/*
 * Builds the frequency window's strings from one transceiver snapshot; an offline radio overrides
 * only the frequency and unit, leaving the other fields as read.
 */
#include "radio/FreqWindowText.h"

#include "log/FreqFormat.h"
#include "radio/TrxData.h"

TFreqWindowText FreqWindowText(const TTrxData& trx, int multiplier) {
  TFreqWindowText t;
  t.freq = FormatLogFreq(trx.Frequency() / 1000000.0, multiplier);
  // Any multiplier other than 1000 or 1000000, including the dotted form 100000, is labelled MHz.
  t.unit = multiplier == 1000 ? QStringLiteral("kHz") : multiplier == 1000000 ? QStringLiteral("Hz") : QStringLiteral("MHz");
  t.tx = trx.Tx();
  t.mode = trx.IsReverseCW() ? QStringLiteral("CW R") : trx.ModeNameForLog();
  t.split = trx.Split() ? QStringLiteral("Split on") : QStringLiteral("Split off");
  t.rit = trx.Rit();
  t.xit = trx.Xit();
  // A RitOffset of 1250 reads "1.25".
  if (t.rit || t.xit) t.ritOffset = QString::number(trx.RitOffset() / 1000.0, 'f', 2);
  switch (trx.Vfo()) {
    case VFOA: t.vfo = QStringLiteral("A"); break;
    case VFOB: t.vfo = QStringLiteral("B"); break;
    case VFOAA: t.vfo = QStringLiteral("A=A"); break;
    case VFOBB: t.vfo = QStringLiteral("B=B"); break;
    case VFOAB: t.vfo = QStringLiteral("A=B"); break;
    case VFOBA: t.vfo = QStringLiteral("B=A"); break;
    // Any other value, such as VFONone, leaves vfo empty.
    default: break;
  }
  if (trx.Offline()) {
    t.offline = true;
    t.freq = QStringLiteral("Offline");
    t.unit.clear();
  }
  return t;
}
