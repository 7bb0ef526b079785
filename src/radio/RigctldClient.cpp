/*
 * Keeps a TCP session with hamlib's rigctld, and can launch and stop the daemon as a child
 * process. Once connected, StartCycle sends one batch of get commands. Each command is recorded in
 * the pending_ queue, and OnReadyRead pairs incoming reply blocks with that queue in order. Apply
 * copies each answer into next_, and the block flagged lastOfCycle makes FinishCycle publish next_
 * as state_ and arm the next poll. Set commands share the same queue. Every failure path ends in
 * OnLost, which reports an outage once and reconnects through retryTimer_. replyTimer_ serves as
 * both the connect timeout and the reply timeout.
 */
#include "radio/RigctldClient.h"

#include "radio/CustomCommand.h"
#include "radio/RigCommands.h"

#include <QSignalBlocker>
#include <QStandardPaths>

namespace {
// hamlib's "feature not available" and "not implemented": the radio cannot answer this ask,
// so it is left out of the cycles until the next connection.
constexpr int kNotAvailable = -11;
constexpr int kNotImplemented = -4;
// How long a daemon this client started may take before it listens.
constexpr int kDaemonStartGraceMs = 3000;
// Delay before a reconnect after a reported loss.
constexpr int kRetryMs = 1000;
// Faster retries while a daemon this client launched is still inside its start grace period.
constexpr int kDaemonRetryMs = 200;
}  // namespace

TRigctldClient::TRigctldClient(int radio, const TRigctldSettings& settings, QObject* parent)
    : QObject(parent), radio_(radio), settings_(settings) {
  // All three timers are single-shot and are re-armed explicitly by the code that needs them.
  pollTimer_.setSingleShot(true);
  retryTimer_.setSingleShot(true);
  replyTimer_.setSingleShot(true);
  connect(&pollTimer_, &QTimer::timeout, this, &TRigctldClient::StartCycle);
  connect(&retryTimer_, &QTimer::timeout, this, &TRigctldClient::Connect);
  connect(&replyTimer_, &QTimer::timeout, this, &TRigctldClient::OnReplyTimeout);
  connect(&socket_, &QTcpSocket::connected, this, &TRigctldClient::OnConnected);
  connect(&socket_, &QTcpSocket::readyRead, this, &TRigctldClient::OnReadyRead);
  // A single loss can raise both errorOccurred and disconnected; OnLost ignores the second one
  // because retryTimer_ is already running.
  connect(&socket_, &QTcpSocket::errorOccurred, this, [this] { OnLost(socket_.errorString()); });
  connect(&socket_, &QTcpSocket::disconnected, this, [this] { OnLost(QStringLiteral("the connection was closed")); });
}

TRigctldClient::~TRigctldClient() { Stop(); }

void TRigctldClient::Start() {
  // Calling Start again while running does nothing.
  if (running_) return;
  running_ = true;
  reported_ = false;
  // Clearing everConnected_ gives a freshly launched daemon the start grace period again.
  everConnected_ = false;
  if (settings_.startDaemon) StartDaemon();
  Connect();
}

void TRigctldClient::Stop() {
  // running_ goes false first, so the disconnected signal from abort() reaches OnLost and returns
  // there without reporting or retrying.
  running_ = false;
  pollTimer_.stop();
  retryTimer_.stop();
  replyTimer_.stop();
  socket_.abort();
  pending_.clear();
  inCycle_ = false;
  StopDaemon();
}

void TRigctldClient::StartDaemon() {
  // A daemon that is still running is reused rather than launched twice.
  if (daemon_ && daemon_->state() != QProcess::NotRunning) return;
  const QString program = QStandardPaths::findExecutable(QStringLiteral("rigctld"));
  if (program.isEmpty()) {
    // The missing program is reported only once per outage. daemon_ stays null, so OnLost treats
    // the case as an ordinary unreachable daemon.
    if (!reported_) {
      reported_ = true;
      emit ConnectionFailed(QStringLiteral("Can not start rigctld: the program is not installed. "
                                           "The logger goes on without CAT."));
    }
    return;
  }
  if (!daemon_) daemon_ = new QProcess(this);
  daemon_->setProgram(program);
  daemon_->setArguments(RigctldArguments(settings_));
  daemon_->setStandardOutputFile(QProcess::nullDevice());
  daemon_->setStandardErrorFile(QProcess::nullDevice());
  daemon_->start();
  // Starts the grace period that OnLost measures against kDaemonStartGraceMs.
  daemonClock_.start();
}

