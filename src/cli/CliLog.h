#pragma once
// Opening a log for a tovak-cli command, in a log context made from the data folder.
#include <QString>

class TLogContext;
class TTarnDataset;
class TTarnRecordData;

// The log context of the data folder with the log at `path` open, with its auxiliary
// tables (the log is created when missing and `create`). False after printing why.
bool CliOpenLog(TLogContext& context, const QString& path, bool create);

// One record as `log add` and `log list` print it: every stored field, tab-separated.
QString CliRecordLine(TTarnDataset& ds, const TTarnRecordData& data);
