#include "cluster/SpotFilter.h"

#include "qso/BandModeData.h"
#include "settings/TvIniFile.h"

bool TSpotFilter::Passes(double f) const {
  switch (tag) {
    case 0: return true;
    case 1: {
      const double mhz = f / 1000.0;
      bool inBand = false;
      for (const auto& [low, high] : bands_) {
        if (low <= mhz && mhz <= high) {
          inBand = true;
          break;
        }
      }
      return inBand && planMode_ && modes_.contains(planMode_(mhz));
    }
    case 19: return 1000 < f && f <= 2000;
    case 35: return 3500 <= f && f <= 4000;
    case 70: return 7000 <= f && f <= 7200;
    case 101: return 10100 <= f && f <= 10200;
    case 140: return 14000 <= f && f <= 14500;
    case 180: return 18000 <= f && f <= 18200;
    case 210: return 21000 <= f && f <= 21500;
    case 249: return 24800 <= f && f <= 25000;
    case 280: return 28000 <= f && f <= 30000;
    case 1440: return f >= 50000;
    default: return true;
  }
}

void TSpotFilter::SetBandModeTicks(std::vector<std::pair<double, double>> bandEdges, QStringList modes,
                                   std::function<QString(double)> planMode) {
  bands_ = std::move(bandEdges);
  modes_ = std::move(modes);
  planMode_ = std::move(planMode);
}

QStringList BandFilterEntries(const TBandModeDataModule& plan) {
  QStringList entries = plan.BandNames();
  for (const TMode& m : plan.Modes())
    if (!m.ModeName.isEmpty() && !entries.contains(m.ModeName)) entries << m.ModeName;
  return entries;
}

void ReadBandFilter(const TTvIniFile& ini, const TBandModeDataModule& plan, TSpotFilter* filter) {
  std::vector<std::pair<double, double>> bands;
  QStringList modes;
  for (const QString& entry : BandFilterEntries(plan)) {
    if (!ini.ReadBool(QStringLiteral("BandFilter"), entry, false)) continue;
    if (!entry.isEmpty() && entry[0].isDigit()) {
      const TBandEdges e = plan.BandEdges(entry);
      bands.emplace_back(e.low, e.high);
    } else {
      modes << entry;
    }
  }
  filter->SetBandModeTicks(std::move(bands), std::move(modes),
                           [&plan](double mhz) { return plan.PlanModeOfFreq(mhz); });
}
