/*
 * Owns the modules around a log and joins them through callbacks. The constructor gives the QSO
 * entry its status, home, rotor and IOTA lookups. Create reads the view orders, opens the band and
 * mode plan, sets the data module's hooks, reads the settings and selects the current station
 * profile. CreateTrx and CreateCwLink add the radio state and the CW link later. FreeTrx and the
 * destructor take them down CW link first, and Release clears the hooks. Every change of profile
 * or settings recomputes the home position and signals it.
 */
#include "app/LogContext.h"

#include "keying/CwLink.h"

#include "callsign/FndCall.h"
#include "common/DataFolder.h"
#include "log/DataMod.h"
#include "qso/BandModeData.h"
#include "qso/LogRecalc.h"
#include "qso/QsoEntry.h"
#include "radio/TrxData.h"
#include "radio/Rotor.h"
#include "settings/StationProfile.h"
#include "settings/TvIniFile.h"

#include <QFileInfo>

#include <cmath>

namespace {
// The section name shared by ReadSettings and CreateForTools.
const QString kMainSetup = QStringLiteral("MainSetup");
}  // namespace

TLogContext::TLogContext(QObject* parent)
    : QObject(parent),
      bandMode_(std::make_unique<TBandModeDataModule>()),
      dataMod_(std::make_unique<TDataMod>()),
      rotor_(std::make_unique<TRotor>()) {
  connect(dataMod_.get(), &TDataMod::SaveFailed, this, &TLogContext::SaveFailed);
  // The entry gets callbacks, not values: StatusContext() and home_ are read at each call, so
  // later profile or home changes reach it without rewiring.
  entry_ = std::make_unique<TQsoEntry>(
      *dataMod_, *bandMode_, [this] { return StatusContext(); }, [this] { return home_; });
  TEntryHooks& hooks = entry_->Hooks;
  hooks.rotorConnected = [this] { return rotor_->RotorConnected(); };
  // The azimuth is rounded to a whole degree, half away from zero: 123.5 turns the rotor to 124,
  // 123.4 to 123.
  hooks.turnRotor = [this](double azimuth) { rotor_->TurnRotor(static_cast<int>(std::lround(azimuth))); };
  hooks.iotaDescription = [this](const QString& reference) { return bandMode_->IotaDescription(reference); };
}

TLogContext::~TLogContext() {
  // FreeTrx empties the entry's radio callbacks before freeing the state they point to; Release
  // then leaves the data module with empty hooks.
  FreeTrx();
  Release();
}

TTrxData& TLogContext::CreateTrx(TTvIniFile* main, TTvIniFile* view) {
  trx_ = std::make_unique<TTrxData>(main, view, bandMode_.get());
  TTrxData* trx = trx_.get();
  TEntryRadio& radio = entry_->Radio;
  // The lambdas capture the raw transceiver pointer, not this, so they are valid only while trx_
  // holds that object.
  radio.frequency = [trx] { return trx->Frequency(); };
  radio.modeName = [trx] { return trx->ModeNameForLog(); };
  radio.split = [trx] { return trx->Split(); };
  radio.txFrequency = [trx] { return trx->TxFreq(); };
  radio.transmitting = [trx] { return trx->Tx(); };
  radio.setFrequency = [trx](std::int64_t hz) { return trx->SetFrequency(hz); };
  radio.setMode = [trx](const QString& mode) { trx->SetModeName(mode); };
  connect(trx, &TTrxData::OnChange, entry_.get(), &TQsoEntry::RadioChanged);
  return *trx_;
}

void TLogContext::FreeTrx() {
  FreeCwLink();
  // The callbacks are emptied before the reset, so the entry cannot call into a freed transceiver
  // state.
  if (entry_) entry_->Radio = TEntryRadio{};
  trx_.reset();
}

bool TLogContext::Create(const TLogContextSettings& settings) {
  settings_ = settings;
  TLogSettings& s = dataMod_->Settings;
  // Without a view file the log and check orders keep the data module's defaults.
  if (const TTvIniFile* view = settings_.view) {
    const QString section = QStringLiteral("DataMod");
    s.logOrder = view->ReadString(section, QStringLiteral("LogTable"), s.logOrder);
    s.logAscending = view->ReadBool(section, QStringLiteral("LogTable_Order"), true);
    s.checkOrder = view->ReadString(section, QStringLiteral("CheckTable"), s.checkOrder);
    s.checkAscending = view->ReadBool(section, QStringLiteral("CheckTable_Order"), true);
  }
  // A plan that fails to open is only reported: hooks, settings and profile are still set up
  // below.
  const bool planOpen = settings_.readOnlyPlan ? bandMode_->OpenForReading() : bandMode_->Open();
  WireHooks();
  ReadSettings();
  // Selecting the stored profile again fills the data module's profile values and recomputes the
  // home position.
  SelectStationProfile(CurrentStationProfile());
  return planOpen;
}

