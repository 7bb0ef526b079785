#pragma once
// Synchronising the country list with a CTY-format file ("cty.dat"): the one code path
// behind the editor's "Synchronize with new cty.dat" and `tovak-cli country merge-cty`.
// Reading and merging are the country list library's (ReadCtyFile, MergeCty).
#include "callsign/CountryFile.h"
#include "table/TarnDataset.h"

#include <QString>

#include <functional>
#include <vector>

struct TCtySyncProgress {
  std::function<void(int lines)> reading;   // lines of the CTY file read so far
  std::function<void(int record)> merging;  // number of the CTY record being merged
};

// The CTY file's CSV companion ("cty.csv" in the same folder) when there is one, else
// empty. Its ADIF numbers let new countries get theirs.
QString CtyCsvBeside(const QString& ctyPath);

// Reads `ctyPath` (and `csvPath` when not empty) and merges the CTY records into
// `records`: a country of the same name (ignoring case) gets the CTY prefix list, the
// others are appended. False with *error, `records` unchanged, when a file cannot be read
// or the CTY file does not parse.
bool SynchronizeCty(std::vector<TCountryFileRecord>* records, const QString& ctyPath, const QString& csvPath,
                    TCtyMergeResult* result, QString* error, const TCtySyncProgress& progress = {});

// The same on the editor's country table: its records are merged and the table refilled
// in the editor's order, at its first record. Nothing is written to disk.
bool SynchronizeCtyTable(TTarnTable& table, const QString& ctyPath, const QString& csvPath,
                         TCtyMergeResult* result, QString* error, const TCtySyncProgress& progress = {});
