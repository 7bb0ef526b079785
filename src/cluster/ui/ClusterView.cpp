#include "cluster/ui/ClusterView.h"

#include "cluster/ClusterLine.h"
#include "cluster/SpotMachine.h"
#include "cluster/ui/SpotTableModel.h"
#include "cluster/ui/TvMemo.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const std::pair<const char*, int> kBandButtons[] = {{"All", 0},   {"1.9", 19},  {"3.5", 35},  {"7", 70},
                                                    {"10.1", 101}, {"14", 140}, {"18", 180},  {"21", 210},
                                                    {"24.9", 249}, {"28", 280}, {"VHF", 1440}};
}

TClusterView::TClusterView(TSpotMachine& machine, TClusterViewHooks hooks, QWidget* parent)
    : QWidget(parent), machine_(machine), hooks_(std::move(hooks)) {
  pages_ = new QTabWidget(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pages_);

  // Spots
  auto* spots = new QWidget;
  auto* spotsLayout = new QVBoxLayout(spots);
  bandButtons_ = new QWidget;
  auto* buttons = new QHBoxLayout(bandButtons_);
  buttons->setContentsMargins(0, 0, 0, 0);
  for (const auto& [caption, tag] : kBandButtons) {
    auto* b = new QPushButton(QString::fromLatin1(caption));
    b->setObjectName(QStringLiteral("Band%1Button").arg(tag));
    b->setProperty("tag", tag);
    connect(b, &QPushButton::clicked, this, [this, tag = tag] { SetFilterTag(tag); });
    buttons->addWidget(b);
  }
  spotsLayout->addWidget(bandButtons_);
  model_ = new TSpotTableModel(this);
  table_ = new QTableView;
  table_->setObjectName(QStringLiteral("ClusterGrid"));
  table_->setModel(model_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setStretchLastSection(true);
  connect(table_, &QTableView::clicked, this, [this](const QModelIndex& index) {
    if (!index.isValid() || !hooks_.take) return;
    const TSpotRow& r = model_->Rows().at(size_t(index.row()));
    TClusterData d;
    d.dxCall = r.DXCall;
    d.spotter = r.SpoterCall;
    d.info = r.Info;
    d.freq = r.Freq;
    hooks_.take(d);
  });
  spotsLayout->addWidget(table_);
  pages_->addTab(spots, QStringLiteral("Spots"));

  // Telnet
  auto* telnetPage = new QWidget;
  auto* telnetLayout = new QVBoxLayout(telnetPage);
  telnet_ = new TTvMemo;
  telnet_->setObjectName(QStringLiteral("TelnetMemo"));
  telnet_->IsTelnetMemo = true;
  connect(telnet_, &TTvMemo::LineClicked, this, &TClusterView::TakeLine);
  telnetLayout->addWidget(telnet_, 1);
  auto* commandRow = new QHBoxLayout;
  command_ = new QLineEdit;
  command_->setObjectName(QStringLiteral("CommandEdit"));
  auto* send = new QPushButton(QStringLiteral("Send"));
  auto* connectButton = new QPushButton(QStringLiteral("Connect"));
  auto* disconnectButton = new QPushButton(QStringLiteral("Disconnect"));
  auto sendCommand = [this] {
    machine_.SendLine(command_->text());
    command_->clear();
  };
  connect(command_, &QLineEdit::returnPressed, this, sendCommand);
  connect(send, &QPushButton::clicked, this, sendCommand);
  connect(connectButton, &QPushButton::clicked, &machine_, &TSpotMachine::ConnectTelnet);
  connect(disconnectButton, &QPushButton::clicked, &machine_, &TSpotMachine::DisconnectTelnet);
  commandRow->addWidget(command_, 1);
  commandRow->addWidget(send);
  commandRow->addWidget(connectButton);
  commandRow->addWidget(disconnectButton);
  telnetLayout->addLayout(commandRow);
  auto* macros = new QGridLayout;
  for (int n = 1; n <= 12; ++n) {
    const auto [caption, text] = hooks_.macro ? hooks_.macro(n) : std::pair<QString, QString>();
    auto* b = new QPushButton(caption.isEmpty() ? QStringLiteral("M%1").arg(n) : caption);
    b->setObjectName(QStringLiteral("TelnetMacro%1Button").arg(n));
    connect(b, &QPushButton::clicked, this, [this, n] {
      if (hooks_.macro) machine_.SendMacro(hooks_.macro(n).second);
    });
    macros->addWidget(b, (n - 1) / 6, (n - 1) % 6);
  }
  telnetLayout->addLayout(macros);
  pages_->addTab(telnetPage, QStringLiteral("Telnet"));

  announce_ = new TTvMemo;
  announce_->setObjectName(QStringLiteral("AnnounceMemo"));
  pages_->addTab(announce_, QStringLiteral("Announce"));
  messages_ = new TTvMemo;
  messages_->setObjectName(QStringLiteral("MessagesMemo"));
  pages_->addTab(messages_, QStringLiteral("Messages"));
  localhost_ = new TTvMemo;
  localhost_->setObjectName(QStringLiteral("LocalhostMemo"));
  connect(localhost_, &TTvMemo::LineClicked, this, &TClusterView::TakeLine);
  pages_->addTab(localhost_, QStringLiteral("Localhost"));

  connect(&machine_, &TSpotMachine::SpotsChanged, this, &TClusterView::RefreshSpots);
  connect(&machine_, &TSpotMachine::TextChanged, this, &TClusterView::RefreshText);
  connect(&machine_, &TSpotMachine::LocalhostTextChanged, this,
          [this] { localhost_->SetLines(machine_.LocalhostLines()); });
  SetFilterTag(0);
  RefreshSpots();
  RefreshText();
}

void TClusterView::SetLooks(const TStatusLooks& looks) { model_->SetLooks(looks, table_->font()); }

void TClusterView::RefreshSpots() {
  if (hooks_.rows) model_->SetRows(hooks_.rows());
  if (model_->rowCount() > 0) table_->scrollToBottom();
}

void TClusterView::RefreshText() {
  machine_.TrimTextBuffers();
  telnet_->SetLines(machine_.TelnetLines());
  announce_->SetLines(machine_.AnnounceLines());
  messages_->SetLines(machine_.MessageLines());
}

void TClusterView::SetFilterTag(int tag) {
  tag_ = tag;
  if (hooks_.setFilter) hooks_.setFilter(tag);
  for (QPushButton* b : bandButtons_->findChildren<QPushButton*>()) {
    const bool pressed = b->property("tag").toInt() == tag && tag > 0;
    QFont f = b->font();
    f.setBold(pressed);
    b->setFont(f);
    b->setStyleSheet(pressed ? QStringLiteral("color: red") : QString());
  }
  emit CaptionChanged(tag > 0 ? QStringLiteral("Cluster (filter on)") : QStringLiteral("Cluster (filter off)"));
  RefreshSpots();
}

void TClusterView::TakeLine(const QString& line) {
  TClusterData d;
  bool ok = false;
  if (line.size() > 69 && line.startsWith(QLatin1String("DX de"))) {
    ok = ParseNodeSpot(line, &d);
  } else if (!line.isEmpty() && (line[0] == QLatin1Char(' ') || line[0].isDigit()) && line.endsWith(QLatin1Char('>'))) {
    ok = ParseListingSpot(line, &d);
  }
  if (ok && hooks_.take) hooks_.take(d);
}
