#pragma once
// Exporting the log to ADIF: the export framework without its windows, the export for an
// upload, and the ADIF text of the current row. The walk goes over the log's current view
// in its order and filter, with the log suspended, and the file is written atomically:
// a failed or abandoned export leaves an old file as it was.
#include "exchange/AdifSettings.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TBandModeDataModule;
class TCountryList;
class TDataMod;

// The options window's choices.
struct TExportOptions {
  bool onlySelected = false;  // "Only selected QSO": rows whose SelectField is set
  bool useTimeStamp = false;  // "Use time stamp": DateQSO from `from` to `to`, both included
  QDate from, to;
  bool allOperators = true;   // else only rows whose Operator is in `operators` (any case)
  QStringList operators;
};

struct TExportCounters {
  int total = 0;      // rows in the log's view
  int current = 0;    // rows walked so far
  int converted = 0;  // rows written
};

struct TExportEnvironment {
  TDataMod* dataMod = nullptr;
  const TBandModeDataModule* plan = nullptr;
  std::shared_ptr<const TCountryList> countries;
  TAdifSettings adif;
};

// Called after each row; false stops the walk (Abort).
using TExportProgress = std::function<bool(const TExportCounters&)>;

// Saves the log (waiting) and writes the rows of its view that pass the options to
// `path`, returning to the record that was current. False with *error when the file
// cannot be created or written (nothing is then put in place); an abort keeps what was
// written so far.
bool ExportLogToAdif(const TExportEnvironment& env, const QString& path, const TExportOptions& options,
                     TExportCounters* counters, const TExportProgress& progress = {}, QString* error = nullptr);

// For an upload: every row of the view (only the marked ones with `selectedOnly`) is
// written and gets its sent flag (LoTWS, or eQSLS when `eqsl`) while the log is suspended;
// the next save of the log stores the flags. False when aborted or the file failed.
bool ExportForUpload(const TExportEnvironment& env, const QString& path, bool selectedOnly, bool eqsl,
                     TExportCounters* counters, const TExportProgress& progress = {}, QString* error = nullptr);

// The ADIF record of the log's current row, as the file line would be (without its end);
// empty when the row cannot be exported.
QString AdifTextOfCurrentRow(const TExportEnvironment& env);

// Where the export for printing labels and log pages writes its file: the data folder.
QString PrintHandOffPath();
