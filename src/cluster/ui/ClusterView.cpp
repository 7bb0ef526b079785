#include "cluster/ui/ClusterView.h"

#include "cluster/ClusterLine.h"
#include "cluster/SpotMachine.h"
#include "cluster/ui/SpotTableModel.h"
#include "cluster/ui/TvMemo.h"
#include "common/DateTime.h"
#include "settings/ui/ColumnSetupForm.h"

#include <QColorDialog>
#include <QContextMenuEvent>
#include <QFontDialog>
#include <QGridLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QToolTip>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// "Font" and "Color" of a text view; the telnet view also has its announce and messages
// colours.
void AddLookActions(QMenu& menu, TTvMemo* memo) {
  menu.addSeparator();
  menu.addAction(QStringLiteral("Font"), memo, [memo] {
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, memo->font(), memo);
    if (ok) memo->setFont(f);
  });
  menu.addAction(QStringLiteral("Color"), memo, [memo] {
    const QColor c = QColorDialog::getColor(memo->Background(), memo);
    if (c.isValid()) memo->SetBackground(c);
  });
  if (!memo->IsTelnetMemo) return;
  menu.addAction(QStringLiteral("Announce color"), memo, [memo] {
    const QColor c = QColorDialog::getColor(memo->AnnounceColor, memo);
    if (c.isValid()) memo->AnnounceColor = c;
    memo->viewport()->update();
  });
  menu.addAction(QStringLiteral("Messages color"), memo, [memo] {
    const QColor c = QColorDialog::getColor(memo->MessagesColor, memo);
    if (c.isValid()) memo->MessagesColor = c;
    memo->viewport()->update();
  });
}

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
    if (index.isValid() && !doubleClick) TakeRow(index.row());
  });
  connect(table_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.isValid() && doubleClick) TakeRow(index.row());
  });
  table_->installEventFilter(this);
  table_->viewport()->installEventFilter(this);
  table_->setMouseTracking(true);
  // A column title sorts by its field (not LoTWUser); every command flips the direction.
  table_->horizontalHeader()->setSortIndicatorShown(true);
  table_->horizontalHeader()->setSectionsClickable(true);
  connect(table_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
    TSpotSortKey key;
    if (TSpotTableModel::KeyOfColumn(column, &key)) model_->SortBy(key);
  });
  connect(model_, &QAbstractItemModel::headerDataChanged, this, [this] {
    table_->horizontalHeader()->setSortIndicator(TSpotTableModel::ColumnOfKey(model_->Order().key),
                                                 model_->Order().ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
  });
  emit model_->headerDataChanged(Qt::Horizontal, 0, TSpotTableModel::ColumnCount - 1);
  table_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(table_, &QWidget::customContextMenuRequested, this, [this] { BuildSpotsMenu(); });
  spotsLayout->addWidget(table_);
  pages_->addTab(spots, QStringLiteral("Spots"));

  // Telnet
  auto* telnetPage = new QWidget;
  auto* telnetLayout = new QVBoxLayout(telnetPage);
  telnet_ = new TTvMemo;
  telnet_->setObjectName(QStringLiteral("TelnetMemo"));
  telnet_->IsTelnetMemo = true;
  connect(telnet_, &TTvMemo::LineClicked, this, [this](const QString& line) {
    if (!doubleClick) TakeLine(line);
  });
  connect(telnet_, &TTvMemo::LineDoubleClicked, this, [this](const QString& line) {
    if (doubleClick) TakeLine(line);
  });
  telnet_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(telnet_, &QWidget::customContextMenuRequested, this, [this] { BuildTelnetMenu(); });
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
    b->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(b, &QPushButton::customContextMenuRequested, this, [this, b, n] {
      QMenu menu(b);
      QAction* edit = menu.addAction(QStringLiteral("Set macros for button"));
      edit->setEnabled(static_cast<bool>(hooks_.editMacro));
      connect(edit, &QAction::triggered, this, [this, b, n] {
        if (!hooks_.editMacro || !hooks_.editMacro(n)) return;
        const QString caption = hooks_.macro ? hooks_.macro(n).first : QString();
        b->setText(caption.isEmpty() ? QStringLiteral("M%1").arg(n) : caption);
      });
      menu.exec(QCursor::pos());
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
  connect(localhost_, &TTvMemo::LineClicked, this, [this](const QString& line) {
    if (!doubleClick) TakeLine(line);
  });
  connect(localhost_, &TTvMemo::LineDoubleClicked, this, [this](const QString& line) {
    if (doubleClick) TakeLine(line);
  });
  localhost_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(localhost_, &QWidget::customContextMenuRequested, this, [this] { BuildLocalhostMenu(); });
  for (TTvMemo* memo : {announce_, messages_}) {
    memo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(memo, &QWidget::customContextMenuRequested, this, [memo] {
      QMenu menu;
      QAction* wrap = menu.addAction(QStringLiteral("Word wrap"));
      wrap->setCheckable(true);
      wrap->setChecked(memo->WordWrap());
      QObject::connect(wrap, &QAction::toggled, memo, &TTvMemo::SetWordWrap);
      AddLookActions(menu, memo);
      menu.exec(QCursor::pos());
    });
  }
  // Spot lines show the spot hint and the hand cursor.
  for (TTvMemo* memo : {telnet_, localhost_}) {
    memo->lineHint = [this](const QString& line) {
      TClusterData d;
      if (!ParseSpotLine(line, &d) || !hooks_.hint) return QString();
      return hooks_.hint(d, line);
    };
  }
  pages_->addTab(localhost_, QStringLiteral("Localhost"));

  connect(&machine_, &TSpotMachine::SpotsChanged, this, &TClusterView::RefreshSpots);
  connect(&machine_, &TSpotMachine::TextChanged, this, &TClusterView::RefreshText);
  connect(&machine_, &TSpotMachine::LocalhostTextChanged, this,
          [this] { localhost_->SetLines(machine_.LocalhostLines()); });
  SetFilterTag(0);
  RefreshSpots();
  RefreshText();
}

void TClusterView::SetLooks(const TStatusLooks& looks) {
  looks_ = looks;
  model_->SetLooks(looks, table_->font());
}

QColor TClusterView::GridColor() const { return table_->palette().color(QPalette::Base); }

void TClusterView::SetGridLook(const QFont& font, const QColor& color) {
  table_->setFont(font);
  if (color.isValid()) {
    QPalette p = table_->palette();
    p.setColor(QPalette::Base, color);
    table_->setPalette(p);
  }
  model_->SetLooks(looks_, font);
}

void TClusterView::RefreshSpots() {
  if (stopDisplay) return;
  if (hooks_.rows) model_->SetRows(hooks_.rows());
  // In reception order the newest row is shown: first when descending, last when ascending.
  if (model_->rowCount() > 0 && model_->Order().key == TSpotSortKey::Reception) {
    const int newest = model_->Order().ascending ? model_->rowCount() - 1 : 0;
    table_->setCurrentIndex(model_->index(newest, 0));
    table_->scrollTo(model_->index(newest, 0));
  }
}

void TClusterView::SetHighlightCallOnly(bool on) {
  callOnly_ = on;
  model_->SetHighlightCallOnly(on);
}

void TClusterView::TakeRow(int row) {
  if (row < 0 || row >= model_->rowCount() || !hooks_.take) return;
  const TSpotRow& r = model_->Rows().at(size_t(row));
  TClusterData d;
  d.dxCall = r.DXCall;
  d.spotter = r.SpoterCall;
  d.info = r.Info;
  d.freq = r.Freq;
  hooks_.take(d);
}

bool TClusterView::HandleKey(int key, Qt::KeyboardModifiers mods) {
  const bool alt = mods & Qt::AltModifier;
  const bool telnetPage = pages_->currentIndex() == 1;
  if (alt && key == Qt::Key_C) {
    if (telnetPage) {
      machine_.ConnectTelnet();
    } else if (pages_->currentIndex() == 0 && hooks_.webNow) {
      hooks_.webNow();
    }
    return true;
  }
  if (alt && key == Qt::Key_D && telnetPage) {
    machine_.DisconnectTelnet();
    return true;
  }
  return false;
}

void TClusterView::keyPressEvent(QKeyEvent* event) {
  if (HandleKey(event->key(), event->modifiers())) return;
  // Every other key is the main window's (function keys, macros).
  if (hooks_.mainKey && event->key() != Qt::Key_Up && event->key() != Qt::Key_Down) {
    hooks_.mainKey(event->key(), event->modifiers());
    return;
  }
  QWidget::keyPressEvent(event);
}

bool TClusterView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == table_ && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      TakeRow(table_->currentIndex().row());
      return true;
    }
    if (HandleKey(k->key(), k->modifiers())) return true;
  }
  if (watched == table_->viewport() && event->type() == QEvent::ToolTip) {
    // The spot hint over a call, the IOTA reference over a comment that holds one.
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = table_->indexAt(help->pos());
    QString text;
    if (index.isValid()) {
      const TSpotRow& r = model_->Rows().at(size_t(index.row()));
      if (index.column() == TSpotTableModel::DXCall && hooks_.hint) {
        text = hooks_.hint(ClusterDataOfRow(r), r.Info);
      } else if (index.column() == TSpotTableModel::Info && hooks_.iotaHint) {
        text = hooks_.iotaHint(r.Info);
      }
    }
    if (text.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(help->globalPos(), text, table_->viewport());
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TClusterView::SendSpotDialog(bool web) {
  TSpotToSend prefill;
  if (web && hooks_.radioKhz) prefill.khz = hooks_.radioKhz();
  TSendSpotDialog dialog(web ? QStringLiteral("Send spot via WWW cluster") : QStringLiteral("Send spot via telnet"),
                         prefill, this);
  if (dialog.exec() == QDialog::Accepted && hooks_.sendSpot) hooks_.sendSpot(dialog.Spot(), web);
}

void TClusterView::BuildSpotsMenu() {
  QMenu menu(this);
  QMenu* sort = menu.addMenu(QStringLiteral("Sort by"));
  const std::pair<const char*, TSpotSortKey> keys[] = {{"Time spot", TSpotSortKey::Reception},
                                                       {"DX call", TSpotSortKey::DXCall},
                                                       {"Freq", TSpotSortKey::Freq},
                                                       {"Spoter call", TSpotSortKey::SpoterCall},
                                                       {"Info", TSpotSortKey::Info}};
  for (const auto& [caption, key] : keys)
    sort->addAction(QString::fromLatin1(caption), this, [this, key = key] { model_->SortBy(key); });
  menu.addAction(QStringLiteral("Clear spots table"), this, [this] {
    machine_.ClearSpots();
    RefreshSpots();
    RefreshText();
  });
  if (hooks_.showOnMaps) menu.addAction(QStringLiteral("Show spots on maps"), this, [this] { hooks_.showOnMaps(); });
  if (hooks_.selectBands) menu.addAction(QStringLiteral("Select visible Bands"), this, [this] { hooks_.selectBands(); });
  menu.addAction(QStringLiteral("Setup columns"), this, [this] {
    TColumnSetupForm dialog(table_, this);
    dialog.exec();
  });
  menu.addAction(QStringLiteral("Grid font"), this, [this] {
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, table_->font(), this);
    if (ok) SetGridLook(f, GridColor());
  });
  menu.addAction(QStringLiteral("Grid color"), this, [this] {
    const QColor c = QColorDialog::getColor(GridColor(), this);
    if (c.isValid()) SetGridLook(table_->font(), c);
  });
  menu.addSeparator();
  menu.addAction(QStringLiteral("Send spot via WWW cluster"), this, [this] { SendSpotDialog(true); });
  QAction* top = menu.addAction(QStringLiteral("On top"));
  top->setCheckable(true);
  top->setChecked(onTop);
  connect(top, &QAction::toggled, this, [this](bool on) {
    onTop = on;
    emit OnTopChanged(on);
  });
  QAction* stop = menu.addAction(QStringLiteral("Stop display DX spot"));
  stop->setCheckable(true);
  stop->setChecked(stopDisplay);
  connect(stop, &QAction::toggled, this, [this](bool on) {
    stopDisplay = on;
    if (!on) RefreshSpots();  // unticking shows the spots at once
  });
  QAction* dbl = menu.addAction(QStringLiteral("Use double click for insert spots"));
  dbl->setCheckable(true);
  dbl->setChecked(doubleClick);
  connect(dbl, &QAction::toggled, this, [this](bool on) { doubleClick = on; });
  QAction* callOnly = menu.addAction(QStringLiteral("Highlight callsign cell only"));
  callOnly->setCheckable(true);
  callOnly->setChecked(callOnly_);
  connect(callOnly, &QAction::toggled, this, &TClusterView::SetHighlightCallOnly);
  if (hooks_.soundSetup) {
    QMenu* sounds = menu.addMenu(QStringLiteral("DX Spot audio allert"));
    const char* pages[] = {"For DX", "New Country", "New Band Country", "New Mode Country", "New Band Mode Country",
                           "Country not cfm", "Band Country not cfm", "Mode Country not cfm",
                           "Band Mode Country not cfm", "Message from telnet"};
    for (int i = 0; i < 10; ++i)
      sounds->addAction(QString::fromLatin1(pages[i]), this, [this, i] { hooks_.soundSetup(i); });
  }
  menu.exec(QCursor::pos());
}

void TClusterView::BuildLocalhostMenu() {
  QMenu menu(this);
  menu.addAction(QStringLiteral("Connect localhost"), &machine_, &TSpotMachine::ConnectLocalhost);
  menu.addAction(QStringLiteral("Disconnect localhost"), &machine_, &TSpotMachine::DisconnectLocalhost);
  QAction* autoConnect = menu.addAction(QStringLiteral("Auto connect localhost"));
  autoConnect->setCheckable(true);
  autoConnect->setChecked(autoConnectLocalhost);
  connect(autoConnect, &QAction::toggled, this, [this](bool on) { autoConnectLocalhost = on; });
  AddLookActions(menu, localhost_);
  menu.exec(QCursor::pos());
}

void TClusterView::BuildTelnetMenu() {
  QMenu menu(this);
  const QString selected = telnet_->SelectedText();
  QMenu* copy = menu.addMenu(QStringLiteral("Copy to..."));
  copy->setEnabled(!selected.isEmpty() && bool(hooks_.copyTo));
  for (const char* field : {"Via", "Name", "QTH"})
    copy->addAction(QString::fromLatin1(field), this, [this, field, selected] { hooks_.copyTo(QString::fromLatin1(field), selected); });
  menu.addAction(QStringLiteral("SH/DX/50"), this, [this] { machine_.SendLine(QStringLiteral("SH/DX/50")); });
  menu.addAction(QStringLiteral("SH/DX/100"), this, [this] { machine_.SendLine(QStringLiteral("SH/DX/100")); });
  menu.addSeparator();
  menu.addAction(QStringLiteral("Spot form"), this, [this] {
    TSendSpotDialog dialog(QStringLiteral("Spot form"), {}, this);
    if (dialog.exec() == QDialog::Accepted && hooks_.sendSpot) hooks_.sendSpot(dialog.Spot(), false);
  });
  if (hooks_.logRowSpot) {
    menu.addAction(QStringLiteral("Spot from log "), this, [this] {
      TSendSpotDialog dialog(QStringLiteral("Spot form"), hooks_.logRowSpot(), this);
      if (dialog.exec() == QDialog::Accepted && hooks_.sendSpot) hooks_.sendSpot(dialog.Spot(), false);
    });
  }
  QAction* wrap = menu.addAction(QStringLiteral("Word wrap"));
  wrap->setCheckable(true);
  wrap->setChecked(telnet_->WordWrap());
  connect(wrap, &QAction::toggled, telnet_, &TTvMemo::SetWordWrap);
  QMenu* macros = menu.addMenu(QStringLiteral("Macros"));
  for (int n = 1; n <= 12; ++n) {
    const auto [caption, text] = hooks_.macro ? hooks_.macro(n) : std::pair<QString, QString>();
    macros->addAction(caption.isEmpty() ? QStringLiteral("M%1").arg(n) : caption, this,
                      [this, text = text] { machine_.SendMacro(text); });
  }
  AddLookActions(menu, telnet_);
  menu.exec(QCursor::pos());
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
  if (ParseSpotLine(line, &d) && hooks_.take) hooks_.take(d);
}
