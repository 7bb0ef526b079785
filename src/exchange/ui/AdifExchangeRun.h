#pragma once
// The import and export runs with their windows, and the file dialogs the menu commands
// show before them. The runs take the paths, so they work without the dialogs.
#include "exchange/ConfirmationReport.h"
#include "exchange/LogExport.h"
#include "exchange/LogImport.h"
#include "exchange/ui/ConvertFromForm.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class TTvIniFile;

struct TImportRunResult {
  TConvertResult lastResult = ConvertCancel;  // how the window closed for the last file
  bool anyRead = false;                       // some file was read (completed or aborted)
  TImportCounters counters;                   // over all files of the run
  QStringList newCountries;
};

// Imports `paths` in turn: for each, the import window opens modally on it and "Go!" reads
// it; when the window closes the counters so far are shown ("Convert from file " + path),
// with how many records were added, merged and refused. The log is saved first and
// suspended for the whole run, and resumed with one statistics rebuild when any file was
// read. The choices are read from and written back to `main`. `readFile` reads one file
// into the import (ADIF when empty).
//
// `offerSync`, when given, is asked before a file that looks like a confirmation service's
// report (ConfirmationReportService) is imported; it offers to synchronise the log's
// confirmations with it instead. True: the caller took the file that way and it is not
// imported; false: its records are imported as contacts.
using TImportFileRoutine =
    std::function<bool(TLogImport& import, const QString& path, const std::function<bool(int percent)>& beforeBlock)>;
using TConfirmationReportOffer = std::function<bool(const QString& path, TConfirmationService service)>;
TImportRunResult ImportFiles(const TImportEnvironment& env, TTvIniFile& main, const QStringList& paths,
                             QWidget* parent = nullptr, TImportFileRoutine readFile = {},
                             TConfirmationReportOffer offerSync = {});

// The counters of a finished import as the message after each file shows them.
QString ImportCountersText(const TImportCounters& counters);

// Whether a finished export says its totals in a box ("Convert to file " + path): an export
// the operator asked for does; one made for printing goes straight on to the preview.
enum class TExportTotals { Shown, Quiet };

// Writes the log to `path` with `options` while the export window shows the counters, then
// shows the totals (unless Quiet). False when the file failed ("Error open file!") or the
// export was aborted.
bool RunExport(const TExportEnvironment& env, const QString& path, const TExportOptions& options,
               QWidget* parent = nullptr, TExportCounters* counters = nullptr,
               TExportTotals totals = TExportTotals::Shown);

// Saves the log, shows the options window and, after OK, asks `chooseTarget` for the file
// (empty: the export ends) and runs the export. False when nothing was exported in full.
bool ExportLog(const TExportEnvironment& env, const std::function<QString()>& chooseTarget,
               QWidget* parent = nullptr, TExportTotals totals = TExportTotals::Shown);

// The menu commands' file dialogs: "Convert from ADIF file" in the program folder (several
// files) and "Convert to ADIF file" in the data folder. Empty when cancelled.
QStringList ChooseAdifImportFiles(QWidget* parent);
// "Import from Tovak file" in the program folder (several files). Empty when cancelled.
QStringList ChooseTovakImportFiles(QWidget* parent);
QString ChooseAdifExportFile(QWidget* parent);
