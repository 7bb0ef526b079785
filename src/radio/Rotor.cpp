/*
 * Connects the antenna rotor through a protocol and a link chosen by the settings, and sends turns
 * on a worker thread so that slow controllers never hold up the user-interface thread. TurnRotor
 * queues each heading tagged with the current generation. The worker takes them one at a time,
 * drops the lock while the bytes go out, and posts each result back through a queued call.
 * Disconnect raises the generation, empties the queue, cancels the link and waits until `busy_` is
 * clear before it destroys the link. The queue, generation, correction, protocol, link and worker
 * flags are shared under `mutex_`.
 */
#include "radio/Rotor.h"

#include "common/DataFolder.h"
#include "common/Messages.h"
#include "radio/RotorProtocol.h"
#include "radio/RotorSerialLink.h"
#include "radio/RotorTcpLink.h"
#include "settings/TvIniFile.h"

#include <QMetaObject>

#include <chrono>

namespace {
// A port closed by a new connection is given this long before it is opened again, so a
// USB adapter's driver has settled.
constexpr auto kReopenDelay = std::chrono::milliseconds(500);
// How often a lost rotctld connection is tried again.
constexpr auto kRetryInterval = std::chrono::seconds(3);
}  // namespace

TRotor::TRotor(QObject* parent) : QObject(parent) {}

TRotor::~TRotor() {
  // Disconnecting first lets any turn in progress end before the worker is told to stop; no signal
  // is emitted while the object is being destroyed.
  Disconnect(false);
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

bool TRotor::ConnectRotor() {
  // Builds the settings from "Rotor.ini" in the data folder and hands them to the overload below.
  const TTvIniFile ini(DataPath(RotorSettingsFileName()), false);
  return ConnectRotor(TRotorSettings::Load(ini));
}

bool TRotor::ConnectRotor(const TRotorSettings& s) {
  // Taken before Disconnect, which destroys the old link and would make this false.
  const bool wasOpen = RotorConnected();
  Disconnect(false);
  settings_ = s;
  auto protocol = MakeRotorProtocol(s.Rotor);
  if (!protocol) {  // "None"
    emit RotorConnectionChanged(false);
    return false;
  }
  // Only a serial port that was open a moment ago is given the delay; a TCP connection reconnects
  // at once.
  if (wasOpen && !protocol->Networked()) std::this_thread::sleep_for(kReopenDelay);
  std::unique_ptr<TRotorLink> link;
  QString name;
  bool ok = false;
  if (protocol->Networked()) {
    name = s.Rotctld;
    auto tcp = std::make_unique<TRotorTcpLink>();
    QString host;
    uint16_t port = 0;
    // A text that does not parse skips Open entirely; the unopened link is then discarded with the
    // failure below.
    ok = ParseHostPort(s.Rotctld, &host, &port) && tcp->Open(host, port);
    link = std::move(tcp);
  } else {
    name = s.COMPort;
    auto serial = std::make_unique<TRotorSerialLink>();
    serial->SetPauseLimit(pauseLimit_);
    // Captures `this`, so a device lost on the user-interface thread repaints the heading panel at
    // once.
    serial->Port().OnLost = [this] { emit RotorConnectionChanged(false); };
    ok = serial->Open(s);
    link = std::move(serial);
  }
  if (!ok) {
    ShowMessage(QStringLiteral("Rotor: error connect to ") + name, QStringLiteral("Error"));
    emit RotorConnectionChanged(false);
    return false;
  }
  {
    // Taken under the lock because the worker reads all three fields when it starts a turn.
    std::lock_guard lock(mutex_);
    correction_ = s.Correction;
    protocol_ = std::move(protocol);
    link_ = std::move(link);
  }
  // The first connection creates the thread; later connections reuse it, since it only waits on
  // the queue.
  StartWorker();
  emit RotorConnectionChanged(true);
  return true;
}

void TRotor::DisconnectRotor() { Disconnect(true); }

void TRotor::Disconnect(bool notify) {
  std::unique_ptr<TRotorLink> link;
  {
    std::unique_lock lock(mutex_);
    // Any turn tagged with an older generation is skipped by the worker, even if it is still
    // queued.
    ++generation_;
    queue_.clear();
    if (link_) link_->Cancel();
    // The turn in progress stops at its next write or pause; only then is the port closed.
    idle_.wait(lock, [this] { return !busy_; });
    // The link is moved out under the lock and destroyed after it, so closing a slow port never
    // holds the mutex; the worker sees a null `link_` from here on.
    link = std::move(link_);
    protocol_.reset();
  }
  link.reset();  // closes the port or the connection
  if (notify) emit RotorConnectionChanged(false);
}

bool TRotor::RotorConnected() const { return link_ && link_->Connected(); }

void TRotor::TurnRotor(int degrees) {
  // Turns asked for while disconnected are dropped, not kept for later.
  if (!RotorConnected()) return;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back({degrees, generation_});
  }
  wake_.notify_one();
}

