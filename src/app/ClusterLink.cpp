#include "app/ClusterLink.h"

#include "app/LogContext.h"
#include "cluster/SoundAlert.h"
#include "cluster/SpotStatus.h"
#include "cluster/WebCluster.h"
#include "exchange/HttpGet.h"
#include "qso/BandModeData.h"
#include "radio/TrxData.h"
#include "settings/TvIniFile.h"

#include <QTimer>

#include <cmath>

TClusterLink::TClusterLink(TLogContext& context, TTvIniFile* main, QObject* parent)
    : QObject(parent), context_(context), main_(main), machine_(std::make_unique<TSpotMachine>()) {
  webPath_ = WebClusterPaths().first();
  machine_->Spots().SetStatusFunction(MakeSpotStatus(context_.StatusContext(), context_.BandMode()));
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
                PercentEncode(QString::number(khz, 'f', 1)) + QStringLiteral("&info=") + PercentEncode(info);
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
  return machine_->Spots().FillTable(
      TSpotTable::Cluster, tolerance, ClusterLifeDays(), NowUtc(),
      [this](const QString& call, int status) {
        if (!main_) return;
        const QString file = SoundAlertFile(*main_, call, status);
        if (!file.isEmpty()) emit AlertSound(file);
      },
      [this](double khz) { return filter_.Passes(khz); });
}

std::vector<TSpotRow> TClusterLink::BandMapRows() {
  return machine_->Spots().FillTable(TSpotTable::BandMap, BandMapFreqDelta(), BandMapLifeDays(), NowUtc());
}

void TClusterLink::Tune(double khz) {
  if (TTrxData* trx = context_.Trx()) trx->SetFrequencyScaled(1000, khz);
}

void TClusterLink::TakeSpot(const QString& dxCall, const QString& info, double khz) {
  Tune(khz);
  const double hz = std::round(khz * 1000);
  const quint32 freqHz = hz > 0 && hz < 4294967295.0 ? quint32(hz) : 0;
  emit SpotTaken(dxCall, info, freqHz, context_.BandMode().PlanModeOfFreq(khz / 1000));
}
