#pragma once
// Where the sun stands overhead at a given moment, by the low-precision solar formulas
// (good to about a hundredth of a degree in latitude over this century).
#include "callsign/Locator.h"

#include <QDateTime>

// `utc` is taken as UTC whatever time zone it is marked with.
TGeoPosition SubSolarPoint(const QDateTime& utc);
