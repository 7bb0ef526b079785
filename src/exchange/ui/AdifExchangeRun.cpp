/*
 * Runs imports and exports with their progress windows, and shows the file dialogs that pick their
 * paths. ImportFiles saves and copies the log, suspends it, and runs one TConvertFromForm per
 * path. Its ReadFile callback builds a fresh TLogImport for each file and adds that file's
 * counters to the run total. The log is resumed and saved once at the end. RunExport keeps a
 * TConvertToForm up while ExportLogToAdif reports each row, and turns the event loop every 200
 * rows or 100 ms, whichever comes first. The three dialogs share one remembered folder.
 */
#include "exchange/ui/AdifExchangeRun.h"

#include "common/DataFolder.h"
#include "common/Messages.h"
#include "exchange/ui/ExchangeWindows.h"
#include "log/DataMod.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// Lets the window repaint and take the Abort click. User input is allowed: the running
// window is modal and has no other enabled control (see ConvertFromForm.h).
void LetWindowRun() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

// Counters change every record; the window is refreshed at most every 100 ms of them.
constexpr int kRefreshMs = 100;
// The export lets the event loop turn after this many rows at the latest.
constexpr int kExportRowsPerTurn = 200;

// Adds the counters field by field so a file's counters show on top of the earlier files': 120
// total so far plus 30 shows 150.
TImportCounters operator+(const TImportCounters& a, const TImportCounters& b) {
  return {a.total + b.total, a.converted + b.converted, a.bad + b.bad, a.added + b.added, a.merged + b.merged};
}

const QString kAdifFilter = QStringLiteral("ADIF file (*.adi)");

}  // namespace

QString ImportCountersText(const TImportCounters& c) {
  const QString eol = QStringLiteral("\r\n");
  return QStringLiteral("Total records : ") + QString::number(c.total) + eol + QStringLiteral("Convert records :") +
         QString::number(c.converted) + eol + QStringLiteral("Added records :") + QString::number(c.added) + eol +
         QStringLiteral("Merged records :") + QString::number(c.merged) + eol + QStringLiteral("Bad records :") +
         QString::number(c.bad);
}

TImportRunResult ImportFiles(const TImportEnvironment& env, TTvIniFile& main, const QStringList& paths,
                             QWidget* parent, TImportFileRoutine readFile, TConfirmationReportOffer offerSync) {
  // An empty routine falls back to reading ADIF.
  if (!readFile)
    readFile = [](TLogImport& import, const QString& path, const std::function<bool(int)>& beforeBlock) {
      return import.ImportAdifFile(path, beforeBlock);
    };
  TImportRunResult run;
  // With no paths or no data module nothing runs, and anyRead stays false.
  if (paths.isEmpty() || !env.dataMod) return run;
  TDataMod& dm = *env.dataMod;
  dm.SaveLog(true);
  // The log as it was is kept before the import changes it; without a copy nothing starts.
  if (dm.LogTable.Active() && !dm.LogTable.IsEmpty()) {
    QString error;
    if (!dm.KeepCopyBeforeBulkChange(nullptr, &error)) {
      ShowMessage(error, QStringLiteral("Error!"));
      return run;
    }
  }
  // One suspension over all files; each file's import nests inside it, so the statistics
  // are rebuilt once at the end.
  dm.SuspendLog();

  TConvertFromForm form(main, parent);
  // Runs inside the form's Go(), once per file, with a new TLogImport built from the choices the
  // form shows; `before` holds the earlier files' counters so the window shows running totals.
  form.ReadFile = [&](TConvertFromForm& f) {
    TLogImport import(env, f.Options());
    const TImportCounters before = run.counters;
    QElapsedTimer refresh;
    refresh.start();
    import.OnCounters = [&](const TImportCounters& c) {
      if (refresh.elapsed() < kRefreshMs) return;
      refresh.restart();
      f.ShowCounters(before + c);
      LetWindowRun();
    };
    import.Begin();
    // Each block shows the percent and the counters and turns the event loop; returning false
    // after Abort tells the reader to stop.
    readFile(import, f.CurrentFile(), [&](int percent) {
      f.ShowReadPercent(percent);
      f.ShowCounters(before + import.Counters());
      LetWindowRun();
      return !f.AbortRequested();
    });
    import.Finish(false);
    run.counters = before + import.Counters();
    run.anyRead = true;
    f.ShowCounters(run.counters);
    f.AddNewCountries(import.NewCountries());
  };

  for (const QString& path : paths) {
    if (offerSync) {
      const TConfirmationService service = ConfirmationReportService(path);
      // A file the caller took as a confirmation report gets no window and no counters message.
      if (service != TConfirmationService::None && offerSync(path, service)) continue;
    }
    form.Prepare(path);
    CentreOnScreen(&form);
    // exec() blocks until the window closes; only the last file's close reason is kept.
    run.lastResult = static_cast<TConvertResult>(form.exec());
    // The counters shown are those over all files so far, not this file's alone.
    ShowMessage(ImportCountersText(run.counters), QStringLiteral("Convert from file ") + path, TMsgKind::Information);
  }
  // Prepare does not clear the list, so it holds the new countries of every file of the run.
  run.newCountries = form.NewCountries();

  // The statistics are rebuilt only when some file was read; if every window was cancelled before
  // Go!, they are not.
  dm.ResumeLog(run.anyRead);
  dm.SaveLog(true);
  return run;
}