TRotorSettings TRotor::Settings() const { return settings_; }

int TRotor::PendingTurns() const {
  std::lock_guard lock(mutex_);
  // Two queued turns plus one being sent gives 3.
  return static_cast<int>(queue_.size()) + (busy_ ? 1 : 0);
}

void TRotor::SetPauseLimit(int ms) {
  // Stored so that the next serial link gets the same limit; the current link is updated only when
  // it is serial.
  pauseLimit_ = ms;
  std::lock_guard lock(mutex_);
  if (auto* serial = dynamic_cast<TRotorSerialLink*>(link_.get())) serial->SetPauseLimit(ms);
}

void TRotor::StartWorker() {
  if (!worker_.joinable()) worker_ = std::thread(&TRotor::WorkerLoop, this);
}

void TRotor::WorkerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // Wakes for a stop or a new turn, and otherwise every three seconds to check whether a lost
    // connection can be brought back.
    wake_.wait_for(lock, kRetryInterval, [this] { return stop_ || !queue_.empty(); });
    if (stop_) return;
    if (queue_.empty()) {
      if (!link_ || link_->Connected()) continue;
      // Marked busy so that Disconnect waits for Reconnect to return before it destroys the link.
      busy_ = true;
      TRotorLink* link = link_.get();
      lock.unlock();
      const bool up = link->Reconnect();
      lock.lock();
      busy_ = false;
      idle_.notify_all();
      if (up) QMetaObject::invokeMethod(this, "DeliverReconnected", Qt::QueuedConnection);
      continue;
    }
    const TTurn turn = queue_.front();
    queue_.pop_front();
    // A stale turn, or one left over after a disconnect, is dropped without a result.
    if (turn.generation != generation_ || !link_ || !protocol_) continue;
    busy_ = true;
    TRotorLink* link = link_.get();
    TRotorProtocol* protocol = protocol_.get();
    // Computed under the lock because `correction_` changes on reconnect: 350 with a correction of
    // 20 sends 10.
    const int azimuth = CorrectedHeading(turn.degrees, correction_);
    lock.unlock();

    QString error;
    const bool ok = protocol->Turn(*link, azimuth, &error);
    // Read after the turn so that a link lost during the send is reported along with the result.
    const bool up = link->Connected();

    lock.lock();
    busy_ = false;
    idle_.notify_all();
    // Handed to the user-interface thread by name: nothing made here crosses over but the
    // arguments, and Qt drops the call when the rotor is gone first.
    QMetaObject::invokeMethod(this, "DeliverTurn", Qt::QueuedConnection, Q_ARG(int, azimuth), Q_ARG(bool, ok),
                              Q_ARG(QString, error), Q_ARG(bool, up));
  }
}

void TRotor::DeliverReconnected() { emit RotorConnectionChanged(RotorConnected()); }

void TRotor::DeliverTurn(int azimuth, bool ok, const QString& error, bool up) {
  emit TurnFinished(azimuth, ok, error);
  // Only a link that was down after the turn triggers a repaint; the current state is sent, since
  // a reconnect may have happened meanwhile.
  if (!up) emit RotorConnectionChanged(RotorConnected());
}
