#pragma once
// Importing contacts into the open log: the import framework without its window. One run
// imports any number of files; the log is saved and suspended at the start (no per-record
// handlers, no grid updates, no save per record) and resumed at the end with one
// statistics rebuild. Each record is checked, merged into a duplicate or appended; a
// record that fails goes to "BadRecords.adi" in the data folder. The ADIF reader and
// later the other import formats fill a TQSORecord and hand it to ImportQsoRecord.
#include "exchange/AdifLogMapping.h"
#include "exchange/AdifSettings.h"
#include "exchange/QsoRecord.h"
#include "log/LogLayout.h"
#include "table/TarnDataset.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TBandModeDataModule;
class TCountryList;
class TDataMod;
class TWkdStat;

struct TImportOptions {
  bool checkDupes = false;      // "Check dupes" ([MainSetup] DoubleCheck)
  bool showNewCountry = false;  // "Show new country" ([MainSetup] ShowNewCountry)
  QString contestName;          // "Contest log" with its name; empty when not checked
  bool showError = false;       // [MainSetup] ShowError: a message for every bad record
};

// Records read (total), taken (converted) and refused (bad); of those taken, how many were
// added as new contacts and how many were merged into a contact the log had.
struct TImportCounters {
  int total = 0, converted = 0, bad = 0;
  int added = 0, merged = 0;
};

// What the import works with; all must outlive the run.
struct TImportEnvironment {
  TDataMod* dataMod = nullptr;
  const TBandModeDataModule* plan = nullptr;
  std::shared_ptr<const TCountryList> countries;
  const TWkdStat* statistics = nullptr;  // the worked countries for "Show new country"
  TAdifSettings adif;
};

class TLogImport {
 public:
  TLogImport(TImportEnvironment environment, TImportOptions options);
  // Finishes a run that was not finished (without a statistics rebuild).
  ~TLogImport();
  TLogImport(const TLogImport&) = delete;
  TLogImport& operator=(const TLogImport&) = delete;

  // Saves the log (waiting), sets the counters to 0, suspends the log and, with "Check
  // dupes", indexes its records by call, date, time to the second, band and mode.
  void Begin();
  // For contacts that arrive one at a time while the log is in use (from a digital-mode
  // program): nothing is saved or suspended, so each post runs the record handlers as for a
  // contact typed in (band rules, calls table, statistics, background save), and the
  // duplicate index is always kept. The index is built again whenever the log's record
  // count is not what the last contact left, so contacts added or deleted by hand count.
  void BeginLive();
  // Reads one ADIF file into the log. `beforeBlock` gets the percentage read and may stop
  // the read (Abort). False with "Error open file!" (caption "Error") when the file
  // cannot be opened: it counts as read without records.
  bool ImportAdifFile(const QString& path, const std::function<bool(int percent)>& beforeBlock = {});
  // One record: check, merge or append; false when it went to the bad-record file.
  bool ImportQsoRecord(const TQSORecord& record, const QByteArray& recordText);
  // Copies the records of a Tovak log file into the log with the rules of its layout
  // (TovakLogImport.cpp): statistics records are skipped, a duplicate (layout Code0 with
  // "Check dupes") gets its empty fields filled, every other record is appended and
  // finished as an imported ADIF record is. `beforeBlock` gets the percentage copied and
  // may stop the copy. False with "Error open file!" (caption "Error") when the file
  // cannot be opened as a table.
  bool ImportTovakFile(const QString& path, TLogLayout layout,
                       const std::function<bool(int percent)>& beforeBlock = {});
  // Saves the log (waiting), resumes it (with a statistics rebuild when asked: after a
  // completed or aborted import), and orders it by date and time.
  void Finish(bool rebuildStatistics);

  const TImportCounters& Counters() const { return counters_; }
  // Whether the last record that ImportQsoRecord took was merged into a duplicate.
  bool LastMerged() const { return lastMerged_; }
  // "<Country>  Call  date  time  Band/Mode" for each appended contact of a country the
  // statistics did not know, with "Show new country".
  const QStringList& NewCountries() const { return newCountries_; }
  // Called after each counter change (the window shows them).
  std::function<void(const TImportCounters&)> OnCounters;
  // The PROGRAMID of the file being read, from its header.
  void SetHeaderProgramId(const QString& id) { rules_.headerProgramId = id; }

 private:
  // A record that could not be taken: the message with "ShowError", bad + 1, and its
  // text (when there is one) for the bad-record file.
  void Fail(const QByteArray& recordText, const QString& messagePrefix = QStringLiteral("Error in record "));
  // The steps after an appended record's fields are filled: the station profile, the
  // post, the duplicate index and the new-country line.
  void PostAppended(const QString& dupeKey);
  // A record taken: converted + 1, and added or merged + 1.
  void CountTaken(bool merged);
  TBookmark FindDupe(const QString& key) const;
  static QString DupeKey(const QString& call, const QDate& date, const QTime& time, const QString& band,
                         const QString& mode);
  void IndexLog();
  void WriteBadRecords();

  TImportEnvironment env_;
  TImportOptions options_;
  TAdifImportRules rules_;
  TImportCounters counters_;
  QStringList newCountries_;
  std::unique_ptr<TLogFields> fields_;
  QHash<QString, TBookmark> dupes_;
  TBookmark start_;
  QStringList badLines_;
  bool running_ = false;
  bool live_ = false;
  bool lastMerged_ = false;
  int indexedCount_ = -1;  // the log's record count that the live index matches
};

// The bad-record file of the data folder.
QString BadRecordsPath();
