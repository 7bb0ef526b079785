/*
 * Takes contacts into the open log one record at a time. ADIF files are read by TAdifReader, and
 * each record goes through ImportQsoRecord, which checks its date and time, looks up a duplicate
 * by a key of call, date, time, band and mode, and either merges into that row or appends a new
 * one. A batch run is framed by Begin and Finish, which save, suspend and resume the log; a live
 * run is framed by BeginLive and Finish and never suspends it. Refused records are kept as text
 * and written to the bad-record file, at Finish for a batch run and at once for a live one.
 */
#include "exchange/LogImport.h"

#include "callsign/CountryList.h"
#include "common/DataFolder.h"
#include "common/Messages.h"
#include "exchange/AdifReader.h"
#include "log/DataMod.h"
#include "qso/BandModeData.h"
#include "qso/WkdStat.h"

#include <QFile>
#include <QSaveFile>

using F = TAdifField;

QString BadRecordsPath() { return DataPath(QStringLiteral("BadRecords.adi")); }

TLogImport::TLogImport(TImportEnvironment environment, TImportOptions options)
    : env_(std::move(environment)), options_(std::move(options)) {
  // The rules carry what the merge and fill steps need; secondaryAreas stays null without a data
  // module or when its table is not active.
  rules_.plan = env_.plan;
  rules_.countries = env_.countries.get();
  rules_.secondaryAreas = env_.dataMod && env_.dataMod->SecondaryAreasTable.Active()
                              ? &env_.dataMod->SecondaryAreasTable
                              : nullptr;
  rules_.contestName = options_.contestName;
}

TLogImport::~TLogImport() {
  // Finish(false) still resumes a suspended log and writes the bad records when a run is left
  // unfinished.
  if (running_) Finish(false);
}

// Example: "ab1cd" at 12:34:56.789 gives "AB1CD", the date's Julian day, 45296 seconds, then band
// and mode upper-cased, all tab-separated; an invalid date gives 0 and an invalid time -1.
QString TLogImport::DupeKey(const QString& call, const QDate& date, const QTime& time, const QString& band,
                            const QString& mode) {
  // Whole seconds: a time stored with milliseconds and the same time read back from a file
  // are the same contact.
  const int seconds = time.isValid() ? time.msecsSinceStartOfDay() / 1000 : -1;
  return call.toUpper() + QLatin1Char('\t') + QString::number(date.isValid() ? date.toJulianDay() : 0) +
         QLatin1Char('\t') + QString::number(seconds) + QLatin1Char('\t') + band.toUpper() + QLatin1Char('\t') +
         mode.toUpper();
}

void TLogImport::IndexLog() {
  TTarnDataset& log = env_.dataMod->LogTable;
  TField* call = log.FieldByName(QStringLiteral("Call"));
  TField* date = log.FieldByName(QStringLiteral("DateQSO"));
  TField* time = log.FieldByName(QStringLiteral("TimeQSO"));
  TField* band = log.FieldByName(QStringLiteral("Band"));
  TField* mode = log.FieldByName(QStringLiteral("Mode"));
  dupes_.clear();
  dupes_.reserve(log.RecordCount());
  for (int row = 0; row < log.RecordCount(); ++row) {
    const QString key = DupeKey(log.ValueAt(row, call).toString(), log.ValueAt(row, date).toDate(),
                                log.ValueAt(row, time).toTime(), log.ValueAt(row, band).toString(),
                                log.ValueAt(row, mode).toString());
    // QHash::insert replaces, so of several rows with one key the last one read is the one found.
    dupes_.insert(key, log.ViewRecord(row));
  }
}

void TLogImport::Begin() {
  TDataMod& dm = *env_.dataMod;
  dm.SaveLog(true);
  counters_ = {};
  newCountries_.clear();
  badLines_.clear();
  TTarnDataset& log = dm.LogTable;
  // A bookmark exists only for an active, non-empty log; Finish returns to it if it is still
  // valid.
  start_ = log.Active() && !log.IsEmpty() ? log.GetBookmark() : TBookmark();
  dm.SuspendLog();
  fields_ = std::make_unique<TLogFields>(log);
  running_ = true;
  if (options_.checkDupes) IndexLog();
}

void TLogImport::BeginLive() {
  counters_ = {};
  newCountries_.clear();
  badLines_.clear();
  fields_ = std::make_unique<TLogFields>(env_.dataMod->LogTable);
  options_.checkDupes = true;
  running_ = true;
  live_ = true;
  // No record count is -1, so the first live record always builds the index.
  indexedCount_ = -1;
}

bool TLogImport::ImportAdifFile(const QString& path, const std::function<bool(int)>& beforeBlock) {
  TAdifReader reader(env_.adif);
  if (!reader.OpenAdifInput(path)) {
    ShowMessage(QStringLiteral("Error open file!"), QStringLiteral("Error"));
    return false;
  }
  reader.ReadAdifFile(
      [this, &reader](TQSORecord& record, const QByteArray& text) {
        // The header's program id is set before each record, and cleared after the file so records
        // from other sources do not inherit it.
        rules_.headerProgramId = reader.HeaderProgramId();
        ImportQsoRecord(record, text);
      },
      beforeBlock);
  reader.CloseAdifInput();
  rules_.headerProgramId.clear();
  return true;
}

