// The main window's part of the DX cluster: the link made with the log context, the
// cluster and band map windows opened through the window toggle, and the solar numbers of
// WWV lines in the caption.
#include "app/ClusterLink.h"
#include "qso/QsoEntry.h"
#include "app/ui/MainForm.h"
#include "app/ui/ToolForm.h"
#include "cluster/ui/AlertPlayer.h"
#include "cluster/ui/BandFilterForm.h"
#include "cluster/ui/BandMapPanel.h"
#include "cluster/ui/ClusterView.h"
#include "cluster/ui/SendSpotDialog.h"
#include "cluster/ui/SpotMachinePanel.h"
#include "cluster/ui/TelnetAddressForm.h"
#include "cluster/ui/TelnetScriptForm.h"
#include "cluster/ui/TvMemo.h"
#include "cluster/SpotFilter.h"
#include "keying/CwMacros.h"
#include "keying/ui/FKeySetupForm.h"
#include "common/DataFolder.h"
#include "common/DateTime.h"
#include "app/ui/MessagesForm.h"
#include "qso/BandModeData.h"
#include "qso/StatusLooks.h"
#include "radio/TrxData.h"
#include "settings/TvFont.h"
#include "settings/ui/GridLayout.h"
#include "settings/ui/QtValues.h"
#include "settings/TvIniFile.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

TStatusLooks ReadLooks(const TTvIniFile& main) {
  TStatusLooks looks;
  looks.Read(main, TTvFont());
  return looks;
}