void TRigctldClient::StopDaemon() {
  if (!daemon_ || daemon_->state() == QProcess::NotRunning) return;
  daemon_->terminate();
  // Waits up to 1000 ms for a clean exit, then kills and waits up to 1000 ms more.
  if (!daemon_->waitForFinished(1000)) {
    daemon_->kill();
    daemon_->waitForFinished(1000);
  }
}

void TRigctldClient::Connect() {
  if (!running_) return;
  // Drops any half-open attempt. Resetting the reader keeps a partial line from the old connection
  // out of the new one.
  socket_.abort();
  reader_.Reset();
  pending_.clear();
  inCycle_ = false;
  socket_.connectToHost(settings_.host, static_cast<quint16>(settings_.port));
  // The same timer covers the connect attempt; OnReplyTimeout sees the unconnected state and
  // reports "no answer".
  replyTimer_.start(settings_.timeout);
}

void TRigctldClient::OnConnected() {
  replyTimer_.stop();
  socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
  // Asks found unsupported on an earlier connection are tried again, since the radio or daemon may
  // have changed.
  unsupported_.clear();
  everConnected_ = true;
  if (reported_) {
    reported_ = false;
    emit ConnectionRestored();
  }
  StartCycle();
}

void TRigctldClient::OnLost(const QString& reason) {
  // An active retry timer means this loss has already been handled.
  if (!running_ || retryTimer_.isActive()) return;
  pollTimer_.stop();
  replyTimer_.stop();
  pending_.clear();
  inCycle_ = false;
  pollSoon_ = false;
  {
    // Aborting a connected socket reports "disconnected" at once; that is this same loss.
    const QSignalBlocker quiet(&socket_);
    socket_.abort();
  }
  const bool ownDaemon = settings_.startDaemon && daemon_ != nullptr;
  // Example: refused 500 ms after launch, with no connection since Start, counts as starting, so
  // there is no report and a retry in 200 ms. At 3200 ms the loss is reported and retries come
  // every 1000 ms.
  const bool daemonStarting = ownDaemon && !everConnected_ && daemonClock_.isValid() &&
                              daemonClock_.elapsed() < kDaemonStartGraceMs;
  if (!reported_ && !daemonStarting) {
    reported_ = true;
    emit ConnectionFailed(QStringLiteral("No connection to rigctld at %1:%2 (%3). The logger goes on without CAT "
                                         "and connects again as soon as rigctld answers.")
                              .arg(settings_.host)
                              .arg(settings_.port)
                              .arg(reason));
  }
  // A daemon of our own that ended is started again before the next attempt.
  if (ownDaemon && daemon_->state() == QProcess::NotRunning) StartDaemon();
  retryTimer_.start(daemonStarting ? kDaemonRetryMs : kRetryMs);
}

void TRigctldClient::OnReplyTimeout() {
  // When connected with nothing pending, a timeout is ignored.
  if (socket_.state() != QAbstractSocket::ConnectedState)
    OnLost(QStringLiteral("no answer within %1 ms").arg(settings_.timeout));
  else if (!pending_.empty())
    OnLost(QStringLiteral("rigctld stopped answering for %1 ms").arg(settings_.timeout));
}

bool TRigctldClient::Write(const QByteArray& line, TAsk ask, const QString& command, bool lastOfCycle) {
  // While disconnected, nothing is queued and the caller gets false.
  if (!Connected()) return false;
  socket_.write(line + '\n');
  pending_.push_back({ask, command, lastOfCycle});
  // A running timer is left alone. OnReadyRead restarts it after each batch of replies, so it
  // measures silence rather than the age of every command.
  if (!replyTimer_.isActive()) replyTimer_.start(settings_.timeout);
  return true;
}

void TRigctldClient::StartCycle() {
  // inCycle_ keeps a second batch from overlapping one whose replies are still arriving.
  if (!Connected() || inCycle_) return;
  struct TItem {
    TAsk ask;
    const char* line;
    const char* command;
  };
  static constexpr TItem kItems[] = {
      {TAsk::Vfo, "+\\get_vfo", "get_vfo"},           {TAsk::Freq, "+\\get_freq", "get_freq"},
      {TAsk::Mode, "+\\get_mode", "get_mode"},        {TAsk::Split, "+\\get_split_vfo", "get_split_vfo"},
      {TAsk::SplitFreq, "+\\get_split_freq", "get_split_freq"}, {TAsk::Ptt, "+\\get_ptt", "get_ptt"},
      {TAsk::Rit, "+\\get_rit", "get_rit"},           {TAsk::RitOn, "+\\get_func RIT", "get_func"},
      {TAsk::XitOn, "+\\get_func XIT", "get_func"},
  };
  std::vector<const TItem*> items;
  for (const TItem& item : kItems) {
    if (unsupported_.contains(static_cast<int>(item.ask))) continue;
    items.push_back(&item);
  }
  // When every ask is unsupported, no cycle starts and the poll timer is not re-armed, so polling
  // pauses until the next connection.
  if (items.empty()) return;
  inCycle_ = true;
  cycleClock_.start();
  // next_ starts as a copy of the published state, so an ask that fails or is not parsed keeps its
  // previous value.
  next_ = state_;
  for (size_t i = 0; i < items.size(); ++i)
    Write(QByteArray(items[i]->line), items[i]->ask, QString::fromLatin1(items[i]->command), i + 1 == items.size());
}

