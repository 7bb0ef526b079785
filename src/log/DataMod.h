#pragma once
// The data module: the log table with its clones, the auxiliary tables, and the record
// handlers that complete every contact before it is stored.
//
// What other subsystems contribute to a post (band rules, distance, statistics, the
// transceiver's frequency) comes through TLogHooks, set by those subsystems; a hook that
// is not set leaves its step out.
#include "log/LogFileLock.h"
#include "log/LogSchema.h"
#include "settings/StationProfile.h"
#include "table/TarnDataset.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

// The status-relevant values of a record, remembered before an edit or a delete.
struct TLogRecordKeys {
  QString country, band, mode;
  bool qslr = false, qsls = false, lotwr = false, lotws = false, eqslr = false, eqsls = false;
  friend bool operator==(const TLogRecordKeys&, const TLogRecordKeys&) = default;
};

// Statistics change codes.
enum TLogChange { lcRemoved = 0, lcAdded = 1, lcStatusChanged = 2, lcOtherChanged = 3 };

// What to do with a log file whose header disagrees with its records (a record count
// lowered by damage): leave it unopened, open every record it holds without ever saving
// over it, or open them and let the saves write the log whole again.
enum class TDamagedLogAnswer { Refuse, ReadOnly, Repair };

struct TLogHooks {
  // The band plan's rules for Band, Freq and BandType of the record being posted (they
  // show "<Freq> not equal <Band>!" themselves).
  std::function<void(TTarnDataset& log)> applyBandRules;
  std::function<QString(const QString& mode)> defaultReport;
  // Distance in km from the home position for the record being posted.
  std::function<std::optional<double>(TTarnDataset& log)> distanceKm;
  // The GPS locator while a GPS link runs; empty otherwise.
  std::function<QString()> gpsLocator;
  // The transceiver's frequency (MHz) and mode for new records in normal entry.
  std::function<double()> rigFreqMHz;
  std::function<QString()> rigMode;
  std::function<int()> currentFlag;
  // Worked/confirmed statistics: an update after a post or delete, the image stored in the
  // statistics record, loading it back (false when it is damaged), and a full rebuild.
  std::function<void(int code, const TLogRecordKeys& before, TTarnDataset& log)> statisticsUpdate;
  std::function<QByteArray()> statisticsImage;
  std::function<bool(const QByteArray& image)> loadStatistics;
  std::function<void()> rebuildStatistics;
  // The 500 ms fan-out after the current record changes: the call of the record moved to.
  std::function<void(const QString& call)> currentCallSettled;
  // The calls table changed (after a post taught it a name, QTH or QSL route): the calls
  // cache of the band and mode module is rebuilt from it.
  std::function<void(TTarnDataset& callsTable)> callsTableChanged;
  // The call-change handler: the log's Call field of the record being edited changed (not
  // while the log is suspended, and not for the trim before a post).
  std::function<void(TTarnDataset& log)> callChanged;
  // A log opened with a statistics record: the station profile named in it (empty: none)
  // becomes the current one.
  std::function<void(const QString& profile)> profileFromStatistics;
  // The question about a damaged log file (`message` says what was found), answered by the
  // window. Not set (tovak-cli): Refuse, the file is left as it is.
  std::function<TDamagedLogAnswer(const QString& path, const QString& message)> damagedLog;
};

// What the data module reads from the settings files.
struct TLogSettings {
  QString operatorCall;                     // [MainSetup] Operator
  QString profileName;                      // the current station profile; empty when none
  TStationProfile profile;                  // its values, used while profileName is set
  QString logOrder = QStringLiteral("DateQSO;TimeQSO;Freq;Mode;Call");  // view settings [DataMod] LogTable
  bool logAscending = true;                                              // [DataMod] LogTable_Order
  QString checkOrder = QStringLiteral("Call;DateQSO;TimeQSO;");         // [DataMod] CheckTable
  bool checkAscending = true;                                            // [DataMod] CheckTable_Order
  int freqMultiplier = 1;                                                // [MainSetup] FreqFormatMult
  int sfi = -1, aIndex = -1, kIndex = -1;                                // last solar indices fetched
};

enum class TNewRecordMode { Normal, Preset, Import };

// Criteria of the find window ("Find and filter records").
struct TLogFilterCriteria {
  QString callMask;  // file-name mask: *, ?, [set]
  QStringList bands, modes, countries;
  bool useCountries = false;
  bool useInterval = false;
  QDate from, to;
  std::optional<std::pair<bool, bool>> paper, lotw, eqsl;  // received, sent
  struct Custom {
    QString field;
    QString value;
    bool interval = false;
  };
  std::vector<Custom> custom;
};
// Whether the log's current record (or the record being filtered) passes the criteria.
bool LogRecordPasses(const TLogFilterCriteria& c, TTarnDataset& log);

class TDataMod : public QObject {
  Q_OBJECT

 public:
  explicit TDataMod(TLogSettings settings = {}, QObject* parent = nullptr);
  ~TDataMod() override;

  TTarnTable LogTable;
  TTarnTable CheckTable, CallSearchTable, CountrySearchTable;
  TTarnTable ManagerT, AddressT, PrimaryAreasTable, SecondaryAreasTable, CallsTable, LocatorsTable;

  TLogHooks Hooks;
  TLogSettings Settings;
  TNewRecordMode NewRecordMode = TNewRecordMode::Normal;
  // Whether posts and deletes start a background save (batch work turns it off and saves once).
  bool AutoSave = true;

  // Opens the auxiliary tables from the data folder (missing calls and locators tables are
  // created empty). False with *error when one cannot be opened.
  bool OpenAuxTables(QString* error);

