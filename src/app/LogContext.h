#pragma once
// The log context: everything a log needs around it, created once and wired once, for the
// logging program, tovak-cli, the tests and the benchmarks alike. It owns the data module,
// the band and mode plan, the worked/confirmed statistics with their QSL rules, the home
// position, the current station profile and the last solar indices, and sets the data
// module's hooks so that every post completes its record the same way wherever it comes
// from: country fields from the call, band rules and default reports from the plan, the
// distance from home, the profile's and the indices' values, the statistics update.
//
// Windows follow the log through the signals below (any number of listeners); the context
// itself knows no window.
#include "exchange/LogImport.h"
#include "qso/HomePosition.h"
#include "qso/WkdStat.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class TBandModeDataModule;
class TCwLink;
class TQsoEntry;
class TCountryList;
class TDataMod;
class TTrxData;
class TRotor;
class TTvIniFile;

// The settings files the context reads; none is owned, a missing one gives the defaults.
struct TLogContextSettings {
  const TTvIniFile* main = nullptr;      // [MainSetup], [QSLStatus], [BandFormat]
  const TTvIniFile* view = nullptr;      // [DataMod] orders of the log and its check view
  const TTvIniFile* profiles = nullptr;  // the station profiles
  // The band and mode plan: opened in the data folder, seeded and kept there (the logging
  // program), or read from where it is without writing anything (tovak-cli).
  bool readOnlyPlan = false;
};

class TLogContext : public QObject {
  Q_OBJECT

 public:
  explicit TLogContext(QObject* parent = nullptr);
  ~TLogContext() override;

  // Creates the modules from the settings and wires the log's hooks. The country list is
  // the program's current one (loaded by the caller). False when the band and mode plan
  // could not be opened; the context is usable all the same, with the tables it has.
  bool Create(const TLogContextSettings& settings);
  // For tovak-cli: the settings files and the country list of the data folder (else the
  // program folder), read without writing anything, and a read-only plan. False with
  // *error when the country list or the band and mode plan is missing.
  bool CreateForTools(QString* error);

  TDataMod& DataMod() const { return *dataMod_; }
  TBandModeDataModule& BandMode() const { return *bandMode_; }
  TWkdStat& Statistics() { return wkdStat_; }
  const TWkdStat& Statistics() const { return wkdStat_; }
  const TQslRules& QslRules() const { return qslRules_; }
  const std::optional<THomePosition>& HomePosition() const { return home_; }
  // The antenna rotor; the program connects it after the first show and disconnects it at
  // close, the QSO entry and contest windows turn it.
  TRotor& Rotor() const { return *rotor_; }
  // The QSO entry's rules: its fields, displays, SaveQSO and TakeSpot (the cluster and the
  // band map hand their spots to Entry().TakeSpot). It follows the transceiver state while
  // one exists and turns the rotor.
  TQsoEntry& Entry() const { return *entry_; }
  // The country list in use (the program's current one; never null).
  std::shared_ptr<const TCountryList> Countries() const;
  // What an import into this context's log needs (the ADIF settings left at their defaults).
  TImportEnvironment ImportEnvironment();

  // Re-reads what General setup may have changed: the QSL rules (they count for the
  // statistics after the next rebuild), the operator, the frequency format, the band
  // format and the home position.
  void ReadSettings();
  // Recomputes the home position from the settings and the current station profile.
  void UpdateHomePosition();
  // Replaces the home position and locator for the rest of the session (a GPS fix); the
  // settings keep theirs.
  void SetHomePosition(const THomePosition& home);

  // Makes `name` the current station profile (empty: none): its values go into every new
  // contact and its locator gives the home position.
  void SelectStationProfile(const QString& name);
  QString StationProfileName() const;

  // The last solar indices fetched (-1: unknown); new contacts carry them.
  void SetSolarIndices(int sfi, int aIndex, int kIndex);

  // The statistics counted again from the whole log; progress goes to the signals.
  void RebuildStatistics();
  // The worked/confirmed status of a call on a band and mode, as the logger shows it.
  TStatusContext StatusContext() const;

  // Unhooks the data module before the modules it calls go (the owner's shut-down).
  void Release();

  // The transceiver state over the band and mode plan: created by the logging program (CAT
  // starts for the configured type), null otherwise. `main` keeps the CAT settings and gets
  // the saved frequency and mode when the state goes (with the context, or FreeTrx).
  TTrxData& CreateTrx(TTvIniFile* main, TTvIniFile* view);
  TTrxData* Trx() const { return trx_.get(); }
  // Frees the CW link first: it may key through the CAT engine's port.
  void FreeTrx();

  // The CW link over the transceiver state (created after it; null before): the keyer the
  // CW/PTT settings choose, the CW window's engine and the transmit calls of the other
  // windows. `main` holds the CW/PTT settings, `keyer` the CW window's values and macros.
  TCwLink& CreateCwLink(TTvIniFile* main, TTvIniFile* keyer);
  TCwLink* CwLink() const { return cw_.get(); }
  void FreeCwLink();

 signals:
  void StatisticsRebuildStarted();
  void StatisticsRebuildProgress(double percent);
  void StatisticsRebuildFinished();
  // A post or delete updated the statistics; `country` is the record's country.
  void RecordStatisticsChanged(const QString& country);
  // The current record stayed put for half a second: the call of the record moved to.
  void CurrentCallSettled(const QString& call);
  void StationProfileChanged(const QString& name);
  void SolarIndicesChanged(int sfi, int aIndex, int kIndex);
  // The home position was recomputed or replaced.
  void HomePositionChanged();
  // A background save failed (for the messages window).
  void SaveFailed(const QString& path, const QString& message);

 private:
  void WireHooks();
  void ReadQslRules();

  TLogContextSettings settings_;
  // Settings files of CreateForTools, owned then.
  std::unique_ptr<TTvIniFile> ownMain_, ownProfiles_;
  // Declared before the data module, so they outlive the hooks it calls.
  std::unique_ptr<TBandModeDataModule> bandMode_;
  TWkdStat wkdStat_;
  TQslRules qslRules_;
  std::unique_ptr<TDataMod> dataMod_;
  std::optional<THomePosition> home_;
  std::unique_ptr<TRotor> rotor_;
  std::unique_ptr<TQsoEntry> entry_;
  // Late, so it goes before the plan it reads.
  std::unique_ptr<TTrxData> trx_;
  // Last: it borrows the transceiver state's port and the QSO entry's fields.
  std::unique_ptr<TCwLink> cw_;
};
