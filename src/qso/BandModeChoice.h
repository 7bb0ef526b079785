#pragma once
// The bands and modes a statistics window shows: the distinct ADIF band names and mode
// names of the plan, in table order, each kept unless its key in the window's section of
// the main settings file ([WorkedConfirmedForm], [DXCCStatisticForm]) turns it off.
#include <QString>
#include <QStringList>

class TBandModeDataModule;
class TTvIniFile;

struct TBandModeChoice {
  QStringList allBands, allModes;  // everything the plan has
  QStringList bands, modes;        // the ones shown
};

TBandModeChoice ReadBandModeChoice(const TBandModeDataModule& plan, const TTvIniFile& main, const QString& section);
// Stores one key per band and mode of `choice.allBands`/`allModes`: true when it is shown.
void WriteBandModeChoice(const TBandModeChoice& choice, TTvIniFile& main, const QString& section);
