#pragma once
// Which layout a log file has. Logs written by older versions of the program lack fields
// the current log has, or size them differently; the open check tells them apart by their
// field descriptions so that such a log can be converted instead of opened as it is.
#include "table/TarnField.h"

#include <QString>

enum class TLogLayout {
  Current,  // opened unchanged
  Code16,   // no Operator field: date and time in parts, old report and LoTW field names
  Code17,   // RSTS of 14 characters or fewer
  Code18,   // no Freq field: the frequency is in the old Band field
  Code0,    // no WFF field: fields are copied by name
};

// The first test that holds, in the order above.
TLogLayout ClassifyLogLayout(const TTarnFieldList& fields);
// Reads the file's field descriptions (its records are not kept). False with *error when
// the file cannot be read as a table.
bool CheckLogFileLayout(const QString& path, TLogLayout* layout, QString* error);
// "current", "16", "17", "18" or "0".
QString LogLayoutName(TLogLayout layout);