// The cluster window: the view of the link's machine, its menu ticks kept in the view
// settings ([ClusterForm]).
class TClusterForm : public TToolForm {
 public:
  TClusterForm(TClusterLink& link, TTvIniFile* view, QWidget* owner, TMainForm* main)
      : TToolForm(QStringLiteral("Cluster"), view, owner), link_(link) {
    // Closing the window frees it; its ticks are written then.
    setAttribute(Qt::WA_DeleteOnClose);
    TClusterViewHooks hooks;
    hooks.rows = [&link] { return link.ClusterRows(link.ClusterFreqDelta()); };
    hooks.take = [&link](const TClusterData& d) { link.TakeSpot(d.dxCall, d.info, d.freq); };
    hooks.setFilter = [&link](int tag) { link.Filter().tag = tag; };
    // The telnet macro buttons live in the function-key store, section TelnetMacros.
    hooks.macro = [&link](int n) {
      const TMacroButton b = TCwMacros(link.MainSettings(), QStringLiteral("TelnetMacros")).Button(n, TMacroLayer::Plain);
      return std::make_pair(b.caption, b.text);
    };
    hooks.editMacro = [this, &link](int n) {
      TCwMacros macros(link.MainSettings(), QStringLiteral("TelnetMacros"));
      TFKeySetupForm dialog(macros, n, this);
      if (dialog.exec() != QDialog::Accepted) return false;
      if (link.MainSettings()) link.MainSettings()->Flush();
      return true;
    };
    hooks.hint = [&link](const TClusterData& d, const QString& text) { return link.SpotHint(d, text); };
    hooks.iotaHint = [&link](const QString& info) { return link.IotaHint(info); };
    hooks.sendSpot = [&link](const TSpotToSend& s, bool web) {
      if (web) link.PostWebSpot(s.dxCall, s.khz, s.info);
      else link.SendTelnetSpot(s.dxCall, s.khz, s.info);
    };
    hooks.radioKhz = [&link] {
      TTrxData* trx = link.Context().Trx();
      return trx ? trx->Frequency() / 1000.0 : 0.0;
    };
    hooks.logRowSpot = [&link] {
      TSpotToSend s;
      link.LogRowSpot(&s.dxCall, &s.khz);
      return s;
    };
    hooks.copyTo = [&link, main](const QString& field, const QString& text) {
      QString error;
      if (!link.CopyToLogRow(field, text, &error) && !error.isEmpty() && main->MessagesWindow())
        main->MessagesWindow()->AddMessage(error, false);
    };
    hooks.showOnMaps = [&link] { link.ShowSpotsOnMaps(); };
    hooks.webNow = [&link] { link.FetchWeb(); };
    hooks.soundSetup = [main](int page) { main->ShowSpotMachine(page); };
    hooks.selectBands = [this, &link] {
      TTvIniFile* ini = link.MainSettings();
      if (!ini) return;
      TBandFilterForm dialog(BandFilterEntries(link.Context().BandMode()), *ini, this);
      if (dialog.exec() != QDialog::Accepted) return;
      dialog.WriteTicks(*ini);
      ReadBandFilter(*ini, link.Context().BandMode(), &link.Filter());
      cluster_->SetFilterTag(1);
    };
    hooks.mainKey = [main](int key, Qt::KeyboardModifiers mods) {
      QKeyEvent forwarded(QEvent::KeyPress, key, mods);
      QApplication::sendEvent(main, &forwarded);
    };
    cluster_ = new TClusterView(link.Machine(), hooks, this);
    if (link.MainSettings()) cluster_->SetLooks(ReadLooks(*link.MainSettings()));
    if (view_) {
      cluster_->doubleClick = view_->ReadBool(kSection, QStringLiteral("DoubleClickMenu_Checked"), false);
      cluster_->SetHighlightCallOnly(view_->ReadBool(kSection, QStringLiteral("HighlightCallMenu_Checked"), false));
      cluster_->autoConnectLocalhost = view_->ReadBool(kSection, QStringLiteral("AutoConnectLocalhostMenu_Checked"), false);
      cluster_->onTop = view_->ReadBool(kSection, QStringLiteral("OntopMenu_Checked"), false);
      setWindowFlag(Qt::WindowStaysOnTopHint, cluster_->onTop);
      cluster_->TelnetMemo()->SetWordWrap(view_->ReadBool(kSection, QStringLiteral("WordWrapMenu_Checked"), true));
      cluster_->AnnounceMemo()->SetWordWrap(view_->ReadBool(kSection, QStringLiteral("WordWrapMenu2_Checked"), true));
      cluster_->MessagesMemo()->SetWordWrap(view_->ReadBool(kSection, QStringLiteral("WordWrapMenu3_Checked"), true));
      cluster_->Pages()->setCurrentIndex(view_->ReadInteger(kSection, QStringLiteral("PageControl_TabIndex"), 0));
      ReadLooksOf(QStringLiteral("TelnetMemo"), cluster_->TelnetMemo());
      ReadLooksOf(QStringLiteral("AnnounceMemo"), cluster_->AnnounceMemo());
      ReadLooksOf(QStringLiteral("MessagesMemo"), cluster_->MessagesMemo());
      ReadLooksOf(QStringLiteral("LocalhostMemo"), cluster_->LocalhostMemo());
      cluster_->TelnetMemo()->AnnounceColor = ReadColor(QStringLiteral("TelnetMemo_AnnounceColor"), cluster_->TelnetMemo()->AnnounceColor);
      cluster_->TelnetMemo()->MessagesColor = ReadColor(QStringLiteral("TelnetMemo_MessagesColor"), cluster_->TelnetMemo()->MessagesColor);
      cluster_->SetGridLook(ReadFont(QStringLiteral("ClusterGrid_Font"), cluster_->Table()->font()),
                            ReadColor(QStringLiteral("ClusterGrid_Color"), cluster_->GridColor()));
      const int tag = view_->ReadInteger(kSection, QStringLiteral("ClusterTable_Tag"), 0);
      if (tag > 0) cluster_->SetFilterTag(tag);
      // The columns as "Setup columns" left them.
      RestoreGridLayout(cluster_->Table(), *view_);
    }
    cluster_->RefreshSpots();
    connect(cluster_, &TClusterView::CaptionChanged, this, &QWidget::setWindowTitle);
    connect(cluster_, &TClusterView::OnTopChanged, this, [this](bool on) {
      setWindowFlag(Qt::WindowStaysOnTopHint, on);
      show();
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cluster_);
    setWindowTitle(cluster_->FilterTag() > 0 ? QStringLiteral("Cluster (filter on)") : QStringLiteral("Cluster (filter off)"));
    resize(640, 420);
  }
  ~TClusterForm() override {
    if (!view_) return;
    SaveGridLayout(cluster_->Table(), *view_);
    view_->WriteBool(kSection, QStringLiteral("DoubleClickMenu_Checked"), cluster_->doubleClick);
    view_->WriteBool(kSection, QStringLiteral("HighlightCallMenu_Checked"), cluster_->HighlightCallOnly());
    view_->WriteBool(kSection, QStringLiteral("AutoConnectLocalhostMenu_Checked"), cluster_->autoConnectLocalhost);
    view_->WriteBool(kSection, QStringLiteral("OntopMenu_Checked"), cluster_->onTop);
    view_->WriteBool(kSection, QStringLiteral("WordWrapMenu_Checked"), cluster_->TelnetMemo()->WordWrap());
    view_->WriteBool(kSection, QStringLiteral("WordWrapMenu2_Checked"), cluster_->AnnounceMemo()->WordWrap());
    view_->WriteBool(kSection, QStringLiteral("WordWrapMenu3_Checked"), cluster_->MessagesMemo()->WordWrap());
    view_->WriteInteger(kSection, QStringLiteral("PageControl_TabIndex"), cluster_->Pages()->currentIndex());
    view_->WriteInteger(kSection, QStringLiteral("ClusterTable_Tag"), cluster_->FilterTag());
    WriteLooksOf(QStringLiteral("TelnetMemo"), cluster_->TelnetMemo());
    WriteLooksOf(QStringLiteral("AnnounceMemo"), cluster_->AnnounceMemo());
    WriteLooksOf(QStringLiteral("MessagesMemo"), cluster_->MessagesMemo());
    WriteLooksOf(QStringLiteral("LocalhostMemo"), cluster_->LocalhostMemo());
    // The WWV colour of the telnet view is not kept.
    view_->WriteString(kSection, QStringLiteral("TelnetMemo_AnnounceColor"), ColorToString(FromQColor(cluster_->TelnetMemo()->AnnounceColor)));
    view_->WriteString(kSection, QStringLiteral("TelnetMemo_MessagesColor"), ColorToString(FromQColor(cluster_->TelnetMemo()->MessagesColor)));
    view_->WriteString(kSection, QStringLiteral("ClusterGrid_Font"), FontToString(FromQFont(cluster_->Table()->font())));
    view_->WriteString(kSection, QStringLiteral("ClusterGrid_Color"), ColorToString(FromQColor(cluster_->GridColor())));
  }
  TClusterView* View() const { return cluster_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (!cluster_->HandleKey(event->key(), event->modifiers())) TToolForm::keyPressEvent(event);
  }

 private:
  QFont ReadFont(const QString& key, const QFont& def) const {
    TTvFont f = FromQFont(def);
    return ApplyFontString(view_->ReadString(kSection, key, QString()), &f) ? ToQFont(f) : def;
  }
  QColor ReadColor(const QString& key, const QColor& def) const {
    TTvColor c;
    const QString text = view_->ReadString(kSection, key, QString());
    if (text.isEmpty() || !StringToColor(text, &c)) return def;
    const QColor q = ToQColor(c);
    return q.isValid() ? q : def;
  }
  void ReadLooksOf(const QString& name, TTvMemo* memo) {
    memo->setFont(ReadFont(name + QStringLiteral("_Font"), memo->font()));
    memo->SetBackground(ReadColor(name + QStringLiteral("_Color"), memo->Background()));
  }
  void WriteLooksOf(const QString& name, TTvMemo* memo) {
    view_->WriteString(kSection, name + QStringLiteral("_Font"), FontToString(FromQFont(memo->font())));
    view_->WriteString(kSection, name + QStringLiteral("_Color"), ColorToString(FromQColor(memo->Background())));
  }

  inline static const QString kSection = QStringLiteral("ClusterForm");
  TClusterLink& link_;
  TClusterView* cluster_ = nullptr;
};

// The separate telnet window: the node's text and a line to type commands into. It has no
// title bar; the left mouse button anywhere on it moves it. While a command is being typed
// the text does not move under it.
class TTelnetForm : public TToolForm {
 public:
  TTelnetForm(TClusterLink& link, TTvIniFile* view, QWidget* owner, TMainForm* main)
      : TToolForm(QStringLiteral("Telnet"), view, owner), link_(link) {
    setWindowFlag(Qt::FramelessWindowHint, true);
    memo_ = new TTvMemo;
    memo_->setObjectName(QStringLiteral("TelnetMemo"));
    memo_->IsTelnetMemo = true;
    memo_->installEventFilter(this);
    memo_->viewport()->installEventFilter(this);
    // With a cluster window open its "Use double click for insert spots" tick decides;
    // without one both a click and a double click take the spot.
    auto take = [this, main](const QString& line, bool doubleClick) {
      if (TToolForm* cluster = main->ToolWindow(QStringLiteral("Cluster")))
        if (auto* view = cluster->findChild<TClusterView*>(); view && view->doubleClick != doubleClick) return;
      TClusterData d;
      if (ParseSpotLine(line, &d)) link_.TakeSpot(d.dxCall, d.info, d.freq);
    };
    connect(memo_, &TTvMemo::LineClicked, this, [take](const QString& line) { take(line, false); });
    connect(memo_, &TTvMemo::LineDoubleClicked, this, [take](const QString& line) { take(line, true); });
    memo_->lineHint = [this](const QString& line) {
      TClusterData d;
      return ParseSpotLine(line, &d) ? link_.SpotHint(d, line) : QString();
    };
    input_ = new QLineEdit;
    input_->setObjectName(QStringLiteral("TelnetInput"));
    connect(input_, &QLineEdit::returnPressed, this, [this] {
      link_.Machine().SendLine(input_->text());
      input_->clear();
      Refresh();
    });
    connect(&link.Machine(), &TSpotMachine::TextChanged, this, &TTelnetForm::Refresh);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(memo_, 1);
    layout->addWidget(input_);
    resize(560, 300);
    Refresh();
  }
  void Refresh() {
    if (!input_->text().isEmpty()) return;
    link_.Machine().TrimTextBuffers();
    memo_->SetLines(link_.Machine().TelnetLines());
  }

