#include "app/ClusterLink.h"

#include "app/LogContext.h"
#include "app/DebugLog.h"
#include "callsign/CountryList.h"
#include "cluster/SoundAlert.h"
#include "cluster/SpotHint.h"
#include "cluster/SpotSend.h"
#include "cluster/SpotStatus.h"
#include "cluster/WebCluster.h"
#include "exchange/HttpGet.h"
#include "log/DataMod.h"
#include "qso/BandModeData.h"
#include "qso/IotaReference.h"
#include "radio/TrxData.h"
#include "settings/TvIniFile.h"

#include <QTimer>

#include <algorithm>

#include <cmath>

TClusterLink::TClusterLink(TLogContext& context, TTvIniFile* main, QObject* parent)
    : QObject(parent), context_(context), main_(main), machine_(std::make_unique<TSpotMachine>()) {
  webPath_ = WebClusterPaths().first();
  machine_->Spots().SetStatusFunction(MakeSpotStatus(context_.StatusContext(), context_.BandMode()));
  machine_->Spots().SetDebugLog([](const QString& line) { DebugLog(line); }, [] { return DebugLogIsOpen(); });
  // Every change of the statistics recomputes the spots' status (store, then statistics).
  connect(&context_, &TLogContext::RecordStatisticsChanged, this, [this] { machine_->Spots().RefreshStatus(); });
  connect(&context_, &TLogContext::StatisticsRebuildFinished, this, [this] { machine_->Spots().RefreshStatus(); });
  connect(machine_.get(), &TSpotMachine::SolarNumbersChanged, this,
          [this](int sfi, int a, int k) { context_.SetSolarIndices(sfi, a, k); });
  connect(machine_.get(), &TSpotMachine::TalkToOperator, this, [this] {
    if (!main_) return;
    const QString file = SoundAlertFile(*main_, QString(), kTalkAlertCode);
    if (!file.isEmpty()) emit AlertSound(file);
  });
  connect(machine_.get(), &TSpotMachine::Message, this, &TClusterLink::Message);
  webTimer_ = new QTimer(this);
  connect(webTimer_, &QTimer::timeout, this, &TClusterLink::FetchWeb);
  ReadSettings();
}

TClusterLink::~TClusterLink() = default;

void TClusterLink::ReadSettings() {
  if (main_) {
    machine_->SetSettings(ReadSpotMachineSettings(*main_));
    ReadBandFilter(*main_, context_.BandMode(), &filter_);
  }
  machine_->SetServers(ReadTelnetServers(TelnetServersPath()));
  SetScript(ReadTelnetScript(TelnetScriptPath()));
}

void TClusterLink::SetScript(std::vector<TScriptLine> script) {
  script_ = std::move(script);
  machine_->SetScript(script_);
}

bool TClusterLink::SaveScript(QString* error) { return WriteTelnetScript(TelnetScriptPath(), script_, error); }

QString TClusterLink::WebUrl() const {
  QString host = main_ ? main_->ReadString(QStringLiteral("WebCluster"), QStringLiteral("Host"), QString()) : QString();
  while (host.endsWith(QLatin1Char('/'))) host.chop(1);
  return host + webPath_;
}

void TClusterLink::FetchWeb() {
  THttpRequest request;
  request.url = WebUrl();
  HttpGet(request, this, [this](const THttpResult& r) { OnWebResult(r.ok, r.body); });
}

void TClusterLink::OnWebResult(bool ok, const QByteArray& body) {
  if (!ok) {
    emit Message(QStringLiteral("Error connect Kestrune cluster!"));
    return;
  }
  const TWebClusterPage page = ParseWebClusterPage(QString::fromUtf8(body));
  for (const QString& line : page.unparsable) emit Message(QStringLiteral("WWW cluster error!: Can not parse: ") + line);
  machine_->AddSpots(page.spots);
}

void TClusterLink::SetWebPolling(bool on, int minutes) {
  if (!on) {
    webTimer_->stop();
    return;
  }
  webTimer_->start(std::clamp(minutes, 1, 60) * 60000);
}

bool TClusterLink::WebPolling() const { return webTimer_->isActive(); }

void TClusterLink::PostWebSpot(const QString& dxCall, double khz, const QString& info) {
  QString host = main_ ? main_->ReadString(QStringLiteral("WebCluster"), QStringLiteral("Host"), QString()) : QString();
  while (host.endsWith(QLatin1Char('/'))) host.chop(1);
  const QString own = machine_->Settings().call;
  THttpRequest request;
  request.url = host + QStringLiteral("/SendSpot.aspx?callSign=") + PercentEncode(own) +
                QStringLiteral("&dxCallSign=") + PercentEncode(dxCall) + QStringLiteral("&frequency=") +
                PercentEncode(SpotFreqText(khz)) + QStringLiteral("&info=") + PercentEncode(info);
  HttpGet(request, this, [this](const THttpResult& r) {
    if (!r.ok) emit Message(QStringLiteral("Can not post!"));
  });
}

namespace {
double LifeDays(const TTvIniFile* ini, const char* section) {
  if (!ini) return SpotLifeDays(2, 0);
  return SpotLifeDays(ini->ReadInteger(QString::fromLatin1(section), QStringLiteral("Hour"), 2),
                      ini->ReadInteger(QString::fromLatin1(section), QStringLiteral("Min"), 0));
}
}  // namespace

