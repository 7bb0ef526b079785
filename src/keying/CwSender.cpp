#include "keying/CwSender.h"

#include "keying/CwFeed.h"
#include "keying/Keyer.h"
#include "keying/WinKey2.h"

#include <QTimer>

#include <algorithm>

TCwSender::TCwSender(TCwMacros* macros, QObject* parent)
    : QObject(parent), macros_(macros), feed_(new QTimer(this)), autoSend_(new QTimer(this)), pttWait_(new QTimer(this)) {
  feed_->setInterval(50);
  connect(feed_, &QTimer::timeout, this, &TCwSender::FeedOnce);
  autoSend_->setInterval(300);
  connect(autoSend_, &QTimer::timeout, this, &TCwSender::AutoSendTick);
  pttWait_->setSingleShot(true);
  connect(pttWait_, &QTimer::timeout, this, &TCwSender::StartKeying);
}

TCwSender::~TCwSender() {
  // The transmitter is never left keyed behind the window's engine.
  if (transmitting_ || tuning_) {
    EndTransmission();
    if (tuning_ && keyer_) keyer_->EndCw();
  }
}

void TCwSender::SetKeyer(TKeyer* keyer) {
  if (keyer_) disconnect(keyer_, nullptr, this, nullptr);
  keyer_ = keyer;
  if (keyer_) {
    connect(keyer_, &TKeyer::TransmitStateChanged, this, &TCwSender::StateChanged);
    keyer_->SetSpeed(values_.speed);
  }
}

void TCwSender::SetValues(const TCwWindowValues& values) {
  values_ = values;
  SetSpeed(values.speed);
  SetAutoSend(values.autoSend);
}

void TCwSender::SetSpeed(int cpm) {
  const int clamped = std::clamp(cpm, 30, 800);
  const bool changed = clamped != values_.speed;
  values_.speed = clamped;
  if (keyer_) keyer_->SetSpeed(clamped);
  if (changed) emit SpeedChanged(clamped);
}

void TCwSender::SetAutoSend(bool on) {
  values_.autoSend = on;
  if (on)
    autoSend_->start();
  else
    autoSend_->stop();
}

void TCwSender::SetText(const QString& text, int caret) {
  text_ = text;
  caret_ = std::clamp(caret, 0, int(text_.size()));
}

void TCwSender::SetTransmitting(bool on) {
  if (transmitting_ == on) return;
  transmitting_ = on;
  emit StateChanged();
}

void TCwSender::BeginTransmission(int txDelayMs) {
  if (transmitting_) return;
  if (values_.autoSend && text_.isEmpty() && (!keyer_ || keyer_->AllSent())) return;
  SetTransmitting(true);
  if (pttViaCat_) {
    if (Hooks.setTx) Hooks.setTx(true);
    pttWait_->start(std::max(txDelayMs, 0));
  } else {
    if (keyer_) keyer_->BeginCw(txDelayMs);
    feed_->start();
  }
}

void TCwSender::StartKeying() {
  if (!transmitting_) return;
  if (keyer_) keyer_->BeginCwNoPtt();
  feed_->start();
}

void TCwSender::EndTransmission() {
  if (!transmitting_) return;
  feed_->stop();
  pttWait_->stop();
  if (pttViaCat_) {
    if (Hooks.setTx) Hooks.setTx(false);
    if (keyer_) keyer_->EndCwNoPtt();
  } else if (keyer_) {
    keyer_->EndCw();
  }
  if (keyer_) keyer_->ClearText();
  SetTransmitting(false);
}

void TCwSender::PttOnly(int delayMs) {
  autoSend_->stop();
  if (pttViaCat_) {
    if (Hooks.setTx) Hooks.setTx(true);
    if (keyer_) keyer_->BeginCwNoPtt();
  } else if (keyer_) {
    keyer_->PttOn(delayMs);
  }
}

void TCwSender::PttRelease() {
  if (pttViaCat_) {
    if (Hooks.setTx) Hooks.setTx(false);
    if (keyer_) keyer_->EndCwNoPtt();
  } else if (keyer_) {
    keyer_->PttOff();
  }
  if (values_.autoSend) autoSend_->start();
}

