/*
 * Reads and stores which bands and modes a window shows, one boolean key per name in the given
 * section.
 */
#include "qso/BandModeChoice.h"

#include "qso/BandModeData.h"
#include "settings/TvIniFile.h"

TBandModeChoice ReadBandModeChoice(const TBandModeDataModule& plan, const TTvIniFile& main, const QString& section) {
  TBandModeChoice c;
  c.allBands = plan.BandNames();
  // Each mode name is listed once, in table order, and empty names are skipped, because several
  // mode rows can share one name.
  for (const TMode& m : plan.Modes())
    if (!m.ModeName.isEmpty() && !c.allModes.contains(m.ModeName)) c.allModes << m.ModeName;
  for (const QString& b : c.allBands)
    if (main.ReadBool(section, b, true)) c.bands << b;
  for (const QString& m : c.allModes)
    if (main.ReadBool(section, m, true)) c.modes << m;
  return c;
}

void WriteBandModeChoice(const TBandModeChoice& choice, TTvIniFile& main, const QString& section) {
  // Keys for names no longer in the plan are left in the file untouched.
  for (const QString& b : choice.allBands) main.WriteBool(section, b, choice.bands.contains(b));
  for (const QString& m : choice.allModes) main.WriteBool(section, m, choice.modes.contains(m));
}
