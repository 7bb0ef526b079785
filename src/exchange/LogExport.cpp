#include "exchange/LogExport.h"

#include "callsign/CountryList.h"
#include "common/DataFolder.h"
#include "exchange/AdifBatchWriter.h"
#include "exchange/AdifLogMapping.h"
#include "exchange/AdifWriter.h"
#include "exchange/LogRowToAdif.h"
#include "log/DataMod.h"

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

// The opening steps of both exports: the log saved (waiting), the counters at 0, the
// output started with its header. False when there is no log or the file failed.
bool StartExport(const TExportEnvironment& env, TAdifWriter& writer, const QString& path, TExportCounters* counters,
                 QString* error) {
  env.dataMod->SaveLog(true);
  *counters = {};
  return env.dataMod->LogTable.Active() && writer.WriteAdifHeader(path, error);
}

}  // namespace

bool ExportLogToAdif(const TExportEnvironment& env, const QString& path, const TExportOptions& options,
                     TExportCounters* counters, const TExportProgress& progress, QString* error) {
  TDataMod& dm = *env.dataMod;
  TAdifWriter writer(env.adif);
  if (!StartExport(env, writer, path, counters, error)) return false;
  TLogFields fields(dm.LogTable);
  TLogRowToAdif rows(dm.LogTable, env.plan, env.countries.get(), SecondaryAreas(env));
  TAdifBatchWriter lines(writer);
  WalkView(dm, counters, progress, [&](TTarnDataset&) {
    if (!Passes(fields, options)) return false;
    if (!rows.Fill(lines.Next())) return false;
    lines.Commit();
    return true;
  });
  lines.Finish();
  return writer.CloseAdifOutput(error);
}

bool ExportForUpload(const TExportEnvironment& env, const QString& path, bool selectedOnly, bool eqsl,
                     TExportCounters* counters, const TExportProgress& progress, QString* error) {
  TDataMod& dm = *env.dataMod;
  TAdifWriter writer(env.adif);
  if (!StartExport(env, writer, path, counters, error)) return false;
  TLogFields fields(dm.LogTable);
  TLogRowToAdif rows(dm.LogTable, env.plan, env.countries.get(), SecondaryAreas(env));
  TAdifBatchWriter lines(writer);
  const bool completed = WalkView(dm, counters, progress, [&](TTarnDataset& log) {
    if (selectedOnly && !fields("SelectField")->AsBoolean()) return false;
    if (!rows.Fill(lines.Next())) return false;
    lines.Commit();
    log.Edit();
    fields(eqsl ? "eQSLS" : "LoTWS")->SetAsBoolean(true);
    log.Post();
    return true;
  });
  lines.Finish();
  const bool written = writer.CloseAdifOutput(error);
  return completed && written;
}

QString AdifTextOfCurrentRow(const TExportEnvironment& env) {
  TTarnDataset& log = env.dataMod->LogTable;
  if (!log.Active() || log.IsEmpty()) return QString();
  TQSORecord record;
  TLogRowToAdif rows(log, env.plan, env.countries.get(), SecondaryAreas(env));
  if (!rows.Fill(record)) return QString();
  return QString::fromUtf8(AdifRecordLine(record, env.adif));
}

QString PrintHandOffPath() { return DataPath(QStringLiteral("TmpPrint.adi")); }