void TCwSender::ToggleTransmission() {
  if (transmitting_)
    EndTransmission();
  else
    BeginTransmission(values_.txDelay);
}

void TCwSender::Escape() {
  if (winKey_) winKey_->ClearBuffer();
  if (tuning_) Tune();
  EndTransmission();
  if (!text_.isEmpty()) {
    text_.clear();
    caret_ = 0;
    emit TextChanged();
  }
}

void TCwSender::Tune() {
  if (tuning_) {
    tuning_ = false;
    pttWait_->stop();
    if (pttViaCat_) {
      if (Hooks.setTx) Hooks.setTx(false);
      if (keyer_) keyer_->EndCwNoPtt();
    } else if (keyer_) {
      keyer_->EndCw();
    }
    if (Hooks.setModeName && !modeBeforeTune_.isEmpty()) Hooks.setModeName(modeBeforeTune_);
    if (values_.autoSend) autoSend_->start();
    emit StateChanged();
    return;
  }
  if (transmitting_) EndTransmission();
  autoSend_->stop();
  modeBeforeTune_ = Hooks.modeNameForLog ? Hooks.modeNameForLog() : QString();
  if (Hooks.setModeName) Hooks.setModeName(QStringLiteral("CW"));
  tuning_ = true;
  if (pttViaCat_) {
    if (Hooks.setTx) Hooks.setTx(true);
    // The key goes down once the TX delay has passed; TuneOnNoPtt has no delay of its own.
    QTimer::singleShot(std::max(values_.txDelay, 0), this, [this] {
      if (tuning_ && keyer_) keyer_->TuneOnNoPtt();
    });
  } else if (keyer_) {
    keyer_->TuneOn(values_.txDelay);
  }
  emit StateChanged();
}

QString TCwSender::Expand(const QString& text) const {
  TMacroValues v = Hooks.macroValues ? Hooks.macroValues() : TMacroValues{};
  // Nested F-keys read the layer in use when the key was pressed: the plain layer here,
  // SendMacro passes its own.
  if (!v.macro && macros_) v.macro = [this](int n) { return macros_->Text(n, TMacroLayer::Plain); };
  return ExpandMacro(text, v);
}

void TCwSender::SendMacro(int n, TMacroLayer layer) {
  if (!macros_) return;
  TMacroValues v = Hooks.macroValues ? Hooks.macroValues() : TMacroValues{};
  v.macro = [this, layer](int k) { return macros_->Text(k, layer); };
  SendExpanded(ExpandMacro(macros_->Text(n, layer), v));
}

void TCwSender::SendText(const QString& text) { SendExpanded(Expand(text)); }

void TCwSender::SendExpanded(QString text) {
  if (winKey_) {
    text.remove(QStringLiteral("[TX]"));
    text.remove(QStringLiteral("[RX]"));
    winKey_->SendText(text);
    return;
  }
  const bool begin = text.startsWith(QLatin1String("[TX]"));
  if (begin) text.remove(0, 4);
  text_ += text;
  emit TextChanged();
  if (begin) BeginTransmission(values_.txDelay);
}

void TCwSender::FeedOnce() {
  if (!transmitting_ || !keyer_ || !keyer_->SlotEmpty()) return;
  const TFeedStep step = FeedStep(text_, caret_, keyer_->AllSent());
  switch (step.action) {
    case TFeedAction::None:
    case TFeedAction::WaitRx:
      return;
    case TFeedAction::EndTransmission:
      emit TextChanged();
      EndTransmission();
      return;
    case TFeedAction::SpeedUp:
      SetSpeed(values_.speed + kFeedSpeedStep);
      break;
    case TFeedAction::SpeedDown:
      SetSpeed(values_.speed - kFeedSpeedStep);
      break;
    case TFeedAction::Send:
      keyer_->PutChar(step.c, values_.delay, values_.ratio);
      break;
  }
  emit TextChanged();
}

void TCwSender::AutoSendTick() {
  if (!values_.autoSend) return;
  if (!transmitting_ && !text_.isEmpty()) {
    BeginTransmission(values_.txDelay);
  } else if (transmitting_ && text_.isEmpty() && (!keyer_ || keyer_->AllSent())) {
    EndTransmission();
  }
}