bool TLogContext::CreateForTools(QString* error) {
  // Nothing here is written back: the files belong to the logging program.
  const QString mainPath = DataPath(QStringLiteral("tovak.ini"));
  // An empty file name is passed when the file is absent, so every read gives its default.
  ownMain_ = std::make_unique<TTvIniFile>(QFileInfo::exists(mainPath) ? mainPath : QString(), false);
  QString profilePath = DataPath(QStringLiteral("profile.ini"));
  // [MainSetup] ProfilesIniFile can point the profiles elsewhere; the data folder's profile.ini is
  // the default.
  profilePath = NormalizeStoredPath(ownMain_->ReadString(kMainSetup, QStringLiteral("ProfilesIniFile"), profilePath));
  ownProfiles_ = std::make_unique<TTvIniFile>(QFileInfo::exists(profilePath) ? profilePath : QString(), false);
  TLogContextSettings settings;
  settings.main = ownMain_.get();
  settings.profiles = ownProfiles_.get();
  settings.readOnlyPlan = true;
  // Both the country list and Create run even when one fails, so the context is always built; when
  // both fail, the country error is the one reported.
  const bool countries = LoadCountryList(CountryListPath());
  const bool plan = Create(settings);
  if (!countries) {
    if (error) *error = QStringLiteral("Can not find country.dat!");
    return false;
  }
  if (!plan) {
    if (error) *error = QStringLiteral("The band and mode tables are missing");
    return false;
  }
  return true;
}

// The environment holds pointers into this context and is valid only while the context lives.
TImportEnvironment TLogContext::ImportEnvironment() {
  TImportEnvironment env;
  env.dataMod = &DataMod();
  env.plan = &BandMode();
  env.countries = Countries();
  env.statistics = &Statistics();
  return env;
}

std::shared_ptr<const TCountryList> TLogContext::Countries() const { return CurrentCountryList(); }

void TLogContext::WireHooks() {
  TLogHooks& hooks = dataMod_->Hooks;
  // The country fields follow the call as it is typed; the distance is stored at each post.
  hooks.callChanged = [](TTarnDataset& log) { FillLogRecordFromCall(log, *CurrentCountryList()); };
  hooks.distanceKm = [this](TTarnDataset& log) { return LogRecordDistance(log, *CurrentCountryList(), home_); };
  // The band and mode plan completes every contact's band and reports, and keeps the calls
  // cache.
  hooks.applyBandRules = [this](TTarnDataset& log) { bandMode_->ApplyBeforePost(log); };
  hooks.defaultReport = [this](const QString& mode) { return bandMode_->DefaultReport(mode); };
  hooks.callsTableChanged = [this](TTarnDataset& calls) { bandMode_->RebuildCallsCache(calls); };
  // The worked/confirmed statistics follow every post and delete, and travel in the log file.
  hooks.statisticsUpdate = [this](int code, const TLogRecordKeys& before, TTarnDataset& log) {
    // The change code and the record's keys before the change let the statistics undo the old
    // entry and count the new one.
    wkdStat_.ApplyChange(code, before, log, dataMod_->CountrySearchTable, qslRules_);
    emit RecordStatisticsChanged(log.FieldByName(QStringLiteral("Country"))->AsString());
  };
  hooks.statisticsImage = [this] { return wkdStat_.SaveToStream(); };
  hooks.loadStatistics = [this](const QByteArray& image) { return wkdStat_.LoadFromStream(image); };
  hooks.rebuildStatistics = [this] { RebuildStatistics(); };
  hooks.currentCallSettled = [this](const QString& call) { emit CurrentCallSettled(call); };
  hooks.profileFromStatistics = [this](const QString& profile) { SelectStationProfile(profile); };
}

void TLogContext::Release() {
  if (dataMod_) dataMod_->Hooks = TLogHooks{};
}

