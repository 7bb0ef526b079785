// The main window's part of the DX cluster: the link made with the log context, the
// cluster and band map windows opened through the window toggle, and the solar numbers of
// WWV lines in the caption.
#include "app/ClusterLink.h"
#include "qso/QsoEntry.h"
#include "app/ui/MainForm.h"
#include "app/ui/ToolForm.h"
#include "cluster/ui/AlertPlayer.h"
#include "cluster/ui/BandMapPanel.h"
#include "cluster/ui/ClusterView.h"
#include "qso/BandModeData.h"
#include "qso/StatusLooks.h"
#include "radio/TrxData.h"
#include "settings/TvFont.h"
#include "settings/TvIniFile.h"

#include <QVBoxLayout>

namespace {

TStatusLooks ReadLooks(const TTvIniFile& main) {
  TStatusLooks looks;
  looks.Read(main, TTvFont());
  return looks;
}

// The cluster window: the view of the link's machine.
class TClusterForm : public TToolForm {
 public:
  TClusterForm(TClusterLink& link, TTvIniFile* view, QWidget* owner) : TToolForm(QStringLiteral("Cluster"), view, owner) {
    TClusterViewHooks hooks;
    hooks.rows = [&link] { return link.ClusterRows(link.ClusterFreqDelta()); };
    hooks.take = [&link](const TClusterData& d) { link.TakeSpot(d.dxCall, d.info, d.freq); };
    hooks.setFilter = [&link](int tag) { link.Filter().tag = tag; };
    hooks.macro = [&link](int n) {
      const TTvIniFile* ini = link.MainSettings();
      if (!ini) return std::pair<QString, QString>();
      const QString key = QString::number(n);
      return std::make_pair(ini->ReadString(QStringLiteral("TelnetMacros"), QStringLiteral("Caption") + key, QString()),
                            ini->ReadString(QStringLiteral("TelnetMacros"), QStringLiteral("Macro") + key, QString()));
    };
    auto* cluster = new TClusterView(link.Machine(), hooks, this);
    if (link.MainSettings()) cluster->SetLooks(ReadLooks(*link.MainSettings()));
    cluster->RefreshSpots();
    connect(cluster, &TClusterView::CaptionChanged, this, &QWidget::setWindowTitle);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cluster);
    setWindowTitle(QStringLiteral("Cluster (filter off)"));
    resize(640, 420);
  }
};

// The band map window: the panel over the link's spots, following the radio.
class TBandMapForm : public TToolForm {
 public:
  TBandMapForm(TClusterLink& link, TTvIniFile* view, QWidget* owner)
      : TToolForm(QStringLiteral("BandMap"), view, owner), link_(link) {
    TBandMapHooks hooks;
    hooks.rows = [&link] { return link.BandMapRows(); };
    hooks.radioKhz = [&link] {
      TTrxData* trx = link.Context().Trx();
      return trx ? trx->Frequency() / 1000.0 : 14000.0;
    };
    hooks.tune = [&link](double khz) { link.Tune(khz); };
    hooks.take = [&link](const TSpotRow& r) { link.TakeSpot(r.DXCall, r.Info, r.Freq); };
    const TBandMapButtons buttons = link.MainSettings() ? ReadBandMapButtons(*link.MainSettings()) : DefaultBandMapButtons();
    panel_ = new TBandMapPanel(hooks, buttons, link.Context().BandMode().Bands(), this);
    if (link.MainSettings()) {
      panel_->SetLooks(ReadLooks(*link.MainSettings()));
      panel_->SetDivision(link.MainSettings()->ReadInteger(QStringLiteral("BandMapSetup"), QStringLiteral("PositionLineDivision"), 60));
    }
    connect(panel_, &TBandMapPanel::CaptionChanged, this, &QWidget::setWindowTitle);
    connect(&link.Machine(), &TSpotMachine::SpotsChanged, panel_, &TBandMapPanel::RefreshSpots);
    if (TTrxData* trx = link.Context().Trx()) connect(trx, &TTrxData::OnChange, panel_, &TBandMapPanel::FollowRadio);
    panel_->RefreshSpots();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel_);
    resize(300, 640);
  }
  // The buttons' values go back to the settings while the panel still exists.
  ~TBandMapForm() override {
    if (link_.MainSettings()) WriteBandMapButtons(*link_.MainSettings(), panel_->Buttons());
  }

 private:
  TClusterLink& link_;
  TBandMapPanel* panel_ = nullptr;
};

}  // namespace

void TMainForm::CreateClusterLink() {
  cluster_ = std::make_unique<TClusterLink>(*context_, mainIni_.get());
  connect(cluster_.get(), &TClusterLink::Message, this, [this](const QString& text) {
    if (messages_) messages_->AddMessage(text, false);
  });
  // Alert sounds: one at a time on the device of [SpotMachine] DeviceID; a file or device
  // problem reaches the messages window once.
  auto* player = new TAlertPlayer(this);
  player->setObjectName(QStringLiteral("AlertPlayer"));
  connect(cluster_.get(), &TClusterLink::AlertSound, player, [this, player](const QString& file) {
    if (mainIni_) player->SetDeviceIndex(mainIni_->ReadInteger(QStringLiteral("SpotMachine"), QStringLiteral("DeviceID"), 0));
    player->Play(file);
  });
  connect(player, &TAlertPlayer::Problem, this, [this](const QString& text) {
    if (messages_) messages_->AddMessage(text, false);
  });
  // A spot taken from the cluster or band map fills the QSO entry; the link has tuned the
  // radio already.
  connect(cluster_.get(), &TClusterLink::SpotTaken, this,
          [this](const QString& call, const QString& info, quint32 freqHz, const QString&) {
            context_->Entry().TakeSpot(call, info, false, freqHz / 1000.0);
          });
  // WWV numbers reach the caption through the context, which also puts them into new contacts.
  connect(context_.get(), &TLogContext::SolarIndicesChanged, this, [this](int sfi, int a, int k) {
    if (sfi < 0 || a < 0 || k < 0) return;
    setWindowTitle(QStringLiteral("Tovak (SFI=%1 A=%2 K=%3)").arg(sfi).arg(a).arg(k));
  });
}

void TMainForm::RegisterClusterToolForms() {
  RegisterToolForm(QStringLiteral("Cluster"), [this](TTvIniFile* view, QWidget* owner) -> TToolForm* {
    return cluster_ ? new TClusterForm(*cluster_, view, owner) : nullptr;
  });
  RegisterToolForm(QStringLiteral("BandMap"), [this](TTvIniFile* view, QWidget* owner) -> TToolForm* {
    return cluster_ ? new TBandMapForm(*cluster_, view, owner) : nullptr;
  });
}