bool RunExport(const TExportEnvironment& env, const QString& path, const TExportOptions& options, QWidget* parent,
               TExportCounters* counters, TExportTotals totals) {
  TExportCounters local;
  // The counters go to the caller's struct when one is given, else to a local one; either way they
  // start at zero.
  TExportCounters& c = counters ? *counters : local;
  c = {};
  TConvertToForm form(parent);
  form.SetTarget(path);
  if (env.dataMod && env.dataMod->LogTable.Active()) c.total = env.dataMod->LogTable.RecordCount();
  form.ShowCounters(c);
  // The window is shown, not exec'd, so the export runs here while it stays up; application
  // modality keeps input away from the other windows during processEvents.
  form.setWindowModality(Qt::ApplicationModal);
  CentreOnScreen(&form);
  form.show();
  LetWindowRun();

  QElapsedTimer refresh;
  refresh.start();
  int sinceTurn = 0;
  QString error;
  const bool written = ExportLogToAdif(env, path, options, &c, [&](const TExportCounters& now) {
    // A refresh comes after 200 rows or 100 ms, whichever is first: fast rows refresh every 200,
    // slow ones every 100 ms.
    if (++sinceTurn >= kExportRowsPerTurn || refresh.elapsed() >= kRefreshMs) {
      sinceTurn = 0;
      refresh.restart();
      form.ShowCounters(now);
      LetWindowRun();
    }
    // The abort mark is tested on every row, not only on a refresh.
    return !form.AbortRequested();
  }, &error);
  form.ShowCounters(c);
  form.hide();

  if (!written) {
    ShowMessage(error.isEmpty() ? QStringLiteral("Error open file!")
                                : QStringLiteral("Error open file!\r\n") + error,
                QStringLiteral("Error"));
    return false;
  }
  if (totals == TExportTotals::Shown)
    ShowMessage(QStringLiteral("Total records: ") + QString::number(c.total) + QStringLiteral("\r\n") +
                    QStringLiteral("Convert records: ") + QString::number(c.converted),
                QStringLiteral("Convert to file ") + path, TMsgKind::Information);
  // An export stopped by Abort returns false here, after its totals.
  return !form.AbortRequested();
}

bool ExportLog(const TExportEnvironment& env, const std::function<QString()>& chooseTarget, QWidget* parent,
               TExportTotals totals) {
  if (!env.dataMod) return false;
  env.dataMod->SaveLog(true);
  TConvertToOptionsForm options(parent);
  CentreOnScreen(&options);
  if (options.exec() != QDialog::Accepted) return false;
  const QString path = chooseTarget ? chooseTarget() : QString();
  if (path.isEmpty()) return false;
  return RunExport(env, path, options.Options(), parent, nullptr, totals);
}

namespace {
// The folder the last import or export dialog was left in; the data folder at first (the
// program folder is read-only and holds no logs of the operator's).
QString& LastExchangeFolder() {
  // A function-local static: empty until a dialog is first accepted, then shared by all three
  // dialogs while the program runs.
  static QString folder;
  return folder;
}
QString ExchangeStartFolder() { return LastExchangeFolder().isEmpty() ? DataFolder() : LastExchangeFolder(); }
void RememberExchangeFolder(const QStringList& chosen) {
  if (!chosen.isEmpty()) LastExchangeFolder() = QFileInfo(chosen.constFirst()).absolutePath();
}
}  // namespace

QStringList ChooseAdifImportFiles(QWidget* parent) {
  QFileDialog dialog(parent, QStringLiteral("Convert from ADIF file"), ExchangeStartFolder(), kAdifFilter);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setDefaultSuffix(QStringLiteral("adi"));
  if (dialog.exec() != QDialog::Accepted) return {};
  RememberExchangeFolder(dialog.selectedFiles());
  return dialog.selectedFiles();
}

QString ChooseAdifExportFile(QWidget* parent) {
  QFileDialog dialog(parent, QStringLiteral("Convert to ADIF file"), ExchangeStartFolder(), kAdifFilter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("adi"));
  // A save accepted with no file gives an empty path, as Cancel does.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  RememberExchangeFolder(dialog.selectedFiles());
  return dialog.selectedFiles().constFirst();
}

QStringList ChooseTovakImportFiles(QWidget* parent) {
  QFileDialog dialog(parent, QStringLiteral("Import from Tovak file"), ExchangeStartFolder(),
                     QStringLiteral("Tovak file (*.tvk)"));
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setDefaultSuffix(QStringLiteral("tvk"));
  if (dialog.exec() != QDialog::Accepted) return {};
  RememberExchangeFolder(dialog.selectedFiles());
  return dialog.selectedFiles();
}