  // Opens a log file and runs the after-open steps (clones, statistics record). False with
  // *error when the file cannot be opened or another program has it open ("log is open in
  // Tovak"); the log is closed then. The log holds the file's lock until it closes, and its
  // saves check that the file is still the version read (TLogSaver::ExpectFile). A path
  // through symbolic links stands for the file they lead to: LogPath() is that file.
  // What a save killed half-way left beside the file is removed. A file whose header
  // disagrees with its records goes to Hooks.damagedLog (see TDamagedLogAnswer); a repair
  // keeps a copy of the damaged file first (KeepLogCopy).
  bool OpenLog(const QString& path, QString* error);
  // Whether the log was opened read-only (a damaged file the user chose not to repair):
  // its records cannot be changed and nothing is saved over the file.
  bool LogReadOnly() const { return readOnly_; }
  // Before a command that changes many records at once (import, synchronisation,
  // conversion, bulk delete, group edit): waits for the saves under way and keeps a copy of
  // the log file as it is (KeepLogCopy). False with *error when the copy cannot be made;
  // the command should not start then. *copyPath (when given) names the copy.
  bool KeepCopyBeforeBulkChange(QString* copyPath, QString* error);
  // Appends the statistics record, saves (waiting) and closes the log and its clones; a log
  // unchanged since it was opened is closed without being written. False with *error when
  // the final save failed (the log is closed all the same).
  bool CloseLog(QString* error);
  // Makes the log an empty log stored at `path`.
  bool CreateNewLog(const QString& path, QString* error);
  // "Save as": writes the log to `path` (waiting), closes it (close stores the statistics
  // record in the old file) and opens it from `path`. False with *error when the new file
  // cannot be written (the log stays open on its old file) or opened.
  bool SaveLogAs(const QString& path, QString* error);
  // "Clear log": removes every record and rebuilds the (now empty) statistics. The file is
  // rewritten by the next save; until then, and one save longer, its content before the
  // clear stays in the ".~d" copy beside it, and for longer in a copy kept as before every
  // bulk change (KeepCopyBeforeBulkChange). False with *error when a copy cannot be made
  // (nothing is removed then).
  bool ClearLog(QString* error);
  QString LogPath() const { return logPath_; }
  // Whether close writes the log: something was posted, deleted or saved since it was
  // opened, its statistics record had to be rebuilt, or MarkLogChanged was called (the
  // statistics changed with the settings).
  bool LogChanged() const { return logChanged_; }
  void MarkLogChanged() { logChanged_ = true; }

  // A background save of the log to its file; with `wait`, returns when it is written.
  bool SaveLog(bool wait);

  // Clone refresh: open the clones on the log or bring their views up to date.
  // `justAdded`: the log's current record was just added by a post (the clones find it
  // without a search of their whole view).
  void RefreshClones(bool justAdded = false);

  // The find window's record filter; nullopt removes it (every record passes).
  void SetRecordFilter(std::optional<TLogFilterCriteria> criteria);

  // The clock of the settle rule below, in milliseconds (tests set their own).
  std::function<qint64()> Clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
  // What the settle timer runs every 500 ms: once the current record has stayed put for
  // 500 ms since the last move, Hooks.currentCallSettled hears of it, once.
  void CheckCallSettled();

  // The current station profile's values into the record being edited (Operator and the
  // My* fields); nothing when no profile is current. New records get them, and so do
  // imported ones.
  void ApplyStationProfile(TTarnDataset& ds) const;

  // Remember the current record's date, time, frequency and mode for preset entry.
  void CapturePreset();

  // Suspending the log for work on many records: grids stop following it, new records are
  // made in import mode and join the end of the log's view (TTarnDataset::SuspendOrder),
  // and none of the record handlers (nor the call-change handler) runs, so posts start no
  // save, no statistics update and no clone update. Resuming undoes this: the log's view is
  // put in order and the clones' views are built again, once each, with an optional
  // statistics rebuild; the caller saves the log once afterwards. Nested calls pair up.
  void SuspendLog();
  void ResumeLog(bool rebuildStatistics);
  bool LogSuspended() const { return suspendCount_ > 0; }


 signals:
  // A background save failed (delivered on the UI thread): for the messages window.
  void SaveFailed(const QString& path, const QString& message);

 private:
  void InstallHandlers();
  void OnNewLogRecord(TTarnDataset& ds);
  void BeforeLogEdit(TTarnDataset& ds);
  void BeforeLogPost(TTarnDataset& ds);
  void AfterLogPost(TTarnDataset& ds);
  void AfterLogDelete(TTarnDataset& ds);
  void AfterLogScroll(TTarnDataset& ds);
  void UpdateCallsTable(const QString& call, const QString& name, const QString& qth, const QString& via);
  void RemoveStatisticRecords();
  void AppendStatisticRecord();
  TLogRecordKeys KeysOf(TTarnDataset& ds) const;
  void SetUpLogDisplay(TTarnDataset& ds);

  bool OpenDamagedLog(const QString& path, const QString& reason, QString* error);
  QString logPath_;
  TLogFileLock lock_;
  bool readOnly_ = false;
  bool inBeforePost_ = false;
  bool suspendHandlers_ = false;
  bool logChanged_ = false;
  bool inCallTrim_ = false;
  int suspendCount_ = 0;
  TNewRecordMode modeBeforeSuspend_ = TNewRecordMode::Normal;
  bool Detached() const { return suspendHandlers_ || suspendCount_ > 0; }
  int changeCode_ = lcOtherChanged;
  TLogRecordKeys before_;
  struct Preset {
    QDate date;
    QTime time;
    double freq = 0;
    QString mode;
  };
  std::optional<Preset> preset_;
  std::optional<TLogFilterCriteria> filter_;
  QTimer scrollTimer_;
  qint64 lastMoveMs_ = 0;
  QString lastMoveCall_;
  bool moveSettled_ = true;
};
