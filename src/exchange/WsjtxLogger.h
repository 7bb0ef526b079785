#pragma once
// Logging the contacts that digital-mode programs announce: each goes into the open log as
// an imported record would (the ADIF record mapping, the country, the station profile), but
// posted with the log's record handlers (band rules, calls table, statistics, background
// save). The duplicate look-up of the import keeps a contact announced twice ("QSO
// Logged" and "Logged ADIF" for one contact) to one record: the second fills what the
// first left empty.
#include "exchange/LogImport.h"
#include "exchange/WsjtxContact.h"
#include "qso/WkdStat.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <functional>
#include <memory>

class TField;

struct TWsjtxLogResult {
  enum TOutcome {
    Logged,     // a new record
    Merged,     // the duplicate of a contact in the log, which took its values
    Bad,        // no date or time, or the log refused it: it went to the bad-record file
    NoLog,      // no log is open
    Busy,       // a record of the log is being edited; the contact was not taken
  } outcome = NoLog;
  QString call, band, mode;
  QDate date;
  QTime time;
  // The worked/confirmed status the contact had before it was logged (StatusWords).
  int status = 0;
};

class TWsjtxLogger {
 public:
  // `status` gives the worked/confirmed status; without it the status is 0.
  TWsjtxLogger(TImportEnvironment environment, std::function<int(const QString& call, const QString& band,
                                                                  const QString& mode)> status = {});
  ~TWsjtxLogger();

  TWsjtxLogResult Log(const TWsjtxContact& contact);
  // Where the country list comes from at each contact (the program's current one, which a
  // reload replaces); without it the environment's list stays.
  void SetCountrySource(std::function<std::shared_ptr<const TCountryList>()> source) {
    countrySource_ = std::move(source);
  }

 private:
  TImportEnvironment env_;
  std::function<int(const QString&, const QString&, const QString&)> status_;
  std::function<std::shared_ptr<const TCountryList>()> countrySource_;
  std::unique_ptr<TLogImport> import_;
  // The log the import was begun on: its path and its Call field of that opening.
  QString importLogPath_;
  const TField* importCallField_ = nullptr;
};
