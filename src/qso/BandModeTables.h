#pragma once
// The band, mode, report, RDA and IOTA tables: file names, fields and indexes. Shared by the
// data module, the editing windows and the tool that builds the seed tables.
#include "table/TarnDataset.h"

#include <QString>

#include <vector>

enum class TBandModeTableId { Band, Mode, Report, Rda, Iota };

struct TBandModeTableSpec {
  TBandModeTableId id;
  const char* fileName;   // in the DATA folder
  const char* tableName;  // BandTable, ModeTable, ...
  const char* index;      // IndexFieldNames, empty for none
  std::vector<TFieldDef> fields;
};

const TBandModeTableSpec& BandModeTableSpec(TBandModeTableId id);
const std::vector<TBandModeTableId>& AllBandModeTables();

// Gives an unopened table the description's index and sort/save options (records kept and saved in
// index order).
void ConfigureBandModeTable(TTarnTable& table, const TBandModeTableSpec& spec);
// An empty table in memory with the description's fields (lmClear), opened.
void OpenEmptyBandModeTable(TTarnTable& table, const TBandModeTableSpec& spec);

// The record check of the editable tables: the first field of the current record that is
// empty gives "Fields <name> is empty!" (caption "Error!") and false.
bool CheckRecordFields(TTarnDataset& ds);
// Installs the record check as the table's before-post step (a refused post is abandoned).
void InstallRecordCheck(TTarnDataset& ds);