void TLogContext::ReadQslRules() {
  qslRules_ = TQslRules{};
  const TTvIniFile* main = settings_.main;
  if (!main) return;
  const QString s = QStringLiteral("QSLStatus");
  qslRules_.paperR = main->ReadBool(s, QStringLiteral("PaperQSLR"), true);
  qslRules_.lotwR = main->ReadBool(s, QStringLiteral("LoTWQSLR"), false);
  qslRules_.eqslR = main->ReadBool(s, QStringLiteral("eQSLR"), false);
  qslRules_.paperS = main->ReadBool(s, QStringLiteral("PaperQSLS"), true);
  qslRules_.lotwS = main->ReadBool(s, QStringLiteral("LoTWQSLS"), false);
  qslRules_.eqslS = main->ReadBool(s, QStringLiteral("eQSLS"), false);
}

void TLogContext::ReadSettings() {
  ReadQslRules();
  TLogSettings& s = dataMod_->Settings;
  if (const TTvIniFile* main = settings_.main) {
    s.operatorCall = main->ReadString(kMainSetup, QStringLiteral("Operator"), QString());
    s.freqMultiplier = main->ReadInteger(kMainSetup, QStringLiteral("FreqFormatMult"), 1);
    bandMode_->ReadSettings(*main);
    ReadEntryMainOptions(*main, &entry_->Options);
  }
  UpdateHomePosition();
}

void TLogContext::UpdateHomePosition() {
  // Without a main settings file, an empty one gives ComputeHomePosition its defaults.
  static const TTvIniFile kNoSettings;
  const QString profile = StationProfileName();
  home_ = ComputeHomePosition(settings_.main ? *settings_.main : kNoSettings, settings_.profiles, profile);
  emit HomePositionChanged();
}

void TLogContext::SetHomePosition(const THomePosition& home) {
  home_ = home;
  emit HomePositionChanged();
}

void TLogContext::SelectStationProfile(const QString& name) {
  SetCurrentStationProfile(name);
  TLogSettings& s = dataMod_->Settings;
  s.profileName = name;
  // An empty name or no profiles file gives an empty profile, so new contacts carry no profile
  // values.
  s.profile = name.isEmpty() || !settings_.profiles ? TStationProfile{} : ReadStationProfile(*settings_.profiles, name);
  UpdateHomePosition();
  emit StationProfileChanged(name);
}

QString TLogContext::StationProfileName() const { return dataMod_->Settings.profileName; }

void TLogContext::SetSolarIndices(int sfi, int aIndex, int kIndex) {
  TLogSettings& s = dataMod_->Settings;
  s.sfi = sfi;
  s.aIndex = aIndex;
  s.kIndex = kIndex;
  emit SolarIndicesChanged(sfi, aIndex, kIndex);
}

void TLogContext::RebuildStatistics() {
  emit StatisticsRebuildStarted();
  wkdStat_.Rebuild(dataMod_->LogTable, qslRules_, [this](double percent) { emit StatisticsRebuildProgress(percent); });
  // The statistics record the log keeps is out of date now: close writes a new one.
  dataMod_->MarkLogChanged();
  emit StatisticsRebuildFinished();
}

TStatusContext TLogContext::StatusContext() const {
  TStatusContext ctx;
  ctx.stat = &wkdStat_;
  // A call that fails IsPlausibleCall or matches no country gives an empty prefix; the lookup is
  // made on the upper-cased call.
  ctx.mainPrefix = [](const QString& call) {
    if (!IsPlausibleCall(call)) return QString();
    const TCountryData c = CurrentCountryList()->FindCountry(call.toUpper());
    return c.IsFound() ? c.MainPrefix : QString();
  };
  const TBandModeDataModule* plan = bandMode_.get();
  // Band names are matched without regard to case, so "20m" and "20M" are both known.
  ctx.bandKnown = [plan](const QString& band) { return plan->BandNames().contains(band, Qt::CaseInsensitive); };
  ctx.modeKnown = [plan](const QString& mode) { return plan->IsMode(mode); };
  return ctx;
}

TCwLink& TLogContext::CreateCwLink(TTvIniFile* main, TTvIniFile* keyer) {
  // The link borrows the transceiver state and the QSO entry as raw pointers; before CreateTrx the
  // transceiver pointer is null.
  cw_ = std::make_unique<TCwLink>(main, keyer, trx_.get(), entry_.get());
  return *cw_;
}

void TLogContext::FreeCwLink() { cw_.reset(); }
