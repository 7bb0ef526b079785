#include "exchange/WsjtxLogger.h"

#include "log/DataMod.h"
#include "qso/BandModeData.h"

using F = TAdifField;

TWsjtxLogger::TWsjtxLogger(TImportEnvironment environment,
                           std::function<int(const QString&, const QString&, const QString&)> status)
    : env_(std::move(environment)), status_(std::move(status)) {}

TWsjtxLogger::~TWsjtxLogger() {
  if (import_) import_->Finish(false);
}

TWsjtxLogResult TWsjtxLogger::Log(const TWsjtxContact& contact) {
  TWsjtxLogResult result;
  TDataMod& dm = *env_.dataMod;
  TTarnDataset& log = dm.LogTable;
  if (!log.Active()) {
    import_.reset();
    return result;
  }
  if (log.State() != TDataSetState::Browse) {
    result.outcome = TWsjtxLogResult::Busy;
    return result;
  }
  // The import's field look-ups and index hold for one opening of one log, and its rules
  // for one country list.
  bool newCountries = false;
  if (countrySource_) {
    std::shared_ptr<const TCountryList> current = countrySource_();
    if (current && current != env_.countries) {
      env_.countries = std::move(current);
      newCountries = true;
    }
  }
  TField* call = log.FieldByName(QStringLiteral("Call"));
  const QString key = dm.LogPath();
  if (!import_ || newCountries || importLogPath_ != key || importCallField_ != call) {
    if (import_) import_->Finish(false);
    import_ = std::make_unique<TLogImport>(env_, TImportOptions{});
    import_->BeginLive();
    importLogPath_ = key;
    importCallField_ = call;
  }

  const TQSORecord& r = contact.record;
  result.call = r.Text(F::CALL);
  // Band and mode as the log stores them ("20m" from the program is the log's "20M").
  const TLogBandMode names = LogBandMode(r, env_.plan);
  result.band = names.band;
  result.mode = names.mode;
  if (const auto when = AdifDateTime(r)) {
    result.date = when->date;
    result.time = when->time;
  }
  if (status_) result.status = status_(result.call, result.band, result.mode);
  if (!import_->ImportQsoRecord(r, contact.text)) {
    result.outcome = TWsjtxLogResult::Bad;
    return result;
  }
  result.outcome = import_->LastMerged() ? TWsjtxLogResult::Merged : TWsjtxLogResult::Logged;
  // The band as stored (the band rules may have completed it).
  result.band = log.FieldByName(QStringLiteral("Band"))->AsString();
  return result;
}
