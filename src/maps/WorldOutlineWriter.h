#pragma once
// Writes the records of the map outline file (the format is described in WorldOutlines.h).
#include "callsign/Locator.h"

#include <QByteArray>

#include <vector>

// One file image of the given outlines, numbered 1, 2, ... in the order given; positions are
// rounded to whole minutes of arc. Outlines with fewer than 3 points are left out.
QByteArray WriteWorldOutlines(const std::vector<std::vector<TGeoPosition>>& outlines);