void TRigctldClient::OnReadyRead() {
  if (!reader_.Feed(socket_.readAll())) {
    OnLost(reader_.Error());
    return;
  }
  while (auto block = reader_.Next()) {
    // The daemon answers in order, so each block belongs to the oldest pending command. A block
    // with nothing pending means the stream is out of step.
    if (pending_.empty()) {
      OnLost(QStringLiteral("rigctld sent a reply nobody asked for"));
      return;
    }
    const TPending p = pending_.front();
    pending_.pop_front();
    // A block without a header is accepted. Both get_func asks expect the echo "get_func", so RIT
    // and XIT are told apart only by their order.
    if (!block->command.isEmpty() && block->command != p.command) {
      OnLost(QStringLiteral("rigctld answered %1 to %2").arg(block->command, p.command));
      return;
    }
    Apply(p, *block);
    if (p.lastOfCycle) FinishCycle();
    // FinishCycle emits Changed, and a connected slot may stop the client; the loop must not touch
    // the socket afterwards.
    if (!running_ || !Connected()) return;
  }
  if (pending_.empty())
    replyTimer_.stop();
  else
    replyTimer_.start(settings_.timeout);
}

void TRigctldClient::Apply(const TPending& p, const TRigctldBlock& b) {
  if (p.ask == TAsk::Set) return;  // the next cycle reads the outcome
  if (!b.Ok()) {
    // Only these two codes remove an ask from later cycles. The fields it fed are set to neutral
    // values because they will not be refreshed again.
    if (b.result == kNotAvailable || b.result == kNotImplemented) {
      unsupported_.insert(static_cast<int>(p.ask));
      switch (p.ask) {
        case TAsk::Vfo: vfo_ = TRigctldVfo::None; break;
        case TAsk::Ptt: next_.tx = false; break;
        case TAsk::Rit: next_.ritOffset = 0; break;
        case TAsk::RitOn: next_.rit = false; break;
        case TAsk::XitOn: next_.xit = false; break;
        default: break;
      }
    }
    return;  // any other failure keeps what the radio said before
  }
  const QString first = b.lines.isEmpty() ? QString() : b.lines.first();
  switch (p.ask) {
    // vfo_ is kept aside from next_ because FinishCycle combines it with the split answer.
    case TAsk::Vfo: vfo_ = RigctldVfo(b.Value(QStringLiteral("VFO"))); break;
    case TAsk::Freq:
      // A frequency the 32-bit field cannot hold is not taken.
      if (const auto hz = RigctldFrequency(b.Value(QStringLiteral("Frequency")))) next_.freq = *hz;
      break;
    // A mode name not in the table gives pmUnknown.
    case TAsk::Mode: next_.mode = RigctldModeBits(b.Value(QStringLiteral("Mode"))); break;
    case TAsk::Split:
      next_.split = b.Value(QStringLiteral("Split")) == QLatin1String("1");
      txVfo_ = RigctldVfo(b.Value(QStringLiteral("TX VFO")));
      break;
    case TAsk::SplitFreq:
      if (const auto hz = RigctldFrequency(b.Value(QStringLiteral("TX Frequency")))) next_.txFreq = *hz;
      break;
    case TAsk::Ptt: next_.tx = b.Value(QStringLiteral("PTT")).toInt() != 0; break;
    case TAsk::Rit: next_.ritOffset = b.Value(QStringLiteral("RIT")).toInt(); break;
    case TAsk::RitOn: next_.rit = first == QLatin1String("1"); break;
    case TAsk::XitOn: next_.xit = first == QLatin1String("1"); break;
    case TAsk::Set: break;
  }
}

