#pragma once
// The status of a spot: the worked/confirmed code of its call on the band and the
// band-plan mode of its frequency. A frequency outside the plan has an empty band and the
// mode "???", which the status answers with 256.
#include "cluster/SpotData.h"
#include "qso/WkdStat.h"

class TBandModeDataModule;

// `plan` and what `ctx` points to must outlive the function.
TSpotData::StatusFunction MakeSpotStatus(TStatusContext ctx, const TBandModeDataModule& plan);
