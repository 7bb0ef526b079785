#pragma once
// The log table's fields, in file order, and the auxiliary tables of the data module.
#include "table/TarnDataset.h"

#include <QString>

#include <vector>

struct TLogFieldSpec {
  const char* name;
  TTarnFieldKind kind;
  int size;
  bool required;
  int tag;            // 1-6 key columns, 101-135 entry-window fields, -1 internal, 0 otherwise
  const char* label;  // display label; nullptr for the field name
};

// Every field of a log record in file order; a new log file has exactly these.
const std::vector<TLogFieldSpec>& LogFieldSpecs();
std::vector<TFieldDef> LogFieldDefs();
// Display labels, tags, required flags and the calculated field Numer ("№", the record's
// position in the view; record count + 1 on a new record). Call before the log opens.
void SetUpLogFields(TTarnDataset& log);

// The statistics record stored as the log file's last record at close.
inline constexpr char kStatisticCall[] = "StatisticForDXCC2";
inline constexpr char kOldStatisticCall[] = "StatisticForDXCC";
QDate StatisticRecordDate();  // 9 November 2072

struct TAuxTableSpec {
  const char* table;  // the data module's name for it
  const char* file;   // relative to the data folder
  std::vector<TFieldDef> fields;
  bool insertInOrder;
  const char* index;
};
const std::vector<TAuxTableSpec>& AuxTableSpecs();