void TRigctldClient::FinishCycle() {
  // The VFO in use: receive on the current one; while split, transmit on the other.
  using V = TRigctldVfo;
  if (!next_.split) {
    next_.vfo = vfo_ == V::A ? VFOA : vfo_ == V::B ? VFOB : VFONone;
    next_.txFreq = next_.freq;  // whatever the radio keeps on the other VFO
  } else {
    // When the radio does not say its current VFO, receive is taken as the one opposite the
    // transmit VFO. Example: split, vfo_ None, txVfo_ B gives rx A, tx B, so VFOAB.
    const V rx = vfo_ != V::None ? vfo_ : txVfo_ == V::B ? V::A : txVfo_ == V::A ? V::B : V::None;
    const V tx = txVfo_;
    if (rx == V::A) next_.vfo = tx == V::A ? VFOAA : VFOAB;
    else if (rx == V::B) next_.vfo = tx == V::B ? VFOBB : VFOBA;
    else next_.vfo = VFONone;
  }
  inCycle_ = false;
  ++cycles_;
  // Changed is raised only when some field differs from the published state.
  if (!(next_ == state_)) {
    state_ = next_;
    emit Changed();
  }
  if (!running_ || !Connected()) return;
  if (pollSoon_) {
    pollSoon_ = false;
    pollTimer_.start(0);
  } else {
    // The period is counted from the start of the cycle. Example: interval 200 with a 50 ms cycle
    // waits 150 ms; a 300 ms cycle starts the next one at once.
    pollTimer_.start(std::max<qint64>(0, settings_.pollInterval - cycleClock_.elapsed()));
  }
}

// After a set the radio is asked again at once (or right after the cycle in progress), so
// the logger shows the change without waiting for the next poll.
void TRigctldClient::PollSoon() {
  pollSoon_ = true;
  // During a cycle the flag is left set for FinishCycle, which starts the next poll with a zero
  // delay.
  if (inCycle_) return;
  pollSoon_ = false;
  pollTimer_.stop();
  StartCycle();
}

namespace {
// The "+\" prefix asks for the extended reply block that TRigctldReader parses.
QByteArray SetLine(const char* command, const QByteArray& args) { return QByteArray("+\\") + command + ' ' + args; }
}  // namespace

bool TRigctldClient::SetFreq(uint32_t hz) {
  if (!Write(SetLine("set_freq", QByteArray::number(hz)), TAsk::Set, QStringLiteral("set_freq"))) return false;
  PollSoon();
  return true;
}

bool TRigctldClient::SetMode(uint32_t modeBits) {
  const QString name = RigctldModeName(modeBits);
  // A mode bit with no hamlib name sends nothing.
  if (name.isEmpty()) return false;
  // Passband 0: the radio's normal width for the mode.
  if (!Write(SetLine("set_mode", name.toLatin1() + " 0"), TAsk::Set, QStringLiteral("set_mode"))) return false;
  PollSoon();
  return true;
}

bool TRigctldClient::SetTx(bool on) {
  if (!Write(SetLine("set_ptt", on ? "1" : "0"), TAsk::Set, QStringLiteral("set_ptt"))) return false;
  PollSoon();
  return true;
}

bool TRigctldClient::SendCustom(const QString& text, const QString& separator) {
  QList<TCustomPiece> pieces;
  if (!ParseCustomCommand(text, separator, &pieces)) return false;
  QList<QByteArray> lines;
  for (const TCustomPiece& piece : pieces) {
    QByteArray arg;
    if (piece.IsText) {
      // One line per command: a control character would end it early and start another.
      for (const char c : piece.Bytes)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
      arg = piece.Bytes;
    } else {
      // Each byte becomes a "\0xHH" escape with two upper-case hex digits. Example: byte 0x0a
      // gives "\0x0A".
      for (const char c : piece.Bytes) arg += "\\0x" + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0').toUpper();
    }
    lines.append(SetLine("send_cmd", arg));
  }
  // Every piece is checked before any connection opens, so a bad piece sends nothing.
  if (!Connected() || lines.isEmpty()) return false;
  // rigctld answers send_cmd as the radio does, sometimes not at all, so raw commands go over
  // a connection of their own that is closed once they are written: the poll connection
  // keeps its one reply per command, and no answer is awaited.
  auto* raw = new QTcpSocket(this);
  QByteArray bytes;
  for (const QByteArray& line : lines) bytes += line + '\n';
  connect(raw, &QTcpSocket::connected, raw, [raw, bytes] {
    raw->write(bytes);
    raw->disconnectFromHost();
  });
  connect(raw, &QTcpSocket::disconnected, raw, &QObject::deleteLater);
  connect(raw, &QTcpSocket::errorOccurred, raw, &QObject::deleteLater);
  QTimer::singleShot(settings_.timeout, raw, &QObject::deleteLater);
  raw->connectToHost(settings_.host, static_cast<quint16>(settings_.port));
  return true;
}
