#include "keying/LineKeyer.h"

#include "keying/KeyLines.h"

#include <QMetaObject>

#include <algorithm>

TLineKeyer::TLineKeyer(std::unique_ptr<TKeyLines> lines, QObject* parent)
    : TKeyer(parent), lines_(std::move(lines)) {}

TLineKeyer::~TLineKeyer() { StopServer(); }

void TLineKeyer::StartServer() {
  std::lock_guard lock(mutex_);
  if (thread_.joinable()) return;
  stop_ = false;
  thread_ = std::thread([this] { Run(); });
}

void TLineKeyer::StopServer() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    ++generation_;
  }
  cv_.notify_all();
  if (thread_.joinable()) thread_.join();
  Release(true);
  SetTransmitting(false);
}

void TLineKeyer::Run() {
  try {
    Loop();
  } catch (...) {
    // Nothing may leave the transmitter keyed: release, and let the window know.
    Release(true);
    QMetaObject::invokeMethod(
        this, [this] { RaiseMessage(QStringLiteral("CW keyer stopped after an error")); SetTransmitting(false); },
        Qt::QueuedConnection);
  }
}

bool TLineKeyer::WaitUntil(std::unique_lock<std::mutex>& lock, Clock::time_point t, uint64_t generation) {
  while (!stop_ && generation_ == generation) {
    if (cv_.wait_until(lock, t) == std::cv_status::timeout) return !stop_ && generation_ == generation;
  }
  return false;
}

void TLineKeyer::Loop() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    cv_.wait(lock, [this] {
      return stop_ || (mode_ == TMode::Keying && slot_) || (mode_ == TMode::Tune && !keyDown_);
    });
    if (stop_) break;
    const uint64_t gen = generation_;
    if (!WaitUntil(lock, startAt_, gen)) continue;
    if (mode_ == TMode::Tune) {
      lines_->SetKey(true);
      keyDown_ = true;
      continue;
    }
    const TItem item = *slot_;
    slot_.reset();
    busy_ = true;
    TMorseTiming timing;
    timing.cpm = cpm_.load();
    timing.delay = item.delay;
    timing.ratio = item.ratio;
    // A character that was waiting in the slot starts where the last one ended, however late
    // this thread woke; one that came late starts when it came.
    auto t = std::max(item.putAt, nextFree_);
    // After a stall of more than a dot the chain starts again from now, so that no element
    // is squeezed to nothing to catch up.
    if (Clock::now() - t > std::chrono::microseconds(timing.DotUs())) t = Clock::now();
    for (const TKeyStep& step : CharSteps(item.c, timing)) {
      if (generation_ != gen || stop_) break;
      if (step.down != keyDown_) {
        lines_->SetKey(step.down);
        keyDown_ = step.down;
      }
      t += std::chrono::microseconds(step.us);
      if (!WaitUntil(lock, t, gen)) break;
    }
    if (generation_ == gen) nextFree_ = t;
    if (keyDown_ && generation_ == gen) {
      lines_->SetKey(false);
      keyDown_ = false;
    }
    busy_ = false;
  }
}

void TLineKeyer::Release(bool ptt) {
  std::lock_guard lock(mutex_);
  ++generation_;
  mode_ = TMode::Idle;
  slot_.reset();
  lines_->SetKey(false);
  keyDown_ = false;
  if (ptt) {
    lines_->SetPtt(false);
    ptt_ = false;
  }
  cv_.notify_all();
}

void TLineKeyer::Begin(TMode mode, bool ptt, int delayMs) {
  {
    std::lock_guard lock(mutex_);
    ++generation_;
    if (ptt && !ptt_) {
      lines_->SetPtt(true);
      ptt_ = true;
    }
    mode_ = mode;
    startAt_ = Clock::now() + std::chrono::milliseconds(std::max(delayMs, 0));
    nextFree_ = startAt_;
  }
  cv_.notify_all();
  SetTransmitting(true);
}

void TLineKeyer::SetTransmitting(bool on) {
  if (transmitting_ == on) return;
  transmitting_ = on;
  emit TransmitStateChanged();
}

void TLineKeyer::ClearText() {
  std::lock_guard lock(mutex_);
  slot_.reset();
  ++generation_;
  if (keyDown_ && mode_ != TMode::Tune) {
    lines_->SetKey(false);
    keyDown_ = false;
  }
  nextFree_ = std::max(Clock::now(), startAt_);
  cv_.notify_all();
}

bool TLineKeyer::AllSent() const {
  std::lock_guard lock(mutex_);
  return !slot_ && !busy_;
}

void TLineKeyer::EndCw() {
  Release(true);
  SetTransmitting(false);
}
void TLineKeyer::EndCwNoPtt() {
  Release(false);
  SetTransmitting(IsTransmitting());
}
void TLineKeyer::BeginCw(int txDelayMs) { Begin(TMode::Keying, true, txDelayMs); }
void TLineKeyer::BeginCwNoPtt() { Begin(TMode::Keying, false, 0); }
void TLineKeyer::TuneOn(int txDelayMs) { Begin(TMode::Tune, true, txDelayMs); }
void TLineKeyer::TuneOnNoPtt() { Begin(TMode::Tune, false, 0); }

void TLineKeyer::PttOn(int) {
  {
    std::lock_guard lock(mutex_);
    if (!ptt_) lines_->SetPtt(true);
    ptt_ = true;
  }
  SetTransmitting(true);
}

void TLineKeyer::PttOff() {
  {
    std::lock_guard lock(mutex_);
    lines_->SetPtt(false);
    ptt_ = false;
  }
  SetTransmitting(IsTransmitting());
}

bool TLineKeyer::IsTransmitting() const {
  std::lock_guard lock(mutex_);
  return ptt_ || mode_ != TMode::Idle;
}

void TLineKeyer::SetSpeed(int cpm) { cpm_.store(std::clamp(cpm, 1, 2000)); }

bool TLineKeyer::SlotEmpty() const {
  std::lock_guard lock(mutex_);
  return !slot_;
}

void TLineKeyer::PutChar(QChar c, int delay, int ratio) {
  {
    std::lock_guard lock(mutex_);
    if (slot_) return;
    slot_ = TItem{c, delay, ratio, Clock::now()};
  }
  cv_.notify_all();
}

void TLineKeyer::PortLost() {
  RaiseMessage(QStringLiteral("CW port lost"));
  EndCw();
}
