#pragma once
// Opening a log file: the layout check, and the conversion of a log in an older layout into
// the current one. The questions the conversion asks come through TLogOpenDialogs, so the
// logging program shows its windows and tovak-cli answers from its arguments.
//
// The conversion never puts the original at risk: the old content is first copied to the
// log's path with "b" appended and read back, the converted log is written to a file of its
// own beside the original, and only a complete converted file replaces the original (by a
// rename). A failure at any step leaves the original as it was and says why.
#include "exchange/LogImport.h"
#include "log/LogLayout.h"

#include <QString>

#include <functional>

struct TLogOpenDialogs {
  // "Old database. Convert?": true for OK. Empty: the conversion is declined.
  std::function<bool(TLogLayout layout)> confirmConvert;
  // The "Change operator" window; it sets the data module's operator for the records
  // converted (empty: the operator stays as set).
  std::function<void()> chooseOperator;
  // While the records are copied: the counters, and the percentage copied.
  std::function<void(const TImportCounters&)> onCounters;
  std::function<void(int percent)> onProgress;
  // Before the copy starts and after it ended (the import window is shown meanwhile).
  std::function<void(const QString& oldCopy)> conversionStarted;
  std::function<void()> conversionFinished;
};

struct TLogOpenResult {
  TLogLayout layout = TLogLayout::Current;
  bool converted = false;  // a conversion went through (the log is open in the new layout)
  TImportCounters counters;
  QString path;            // the log's file when open
  QString error;           // why the log is not open (empty when declined without an error)
};

// The path a log name stands for: ".tvk" added to a name without extension.
QString LogPathWithExtension(const QString& path);

// The log-open check: closes the log, classifies the file and opens it as the log, or
// converts it first (after the questions). True only when a current-layout file was
// opened as it is; after a conversion that went through the result is false but the log
// is open (result->converted). Messages: the path ("File not found!") for a missing file,
// "Database has old format. Can not continue!" ("Error!") when the conversion is declined.
bool OpenLogFile(const TImportEnvironment& env, const QString& path, const TLogOpenDialogs& dialogs,
                 bool showError, TLogOpenResult* result);

// Converts the log file at `path` of the given older layout (the log is closed first and is
// open on the converted file afterwards). False with result->error when a step failed; the
// original file is then unchanged.
bool ConvertOldLog(const TImportEnvironment& env, const QString& path, TLogLayout layout, const TLogOpenDialogs& dialogs,
                   bool showError, TLogOpenResult* result);

// The path of the old-log copy a conversion keeps: the log's path with "b" appended.
inline QString OldLogCopyPath(const QString& path) { return path + QLatin1Char('b'); }
