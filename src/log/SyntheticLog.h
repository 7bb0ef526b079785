#pragma once
// A deterministic synthetic log for benchmarks, tests and `tovak-cli log gen`: calls drawn
// from real-looking prefixes, bands, modes, dates and QSL flags. The same count and seed
// always give the same records.
#include "table/TableImage.h"

#include <QString>

#include <cstdint>

TTableImageContent MakeSyntheticLog(int records, std::uint32_t seed = 1);
// Writes such a log to `path` as a log file; false with the reason in *error.
bool WriteSyntheticLogFile(const QString& path, int records, std::uint32_t seed, QString* error);
