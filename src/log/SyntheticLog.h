#pragma once
// A deterministic synthetic log for benchmarks, tests and `tovak-cli log gen`: calls drawn
// from real-looking prefixes, bands, modes, dates and QSL flags. The same count and seed
// always give the same records.
#include "table/TableImage.h"

#include <cstdint>

TTableImageContent MakeSyntheticLog(int records, std::uint32_t seed = 1);
