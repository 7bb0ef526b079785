#pragma once
// A deterministic synthetic log for benchmarks, tests and `tovak-cli log gen`: calls drawn
// from real-looking prefixes, bands, modes, dates and QSL flags. The same count and seed
// always give the same records.
#include "table/TableImage.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

// What the country list says of a call: its flag picture number, country (main prefix) and
// CQ and ITU zones; `found` false for a call it does not know.
struct TSyntheticCountry {
  bool found = false;
  int flag = 0;
  QByteArray country;
  int cq = 0, itu = 0;
};
using TSyntheticResolver = std::function<TSyntheticCountry(const QByteArray& call)>;

// Frequencies are whole hertz. With `resolve` a record's flag, country and zones are those
// it gives for the call, and a call it does not know is drawn again; without it they come
// from the generator's own prefix table and the flag is 0 (none).
TTableImageContent MakeSyntheticLog(int records, std::uint32_t seed = 1, const TSyntheticResolver& resolve = {});
// Writes such a log to `path` as a log file; false with the reason in *error.
bool WriteSyntheticLogFile(const QString& path, int records, std::uint32_t seed, QString* error,
                           const TSyntheticResolver& resolve = {});
