#pragma once
// An ADIF file of synthetic contacts in random date order, as most loggers export their
// logs: the synthetic log of `contacts` records (seed 1) is exported by the log export of
// a log context and its records are shuffled with `seed`. The same count and seed always
// give the same file. The data folder and program folder must be set up before (the
// export reads the country list and band plan).
#include <QString>

#include <cstdint>

// False with the reason in *error when a file cannot be written or read back.
bool WriteRandomOrderAdif(const QString& path, int contacts, std::uint32_t seed, QString* error);
