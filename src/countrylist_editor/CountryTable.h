#pragma once
// The country table: the whole country list as an in-memory table of the data-set engine,
// one record per country, fields in the file's order (Name ... ADIF) and the alias list
// as stored (PrefixList). The editor's grid, its record window and its commands work on
// this table; the file's records go in and come out through the functions below.
#include "callsign/CountryFile.h"
#include "table/TarnDataset.h"

#include <vector>

// The order the editor shows and saves the list in.
inline constexpr char kCountryTableIndex[] = "MainPrefix;Name";

// Closes `table` and opens it empty with the country fields and no index.
void OpenEmptyCountryTable(TTarnTable& table);

// The current record of `ds` as a file record. The table's whole-number fields keep no
// "empty": a Flag or ADIF that was empty in the file is 0 here, as it is written.
TCountryFileRecord CurrentCountryRecord(const TTarnDataset& ds);
// Writes every field of `r` into the record being edited or inserted.
void SetCountryFields(TTarnDataset& ds, const TCountryFileRecord& r);

// Empties `table` (open, with the country fields) and appends `records` in their order;
// `progress`, when given, is told each record's 1-based number. The index is left as it was.
void FillCountryTable(TTarnTable& table, const std::vector<TCountryFileRecord>& records,
                      const std::function<void(int record)>& progress = {});

// Every record of the table in the order of its view. The current record stays.
std::vector<TCountryFileRecord> CountryTableRecords(TTarnDataset& ds);