 protected:
  void showEvent(QShowEvent* event) override {
    TToolForm::showEvent(event);
    // No taller than the screen's work area.
    if (QScreen* s = screen()) setMaximumHeight(s->availableGeometry().height());
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress) {
      auto* m = static_cast<QMouseEvent*>(event);
      if (m->button() == Qt::LeftButton) dragFrom_ = m->globalPosition().toPoint() - frameGeometry().topLeft();
    } else if (event->type() == QEvent::MouseMove) {
      auto* m = static_cast<QMouseEvent*>(event);
      if ((m->buttons() & Qt::LeftButton) && !dragFrom_.isNull()) move(m->globalPosition().toPoint() - dragFrom_);
    } else if (event->type() == QEvent::MouseButtonRelease) {
      dragFrom_ = QPoint();
    }
    (void)watched;
    return false;
  }

 private:
  TClusterLink& link_;
  TTvMemo* memo_ = nullptr;
  QLineEdit* input_ = nullptr;
  QPoint dragFrom_;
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
    hooks.autoInsert = [&link](const TSpotRow& r) {
      // Only while receiving and while the entry's call is empty; the radio stays where it is.
      TTrxData* trx = link.Context().Trx();
      if (trx && trx->Tx()) return;
      if (!link.Context().Entry().Field(TQsoEntry::kCall).text.isEmpty()) return;
      link.Context().Entry().TakeSpot(r.DXCall, r.Info, false, r.Freq);
    };
    hooks.connectTelnet = [&link] { link.Machine().ConnectTelnet(); };
    hooks.webNow = [&link] { link.FetchWeb(); };
    hooks.clearSpots = [&link] { link.Machine().ClearSpots(); };
    hooks.mainKey = [owner](int key, Qt::KeyboardModifiers mods) {
      if (!owner) return;
      QKeyEvent forwarded(QEvent::KeyPress, key, mods);
      QApplication::sendEvent(owner, &forwarded);
    };
    hooks.hint = [&link](const TSpotRow& r) {
      return link.SpotHint(ClusterDataOfRow(r), r.Info);
    };
    const TBandMapButtons buttons = link.MainSettings() ? ReadBandMapButtons(*link.MainSettings()) : DefaultBandMapButtons();
    panel_ = new TBandMapPanel(hooks, buttons, link.Context().BandMode().Bands(), this);
    if (link.MainSettings()) {
      panel_->SetLooks(ReadLooks(*link.MainSettings()));
      panel_->SetDivision(link.MainSettings()->ReadInteger(QStringLiteral("BandMapSetup"), QStringLiteral("PositionLineDivision"), 60));
    }
    if (view_) {
      TBandMapOptions o;
      o.showFreq = view_->ReadBool(kSection, QStringLiteral("ShowfreqMenu_Checked"), false);
      o.showRemarks = view_->ReadBool(kSection, QStringLiteral("ShowremarksMenu_Checked"), false);
      o.doubleClick = view_->ReadBool(kSection, QStringLiteral("DoubleClickMenu_Checked"), false);
      o.transparent = view_->ReadBool(kSection, QStringLiteral("TransparentFontMenu_Checked"), false);
      o.autoInsert = view_->ReadBool(kSection, QStringLiteral("AutoInsertSpotMenu_Checked"), false);
      o.classic = view_->ReadBool(kBandMap, QStringLiteral("ClassicView"), false);
      o.onTop = view_->ReadBool(kSection, QStringLiteral("OntopMenu_Checked"), false);
      setWindowFlag(Qt::WindowStaysOnTopHint, o.onTop);
      o.outBand = BgrToColor(view_->ReadInteger(kBandMap, QStringLiteral("OutBandColor"), 0xFFFFFF));
      o.line = BgrToColor(view_->ReadInteger(kBandMap, QStringLiteral("LineColor"), 15780518));
      panel_->SetOptions(o);
    }
    connect(panel_, &TBandMapPanel::CaptionChanged, this, &QWidget::setWindowTitle);
    connect(panel_, &TBandMapPanel::OnTopChanged, this, [this](bool on) {
      setWindowFlag(Qt::WindowStaysOnTopHint, on);
      show();
    });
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
    if (!view_) return;
    const TBandMapOptions& o = panel_->Options();
    view_->WriteBool(kSection, QStringLiteral("ShowfreqMenu_Checked"), o.showFreq);
    view_->WriteBool(kSection, QStringLiteral("ShowremarksMenu_Checked"), o.showRemarks);
    view_->WriteBool(kSection, QStringLiteral("DoubleClickMenu_Checked"), o.doubleClick);
    view_->WriteBool(kSection, QStringLiteral("TransparentFontMenu_Checked"), o.transparent);
    view_->WriteBool(kSection, QStringLiteral("AutoInsertSpotMenu_Checked"), o.autoInsert);
    view_->WriteBool(kBandMap, QStringLiteral("ClassicView"), o.classic);
    view_->WriteBool(kSection, QStringLiteral("OntopMenu_Checked"), o.onTop);
    view_->WriteInteger(kBandMap, QStringLiteral("OutBandColor"), ColorToBgr(o.outBand));
    view_->WriteInteger(kBandMap, QStringLiteral("LineColor"), ColorToBgr(o.line));
    view_->WriteFloat(kBandMap, QStringLiteral("GridStep"), panel_->Scale());
  }
  TBandMapPanel* Panel() const { return panel_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (!panel_->HandleKey(event->key(), event->modifiers())) TToolForm::keyPressEvent(event);
  }

 private:
  inline static const QString kSection = QStringLiteral("BandMapForm");
  inline static const QString kBandMap = QStringLiteral("BandMap");
  static QColor BgrToColor(int c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
  static int ColorToBgr(const QColor& c) { return c.red() | c.green() << 8 | c.blue() << 16; }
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
  // "Show spots on maps" marks the spots on every open map window.
  cluster_->showSpotsOnMaps = [this](const std::vector<TMapSpot>&) { MarkSpotsOnOpenMaps(); };
  // WWV numbers reach the caption through the context, which also puts them into new contacts.
  connect(context_.get(), &TLogContext::SolarIndicesChanged, this, [this](int sfi, int a, int k) {
    if (sfi < 0 || a < 0 || k < 0) return;
    setWindowTitle(QStringLiteral("Tovak (SFI=%1 A=%2 K=%3)").arg(sfi).arg(a).arg(k));
  });
}

