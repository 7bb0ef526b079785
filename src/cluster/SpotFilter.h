#pragma once
// Which spots the cluster table shows when its filter is on. The filter is chosen by a
// number (the pressed band button, or 1 for the ticked bands and modes) and tests only the
// spot's frequency, so no text of a spot ever takes part in it.
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class TBandModeDataModule;
class TTvIniFile;

class TSpotFilter {
 public:
  // 0: off; 1: the ticked bands and modes; 19, 35, 70, 101, 140, 180, 210, 249, 280: one
  // band by its button; 1440: 50 MHz and up.
  int tag = 0;
  bool On() const { return tag > 0; }
  bool Passes(double khz) const;

  // The ticks of the bands-and-modes filter: entries starting with a digit are bands (with
  // their edges in MHz), the others modes; `planMode` gives the band-plan mode of a
  // frequency in MHz.
  void SetBandModeTicks(std::vector<std::pair<double, double>> bandEdges, QStringList modes,
                        std::function<QString(double mhz)> planMode);

 private:
  std::vector<std::pair<double, double>> bands_;
  QStringList modes_;
  std::function<QString(double)> planMode_;
};

// The band names of the plan followed by its mode names: the entries of the "Select visible
// Bands" list.
QStringList BandFilterEntries(const TBandModeDataModule& plan);
// Reads the ticks ([BandFilter], one key per entry) into `filter`.
void ReadBandFilter(const TTvIniFile& ini, const TBandModeDataModule& plan, TSpotFilter* filter);
