#include "keying/ui/CwPanel.h"

#include "keying/CwLink.h"
#include "keying/ui/FKeySetupForm.h"
#include "settings/ui/QtValues.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

namespace {
QSpinBox* Spin(QWidget* parent, const QString& name, int lo, int hi, int step, const QString& hint) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(name);
  s->setRange(lo, hi);
  s->setSingleStep(step);
  s->setToolTip(hint);
  return s;
}

QAction* Check(QMenu* menu, const QString& name, const QString& caption) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(name);
  a->setCheckable(true);
  return a;
}
}  // namespace

TCwPanel::TCwPanel(TCwLink& link, QWidget* parent) : QWidget(parent), link_(link) {
  setObjectName(QStringLiteral("CWPanel"));
  auto* grid = new QGridLayout;
  grid->setSpacing(2);
  for (int n = 1; n <= 12; ++n) {
    auto* b = new QPushButton(QStringLiteral("F%1").arg(n), this);
    b->setObjectName(QStringLiteral("F%1Button").arg(n));
    b->setFocusPolicy(Qt::NoFocus);
    b->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(b, &QPushButton::clicked, this, [this, n] {
      link_.Sender().SendMacro(n, LayerFromModifiers(QApplication::keyboardModifiers() & Qt::ControlModifier,
                                                     QApplication::keyboardModifiers() & Qt::AltModifier));
    });
    connect(b, &QPushButton::customContextMenuRequested, this, [this, b, n](const QPoint& at) {
      QMenu m;
      m.addAction(QStringLiteral("Set macros for button ") + QStringLiteral("F%1").arg(n), this,
                  [this, n] { EditMacro(n); });
      m.exec(b->mapToGlobal(at));
    });
    buttons_[size_t(n - 1)] = b;
    grid->addWidget(b, (n - 1) / 4, (n - 1) % 4);
  }

  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("SendTextMemo"));
  text_->installEventFilter(this);
  connect(text_, &QPlainTextEdit::textChanged, this, [this] {
    if (showing_) return;
    link_.Sender().SetText(text_->toPlainText(), text_->textCursor().position());
  });

  bottom_ = new QWidget(this);
  auto* bar = new QHBoxLayout(bottom_);
  bar->setContentsMargins(0, 0, 0, 0);
  tx_ = new QPushButton(QStringLiteral("TX"), bottom_);
  tx_->setObjectName(QStringLiteral("RXTXButton"));
  esc_ = new QPushButton(QStringLiteral("ESC"), bottom_);
  esc_->setObjectName(QStringLiteral("ESCButton"));
  tune_ = new QPushButton(QStringLiteral("Tune"), bottom_);
  tune_->setObjectName(QStringLiteral("TuneButton"));
  tune_->setCheckable(true);
  txDelay_ = Spin(bottom_, QStringLiteral("TXDelay"), 0, 1000, 10, QStringLiteral("TX delay (milisec)"));
  delay_ = Spin(bottom_, QStringLiteral("DelayBetweenCharEdit"), 1, 10, 1, QStringLiteral("Inter-lettest delay"));
  speed_ = Spin(bottom_, QStringLiteral("SpeedEdit"), 30, 800, 5, QStringLiteral("Speed cpm"));
  for (QWidget* w : std::initializer_list<QWidget*>{tx_, esc_, txDelay_, delay_, speed_, tune_}) {
    w->setFocusPolicy(w == speed_ || w == delay_ || w == txDelay_ ? Qt::ClickFocus : Qt::NoFocus);
    bar->addWidget(w);
  }
  const TCwWindowValues& v = link_.Sender().Values();
  txDelay_->setValue(v.txDelay);
  delay_->setValue(v.delay);
  speed_->setValue(v.speed);
  auto values = [this] {
    TCwWindowValues nv = link_.Sender().Values();
    nv.txDelay = txDelay_->value();
    nv.delay = delay_->value();
    nv.speed = speed_->value();
    link_.Sender().SetValues(nv);
  };
  connect(txDelay_, &QSpinBox::valueChanged, this, values);
  connect(delay_, &QSpinBox::valueChanged, this, values);
  connect(speed_, &QSpinBox::valueChanged, this, values);
  connect(tx_, &QPushButton::clicked, this, [this] { link_.Sender().ToggleTransmission(); });
  connect(esc_, &QPushButton::clicked, this, [this] { link_.Sender().Escape(); });
  connect(tune_, &QPushButton::clicked, this, [this] { link_.Sender().Tune(); });

  menu_ = new QMenu(this);
  onTop_ = Check(menu_, QStringLiteral("OntopMenu"), QStringLiteral("On top"));
  connect(onTop_, &QAction::toggled, this, [this](bool on) {
    QWidget* w = window();
    w->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (w->isVisible()) w->show();
  });
  menu_->addAction(QStringLiteral("Font window"), this, [this] {
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, text_->font(), this);
    if (ok) text_->setFont(f);
  });
  QMenu* rows = menu_->addMenu(QStringLiteral("Show/hide buttons"));
  secondRow_ = Check(rows, QStringLiteral("ShowsecondbuttonslineMenu"), QStringLiteral("Show second buttons line"));
  thirdRow_ = Check(rows, QStringLiteral("ShowthridbuttonslineMenu"), QStringLiteral("Show thrid buttons line"));
  secondRow_->setChecked(true);
  thirdRow_->setChecked(true);
  connect(secondRow_, &QAction::toggled, this, &TCwPanel::ShowRows);
  connect(thirdRow_, &QAction::toggled, this, &TCwPanel::ShowRows);
  menu_->addAction(QStringLiteral("Setup CW/PTT"), this, &TCwPanel::SetupWanted);
  QMenu* ratio = menu_->addMenu(QStringLiteral("Set dash:dot lenth"));
  auto* ratioGroup = new QActionGroup(this);
  for (int r = 3; r <= 5; ++r) {
    QAction* a = Check(ratio, QStringLiteral("Dash%1_1Menu").arg(r), QStringLiteral("%1:1").arg(r));
    ratioGroup->addAction(a);
    a->setChecked(v.ratio == r);
    connect(a, &QAction::triggered, this, [this, r] {
      TCwWindowValues nv = link_.Sender().Values();
      nv.ratio = r;
      link_.Sender().SetValues(nv);
    });
    ratio_[size_t(r - 3)] = a;
  }
  autoSend_ = Check(menu_, QStringLiteral("AutoSendMenu"), QStringLiteral("Auto send"));
  autoSend_->setChecked(v.autoSend);
  connect(autoSend_, &QAction::toggled, this, [this](bool on) { link_.Sender().SetAutoSend(on); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addLayout(grid);
  layout->addWidget(text_, 1);
  layout->addWidget(bottom_);

  connect(&link_.Sender(), &TCwSender::TextChanged, this, &TCwPanel::ShowText);
  connect(&link_.Sender(), &TCwSender::StateChanged, this, &TCwPanel::ShowState);
  connect(&link_.Sender(), &TCwSender::SpeedChanged, speed_, &QSpinBox::setValue);
  connect(&link_, &TCwLink::Rebuilt, this, &TCwPanel::FollowLink);
  // The modifier keys may change while another window has the focus.
  layerTimer_ = new QTimer(this);
  layerTimer_->setInterval(1000);
  connect(layerTimer_, &QTimer::timeout, this, [this] {
    const auto m = QApplication::keyboardModifiers();
    ShowLayer(LayerFromModifiers(m & Qt::ControlModifier, m & Qt::AltModifier));
  });
  layerTimer_->start();
  ShowLayer(TMacroLayer::Plain);
  ShowText();
  ShowState();
  FollowLink();
}

void TCwPanel::ShowLayer(TMacroLayer layer) {
  layer_ = layer;
  for (int n = 1; n <= 12; ++n) {
    const TMacroButton b = link_.Macros().Button(n, layer);
    const QPalette palette = QApplication::palette();
    QPushButton* button = buttons_[size_t(n - 1)];
    button->setText(b.caption);
    QPalette p = button->palette();
    p.setColor(QPalette::Button, ToQColor(b.color, &palette));
    button->setPalette(p);
    button->setAutoFillBackground(true);
    // The hint: the macro text on cyan, at most 200 pixels wide.
    const QString text = b.text.isEmpty() ? QStringLiteral("nil") : b.text.toHtmlEscaped();
    button->setToolTip(QStringLiteral("<div style='background:cyan; max-width:200px'>%1</div>").arg(text));
  }
}

void TCwPanel::ShowRows() {
  thirdRow_->setEnabled(secondRow_->isChecked());
  for (int n = 5; n <= 12; ++n) {
    const bool second = n <= 8;
    buttons_[size_t(n - 1)]->setVisible(second ? secondRow_->isChecked()
                                               : secondRow_->isChecked() && thirdRow_->isChecked());
  }
}

void TCwPanel::FollowLink() {
  const bool winKey = link_.WinKey() != nullptr;
  text_->setVisible(!winKey);
  bottom_->setVisible(!winKey);
  if (winKey) window()->adjustSize();
  ShowState();
}

void TCwPanel::ShowText() {
  const QString text = link_.Sender().Text();
  if (text == text_->toPlainText()) return;
  showing_ = true;
  text_->setPlainText(text);
  QTextCursor c = text_->textCursor();
  c.setPosition(std::min<int>(link_.Sender().Caret(), int(text.size())));
  text_->setTextCursor(c);
  showing_ = false;
}

void TCwPanel::ShowState() {
  const bool on = link_.Sender().Transmitting();
  tx_->setText(on ? QStringLiteral("RX") : QStringLiteral("TX"));
  QPalette p = tx_->palette();
  p.setColor(QPalette::ButtonText, on ? Qt::red : Qt::black);
  tx_->setPalette(p);
  tune_->setChecked(link_.Sender().Tuning());
}

void TCwPanel::EditMacro(int n) {
  TFKeySetupForm dialog(link_.Macros(), n, this);
  dialog.exec();
  ShowLayer(layer_);
}

bool TCwPanel::HandleKey(int key, Qt::KeyboardModifiers modifiers) {
  TCwSender& s = link_.Sender();
  const bool ctrl = modifiers & Qt::ControlModifier;
  const bool alt = modifiers & Qt::AltModifier;
  if (key == Qt::Key_Escape) {
    s.Escape();
    return true;
  }
  if (key == Qt::Key_PageUp) {
    s.SetSpeed(s.Speed() + 10);
    return true;
  }
  if (key == Qt::Key_PageDown) {
    s.SetSpeed(s.Speed() - 10);
    return true;
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
    s.SendMacro(key - Qt::Key_F1 + 1, LayerFromModifiers(ctrl, alt));
    return true;
  }
  if (ctrl && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
    s.ToggleTransmission();
    return true;
  }
  return false;
}

void TCwPanel::keyPressEvent(QKeyEvent* event) {
  ShowLayer(LayerFromModifiers(event->modifiers() & Qt::ControlModifier, event->modifiers() & Qt::AltModifier));
  if (HandleKey(event->key(), event->modifiers())) return;
  QWidget::keyPressEvent(event);
}

void TCwPanel::keyReleaseEvent(QKeyEvent* event) {
  ShowLayer(LayerFromModifiers(event->modifiers() & Qt::ControlModifier, event->modifiers() & Qt::AltModifier));
  QWidget::keyReleaseEvent(event);
}

bool TCwPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == text_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
    auto* k = static_cast<QKeyEvent*>(event);
    ShowLayer(LayerFromModifiers(k->modifiers() & Qt::ControlModifier, k->modifiers() & Qt::AltModifier));
    if (event->type() == QEvent::KeyPress && HandleKey(k->key(), k->modifiers())) return true;
  }
  if (watched == text_ && event->type() == QEvent::ContextMenu) {
    menu_->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
