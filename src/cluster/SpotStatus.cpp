#include "cluster/SpotStatus.h"

#include "qso/BandModeData.h"

TSpotData::StatusFunction MakeSpotStatus(TStatusContext ctx, const TBandModeDataModule& plan) {
  return [ctx = std::move(ctx), &plan](const QString& call, double khz) {
    const double mhz = khz / 1000.0;
    return CallStatus(ctx, call, plan.BandOfFreq(mhz), plan.PlanModeOfFreq(mhz));
  };
}
