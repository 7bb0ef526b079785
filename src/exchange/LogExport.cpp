#include "exchange/LogExport.h"

#include "callsign/CountryList.h"
#include "common/DataFolder.h"
#include "exchange/AdifLogMapping.h"
#include "exchange/AdifWriter.h"
#include "exchange/LogRowToAdif.h"
#include "log/DataMod.h"
#include "log/LogSaver.h"

namespace {

TTarnDataset* SecondaryAreas(const TExportEnvironment& env) {
  TTarnTable& t = env.dataMod->SecondaryAreasTable;
  return t.Active() ? &t : nullptr;
}

// Walks the log's view with the log suspended; `row` decides and writes one row (true
// when it was written). Returns false when the walk was stopped.
bool WalkView(TDataMod& dm, TExportCounters* counters, const TExportProgress& progress,
              const std::function<bool(TTarnDataset&)>& row) {
  TTarnDataset& log = dm.LogTable;
  const TBookmark start = log.IsEmpty() ? TBookmark() : log.GetBookmark();
  dm.SuspendLog();
  bool completed = true;
  const int count = log.RecordCount();
  counters->total = count;
  for (int i = 0; i < count; ++i) {
    log.SetRecNo(i + 1);
    counters->current = i + 1;
    if (row(log)) ++counters->converted;
    if (progress && !progress(*counters)) {
      completed = false;
      break;
    }
  }
  dm.ResumeLog(false);
  if (start && log.BookmarkValid(start)) log.GotoBookmark(start);
  return completed;
}

bool Passes(TLogFields& log, const TExportOptions& o) {
  if (o.onlySelected && !log("SelectField")->AsBoolean()) return false;
  if (o.useTimeStamp) {
    const QDate d = log("DateQSO")->Value().toDate();
    if (!d.isValid() || d < o.from || d > o.to) return false;
  }
  if (!o.allOperators && !o.operators.contains(log("Operator")->AsString(), Qt::CaseInsensitive)) return false;
  return true;
}

// The export saves the log first and returns only once it is saved. The save writes a
// snapshot of the rows taken when it starts, and the export only reads the rows, so the
// save runs on the saver's thread while the rows are written here instead of the export
// waiting for the whole log to be written before it starts.
class TLogSavedOnReturn {
 public:
  explicit TLogSavedOnReturn(TDataMod& dm) { dm.SaveLog(false); }
  ~TLogSavedOnReturn() { TLogSaver::Instance().Wait(); }
  TLogSavedOnReturn(const TLogSavedOnReturn&) = delete;
  TLogSavedOnReturn& operator=(const TLogSavedOnReturn&) = delete;
};

// The opening steps of both exports: the counters at 0, the output started with its
// header. False when there is no log or the file failed.
bool StartExport(const TExportEnvironment& env, TAdifWriter& writer, const QString& path, TExportCounters* counters,
                 QString* error) {
  *counters = {};
  return env.dataMod->LogTable.Active() && writer.WriteAdifHeader(path, error);
}

}  // namespace

bool ExportLogToAdif(const TExportEnvironment& env, const QString& path, const TExportOptions& options,
                     TExportCounters* counters, const TExportProgress& progress, QString* error) {
  TDataMod& dm = *env.dataMod;
  const TLogSavedOnReturn saved(dm);
  TAdifWriter writer(env.adif);
  if (!StartExport(env, writer, path, counters, error)) return false;
  TLogFields fields(dm.LogTable);
  TLogRowToAdif rows(dm.LogTable, env.plan, env.countries.get(), SecondaryAreas(env));
  const auto line = [&](QByteArray& out) { return rows.AppendLine(out, env.adif); };
  WalkView(dm, counters, progress, [&](TTarnDataset&) { return Passes(fields, options) && writer.WriteAdifLine(line); });
  return writer.CloseAdifOutput(error);
}

bool ExportForUpload(const TExportEnvironment& env, const QString& path, bool selectedOnly, bool eqsl,
                     TExportCounters* counters, const TExportProgress& progress, QString* error) {
  TDataMod& dm = *env.dataMod;
  // The upload sets flags in the rows, so its save is done before the walk starts.
  dm.SaveLog(true);
  TAdifWriter writer(env.adif);
  if (!StartExport(env, writer, path, counters, error)) return false;
  TLogFields fields(dm.LogTable);
  TLogRowToAdif rows(dm.LogTable, env.plan, env.countries.get(), SecondaryAreas(env));
  const auto line = [&](QByteArray& out) { return rows.AppendLine(out, env.adif); };
  const bool completed = WalkView(dm, counters, progress, [&](TTarnDataset& log) {
    if (selectedOnly && !fields("SelectField")->AsBoolean()) return false;
    if (!writer.WriteAdifLine(line)) return false;
    log.Edit();
    fields(eqsl ? "eQSLS" : "LoTWS")->SetAsBoolean(true);
    log.Post();
    return true;
  });
  const bool written = writer.CloseAdifOutput(error);
  return completed && written;
}

QString AdifTextOfCurrentRow(const TExportEnvironment& env) {
  TTarnDataset& log = env.dataMod->LogTable;
  if (!log.Active() || log.IsEmpty()) return QString();
  TLogRowToAdif rows(log, env.plan, env.countries.get(), SecondaryAreas(env));
  QByteArray line;
  if (!rows.AppendLine(line, env.adif)) return QString();
  return QString::fromUtf8(line);
}

QString PrintHandOffPath() { return DataPath(QStringLiteral("TmpPrint.adi")); }