double TClusterLink::ClusterLifeDays() const { return LifeDays(main_, "ClusterTimeLifeSpotsSetup"); }
double TClusterLink::BandMapLifeDays() const { return LifeDays(main_, "BandMapTimeLifeSpotsSetup"); }
double TClusterLink::ClusterFreqDelta() const {
  return main_ ? main_->ReadFloat(QStringLiteral("ClusterSetup"), QStringLiteral("FreqDelta"), 0) : 0;
}
double TClusterLink::BandMapFreqDelta() const {
  return main_ ? main_->ReadFloat(QStringLiteral("BandMapSetup"), QStringLiteral("FreqDelta"), 0) : 0;
}

std::vector<TSpotRow> TClusterLink::ClusterRows(double tolerance) {
  std::vector<TSpotRow> rows = machine_->Spots().FillTable(
      TSpotTable::Cluster, tolerance, ClusterLifeDays(), NowUtc(),
      [this](const QString& call, int status) {
        if (!main_) return;
        const QString file = SoundAlertFile(*main_, call, status);
        if (!file.isEmpty()) emit AlertSound(file);
      },
      [this](double khz) { return filter_.Passes(khz); });
  // With the filter on the table lists only the rows it accepts.
  if (filter_.On())
    rows.erase(std::remove_if(rows.begin(), rows.end(), [this](const TSpotRow& r) { return !filter_.Passes(r.Freq); }),
               rows.end());
  return rows;
}

std::vector<TSpotRow> TClusterLink::BandMapRows() {
  return machine_->Spots().FillTable(TSpotTable::BandMap, BandMapFreqDelta(), BandMapLifeDays(), NowUtc());
}

void TClusterLink::Tune(double khz) {
  if (TTrxData* trx = context_.Trx()) trx->SetFrequencyScaled(1000, khz);
}

void TClusterLink::TakeSpot(const QString& dxCall, const QString& info, double khz) {
  if (contestSpot) {
    contestSpot(dxCall, khz);
    return;
  }
  Tune(khz);
  const double hz = std::round(khz * 1000);
  const quint32 freqHz = hz > 0 && hz < 4294967295.0 ? quint32(hz) : 0;
  emit SpotTaken(dxCall, info, freqHz, context_.BandMode().PlanModeOfFreq(khz / 1000));
}

QString TClusterLink::SpotHint(const TClusterData& spot, const QString& text) const {
  TSpotHintInput in;
  in.spot = spot;
  const std::shared_ptr<const TCountryList> countries = context_.Countries();
  in.country = countries ? countries->FindCountry(spot.dxCall) : TCountryData::NotInLibrary();
  in.home = context_.HomePosition();
  in.text = text;
  // There is no LoTW user list in the data folder yet, so no call is marked as one.
  return SpotHintText(in);
}

QString TClusterLink::IotaHint(const QString& info) const {
  const QString reference = FindIotaReference(info);
  if (reference.isEmpty()) return {};
  return reference + QLatin1Char(':') + context_.BandMode().IotaDescription(reference);
}

void TClusterLink::SendTelnetSpot(const QString& dxCall, double khz, const QString& info) {
  machine_->SendLine(TelnetSpotCommand(dxCall, khz, info));
}

std::vector<TMapSpot> TClusterLink::MapSpots() {
  std::vector<TMapSpot> out;
  const std::shared_ptr<const TCountryList> countries = context_.Countries();
  if (!countries) return out;
  for (const TSpotRow& r : machine_->Spots().FillTable(TSpotTable::BandMap, 0, ClusterLifeDays(), NowUtc())) {
    const TCountryData dx = countries->FindCountry(r.DXCall);
    const TCountryData from = countries->FindCountry(r.SpoterCall);
    if (!dx.IsFound()) continue;
    TMapSpot m{r.DXCall, r.SpoterCall, dx.Latitude, dx.Longitude, 0, 0, r.Freq, r.IsNewCountry};
    if (from.IsFound()) {
      m.spotterLatitude = from.Latitude;
      m.spotterLongitude = from.Longitude;
    }
    out.push_back(m);
  }
  return out;
}

bool TClusterLink::ShowSpotsOnMaps() {
  if (!showSpotsOnMaps) return false;
  showSpotsOnMaps(MapSpots());
  return true;
}

bool TClusterLink::CopyToLogRow(const QString& field, const QString& text, QString* error) {
  if (field != QLatin1String("Via") && field != QLatin1String("Name") && field != QLatin1String("QTH")) return false;
  TTarnTable& log = context_.DataMod().LogTable;
  if (!log.Active() || log.IsEmpty()) return false;
  try {
    if (log.State() != TDataSetState::Edit && log.State() != TDataSetState::Insert) log.Edit();
    log.FieldByName(field)->SetAsString(text.simplified());
    log.Post();
  } catch (const std::exception& e) {
    if (error) *error = QString::fromUtf8(e.what());
    log.Cancel();
    return false;
  } catch (...) {
    log.Cancel();
    return false;
  }
  return true;
}

bool TClusterLink::LogRowSpot(QString* call, double* khz) const {
  TTarnTable& log = context_.DataMod().LogTable;
  if (!log.Active() || log.IsEmpty()) return false;
  *call = log.FieldByName(QStringLiteral("Call"))->AsString();
  *khz = log.FieldByName(QStringLiteral("Freq"))->AsFloat() * 1000;  // the log keeps MHz
  return true;
}