bool TLogImport::ImportQsoRecord(const TQSORecord& r, const QByteArray& recordText) {
  TDataMod& dm = *env_.dataMod;
  TTarnDataset& log = dm.LogTable;
  // The total grows before any check, so total always equals converted plus bad once the record is
  // done.
  ++counters_.total;
  lastMerged_ = false;
  if (OnCounters) OnCounters(counters_);
  if (live_ && log.RecordCount() != indexedCount_) {
    IndexLog();
    indexedCount_ = log.RecordCount();
  }
  const auto when = AdifDateTime(r);
  if (!when) {
    Fail(recordText);
    return false;
  }
  const TLogBandMode names = LogBandMode(r, env_.plan);
  try {
    TBookmark found;
    QString key;
    if (options_.checkDupes) {
      key = DupeKey(r.Text(F::CALL), when->date, when->time, names.band, names.mode);
      found = FindDupe(key);
    }
    if (found) {
      log.GotoBookmark(found);
      log.Edit();
      MergeIntoRecord(*fields_, r, rules_);
      log.Post();
      lastMerged_ = true;
    } else {
      // A live contact is made like an imported one (no entry defaults such as the time
      // now or the radio's frequency), but posted with the record handlers.
      const TNewRecordMode mode = dm.NewRecordMode;
      // The mode is restored on both paths, including when Append throws, so a failed append
      // cannot leave the data module in import mode.
      if (live_) dm.NewRecordMode = TNewRecordMode::Import;
      try {
        log.Append();
      } catch (...) {
        dm.NewRecordMode = mode;
        throw;
      }
      dm.NewRecordMode = mode;
      FillAppendedRecord(*fields_, r, *when, rules_);
      PostAppended(key);
    }
  } catch (const ETarnError&) {
    // Without the cancel the log would stay in edit or insert state and the next record's Edit or
    // Append would fail.
    if (log.State() == TDataSetState::Edit || log.State() == TDataSetState::Insert) log.Cancel();
    Fail(recordText);
    return false;
  }
  // The count is taken after this post so the next live record does not rebuild the index for a
  // change it made itself.
  if (live_) indexedCount_ = log.RecordCount();
  CountTaken(lastMerged_);
  return true;
}

void TLogImport::CountTaken(bool merged) {
  ++counters_.converted;
  ++(merged ? counters_.merged : counters_.added);
  if (OnCounters) OnCounters(counters_);
}

TBookmark TLogImport::FindDupe(const QString& key) const {
  TBookmark found = dupes_.value(key);
  // A bookmark whose row was deleted counts as not found, and the record is appended instead.
  if (found && !env_.dataMod->LogTable.BookmarkValid(found)) found.reset();
  return found;
}

void TLogImport::PostAppended(const QString& dupeKey) {
  TTarnDataset& log = env_.dataMod->LogTable;
  env_.dataMod->ApplyStationProfile(log);
  log.Post();
  // Indexing the new row lets a later duplicate in the same run merge into it; the key is empty
  // and unused when "Check dupes" is off.
  if (options_.checkDupes) dupes_.insert(dupeKey, log.GetBookmark());
  const QString country = (*fields_)("Country")->AsString();
  if (options_.showNewCountry && env_.statistics && !env_.statistics->IsWorked(country)) {
    auto shown = [this](const char* name) { return (*fields_)(name)->DisplayText(); };
    newCountries_ << QLatin1Char('<') + country + QStringLiteral(">  ") + shown("Call") + QStringLiteral("  ") +
                         shown("DateQSO") + QStringLiteral("  ") + shown("TimeQSO") + QStringLiteral("  ") +
                         shown("Band") + QLatin1Char('/') + shown("Mode");
  }
}

void TLogImport::Fail(const QByteArray& recordText, const QString& messagePrefix) {
  if (options_.showError)
    ShowMessage(messagePrefix + QString::number(counters_.converted), QStringLiteral("ERROR!"));
  if (!recordText.isEmpty()) badLines_ << QString::fromUtf8(recordText);
  ++counters_.bad;
  if (OnCounters) OnCounters(counters_);
  // A live run may last as long as the program: its bad records are kept at once.
  if (live_) WriteBadRecords();
}

void TLogImport::WriteBadRecords() {
  if (badLines_.isEmpty()) return;
  // The bad records join the file's earlier ones, written at once as a whole.
  const QString path = BadRecordsPath();
  QByteArray content;
  QFile old(path);
  if (old.open(QIODevice::ReadOnly)) content = old.readAll();
  for (const QString& line : badLines_) content += line.toUtf8() + "\r\n";
  EnsureFolder(DataFolder());
  // QSaveFile replaces the whole file on commit, so the earlier content read above is written
  // again with the new lines appended.
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.commit())
    ShowMessage(QStringLiteral("Can not write ") + path + QStringLiteral(": ") + out.errorString(),
                QStringLiteral("Error!"));
  badLines_.clear();
}

void TLogImport::Finish(bool rebuildStatistics) {
  // The running_ flag makes a second call, such as from the destructor, do nothing.
  if (!running_) return;
  running_ = false;
  TDataMod& dm = *env_.dataMod;
  TTarnDataset& log = dm.LogTable;
  WriteBadRecords();
  // A live run suspended nothing, so it neither resumes nor saves the log.
  if (live_) {
    live_ = false;
    dupes_.clear();
    fields_.reset();
    return;
  }
  dm.ResumeLog(rebuildStatistics);
  dupes_.clear();
  fields_.reset();
  if (log.Active()) {
    // The log is ordered by date and time before the bookmark is restored, so the restored row is
    // the same record in its new position.
    log.SetIndexFieldNames(QStringLiteral("DateQSO;TimeQSO"));
    if (start_ && log.BookmarkValid(start_)) log.GotoBookmark(start_);
    dm.CapturePreset();
  }
  start_.reset();
  dm.SaveLog(true);
}
