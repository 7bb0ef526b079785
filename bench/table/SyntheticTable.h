#pragma once
// A deterministic table with a log's mix of fields (calls, dates, times, frequencies,
// modes, QSL flags, free text), for the table engine's benchmarks.
#include "table/TableImage.h"

#include <cstdint>

// `records` rows drawn from a fixed seed: the same arguments give the same table.
TTableImageContent MakeLogLikeTable(int records, std::uint32_t seed = 1);
