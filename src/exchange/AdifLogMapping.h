#pragma once
// From an ADIF record (TQSORecord) into a record of the log table: what an import appends
// or merges into a duplicate. The other direction is TLogRowToAdif.
#include "exchange/QsoRecord.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>
#include <unordered_map>

class TBandModeDataModule;
class TCountryList;
class TField;
class TTarnDataset;

// The log's fields by name, each looked up once: an import or export touches some fifty
// fields of every record, and a look-up by name compares names one by one. Valid while
// the log's fields stay (from its open to its close); `name` must be a string literal.
class TLogFields {
 public:
  explicit TLogFields(TTarnDataset& log) : log_(log) {}
  TTarnDataset& Log() const { return log_; }
  TField* operator()(const char* name);

 private:
  TTarnDataset& log_;
  std::unordered_map<const char*, TField*> fields_;
};

// The contact's UTC date and time from QSO_DATE ("YYYYMMDD", at least 8 characters) and
// TIME_ON ("HHMMSS" when it has exactly six characters, else "HHMM" from its first four,
// seconds 0); nullopt when either is missing or invalid.
struct TAdifWhen {
  QDate date;
  QTime time;
};
std::optional<TAdifWhen> AdifDateTime(const TQSORecord& r);

// The contact's band and mode as the log stores them: BAND (or, when the record has none,
// the band of FREQ) and SUBMODE (or MODE when it has none), each as the band plan spells
// it, so that "15m" from a file is the log's "15M". Without a plan, as the record has them.
struct TLogBandMode {
  QString band, mode;
};
TLogBandMode LogBandMode(const TQSORecord& r, const TBandModeDataModule* plan);

// What the import needs besides the record.
struct TAdifImportRules {
  const TBandModeDataModule* plan = nullptr;
  const TCountryList* countries = nullptr;
  TTarnDataset* secondaryAreas = nullptr;  // for the county split; may be null
  QString contestName;                     // "Contest log" text; empty: CONTEST_ID counts
  QString headerProgramId;                 // the file header's PROGRAMID, for records without one
};

// Fills the log's new record (in insert state) from `r`: the append table of the import,
// with `when` as date and time and band and mode by LogBandMode(). Values longer than
// their log field are cut to the field's size.
void FillAppendedRecord(TLogFields& log, const TQSORecord& r, const TAdifWhen& when, const TAdifImportRules& rules);
// Merges `r` into the log's record in edit state: empty fields are filled, the QSL flags
// set by the file's rules (a confirmation the log already has is never cleared), and the
// key fields, frequency and country fields stay as they are.
void MergeIntoRecord(TLogFields& log, const TQSORecord& r, const TAdifImportRules& rules);
