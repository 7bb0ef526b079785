#include "cluster/SpotStatus.h"

#include "qso/BandModeData.h"

TSpotData::StatusFunction MakeSpotStatus(TStatusContext ctx, const TBandModeDataModule& plan) {
  // The band comes from the plan itself, so it is known whenever it is not empty: the
  // context's test of the band (which lists the plan's bands) is left out on this path,
  // which runs for every spot.
  ctx.bandKnown = nullptr;
  return [ctx = std::move(ctx), &plan](const QString& call, double khz) {
    const double mhz = khz / 1000.0;
    const QString band = plan.BandOfFreq(mhz);
    if (band.isEmpty()) return int(wsError);
    return CallStatus(ctx, call, band, plan.PlanModeOfFreq(mhz));
  };
}