void TMainForm::RegisterClusterToolForms() {
  RegisterToolForm(QStringLiteral("Cluster"), [this](TTvIniFile* view, QWidget* owner) -> TToolForm* {
    return cluster_ ? new TClusterForm(*cluster_, view, owner, this) : nullptr;
  });
  RegisterToolForm(QStringLiteral("Telnet"), [this](TTvIniFile* view, QWidget* owner) -> TToolForm* {
    return cluster_ ? new TTelnetForm(*cluster_, view, owner, this) : nullptr;
  });
  RegisterToolForm(QStringLiteral("BandMap"), [this](TTvIniFile* view, QWidget* owner) -> TToolForm* {
    return cluster_ ? new TBandMapForm(*cluster_, view, owner) : nullptr;
  });
}

QWidget* TMainForm::ShowSpotMachine(int soundPage) {
  if (!cluster_) return nullptr;
  if (!spotMachine_) {
    auto* w = new QWidget(this, Qt::Window);
    w->setObjectName(QStringLiteral("SpotMachineForm"));
    w->setWindowTitle(QStringLiteral("Spot Machine"));
    TClusterLink& link = *cluster_;
    TSpotMachineHooks hooks;
    hooks.webNow = [&link] { link.FetchWeb(); };
    hooks.webPolling = [&link](bool on, int minutes) { link.SetWebPolling(on, minutes); };
    hooks.webPath = [&link](const QString& path) { link.SetWebPath(path); };
    hooks.serverList = [this, w, &link] {
      TTelnetAddressForm dialog(link.Machine().Servers(), DataFolder() + QStringLiteral("DATA"), w);
      dialog.exec();
      // Written back when the window closes.
      link.Machine().SetServers(dialog.Servers());
      QString error;
      if (!WriteTelnetServers(TelnetServersPath(), dialog.Servers(), &error) && messages_)
        messages_->AddMessage(error, false);
    };
    hooks.script = [this, w, &link] {
      TTelnetScriptForm dialog(link.Script(), w);
      dialog.exec();
      link.SetScript(dialog.Script());
      QString error;
      if (!link.SaveScript(&error) && messages_) messages_->AddMessage(error, false);
    };
    auto* player = findChild<TAlertPlayer*>(QStringLiteral("AlertPlayer"));
    hooks.testSound = [this, player](const QString& file) {
      if (!player) return;
      if (mainIni_) player->SetDeviceIndex(mainIni_->ReadInteger(QStringLiteral("SpotMachine"), QStringLiteral("DeviceID"), 0));
      player->Play(file);
    };
    hooks.devices = [] { return TAlertPlayer::DeviceNames(); };
    auto* panel = new TSpotMachinePanel(link.Machine(), mainIni_.get(), viewIni_.get(), hooks, w);
    panel->setObjectName(QStringLiteral("SpotMachinePanel"));
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    w->resize(520, 480);
    spotMachine_ = w;
  }
  if (soundPage >= 0)
    if (auto* panel = spotMachine_->findChild<TSpotMachinePanel*>()) panel->ShowSoundPage(soundPage);
  spotMachine_->show();
  spotMachine_->raise();
  return spotMachine_;
}

void TMainForm::SendSpotFromEntry() {
  if (!cluster_ || !context_) return;
  TSpotToSend prefill;
  prefill.dxCall = context_->Entry().Field(TQsoEntry::kCall).text;
  if (TTrxData* trx = context_->Trx()) prefill.khz = trx->Frequency() / 1000.0;
  TSendSpotDialog dialog(QStringLiteral("Send spot via telnet"), prefill, this);
  dialog.setObjectName(QStringLiteral("SendSpotDialog"));
  if (dialog.exec() != QDialog::Accepted) return;
  const TSpotToSend s = dialog.Spot();
  cluster_->SendTelnetSpot(s.dxCall, s.khz, s.info);
}
