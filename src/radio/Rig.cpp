/*
 * Runs one radio's CAT session. Start loads the rig file and launches a poll thread that runs the
 * init commands, then repeatedly drains queued set commands and exchanges the status commands,
 * decoding replies into state_. SendSet queues a command and blocks until a finished cycle's done
 * ticket reaches its own. engineMutex_ guards the port exchange, the reply buffer and the
 * accumulator; waitMutex_ guards sleeping, stopping, the cycle count and the done ticket.
 */
#include "radio/Rig.h"

#include "common/Messages.h"
#include "radio/CustomCommand.h"
#include "settings/TvIniFile.h"

namespace {
using std::chrono::milliseconds;

// Milliseconds left until t: 0 once it has passed, and capped at 2^30 so the cast to int cannot
// overflow.
int MsUntil(std::chrono::steady_clock::time_point t) {
  const auto left = std::chrono::duration_cast<milliseconds>(t - std::chrono::steady_clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(std::min<int64_t>(left, 1 << 30));
}

// Only these eight mode bits are accepted by SetMode.
bool IsModeBit(uint32_t bit) {
  return bit == pmCW_U || bit == pmCW_L || bit == pmSSB_U || bit == pmSSB_L || bit == pmDIG_U || bit == pmDIG_L ||
         bit == pmAM || bit == pmFM;
}
}  // namespace

TRig::TRig(int rigNumber, TTvIniFile* settings, QObject* owner)
    : QObject(owner), rigNumber_(rigNumber), settings_(settings) {
  port_.SetInBufSize(64);
  port_.SetOutBufSize(64);
  changeTimer_.setInterval(50);
  connect(&changeTimer_, &QTimer::timeout, this, &TRig::CheckChanges);
  LoadSettings();
}

TRig::~TRig() { Stop(); }

TRigSettings TRig::Settings() const {
  TRigSettings s;
  s.Radio = radio_;
  s.COMPort = port_.Port();
  s.BaudRate = port_.BaudRate();
  s.ByteSize = port_.ByteSize();
  s.Parity = port_.Parity();
  s.StopBits = port_.StopBits();
  s.DTRControl = port_.DTRControl();
  s.RTSControl = port_.RTSControl();
  s.PollInterval = pollInterval_;
  s.Timeout = timeout_;
  return s;
}

void TRig::ApplySettings(const TRigSettings& s) {
  radio_ = s.Radio;
  port_.SetPort(s.COMPort);
  port_.SetBaudRate(s.BaudRate);
  port_.SetByteSize(s.ByteSize);
  port_.SetParity(s.Parity);
  port_.SetStopBits(s.StopBits);
  port_.SetDTRControl(s.DTRControl);
  port_.SetRTSControl(s.RTSControl);
  SetPollInterval(s.PollInterval);
  SetTimeout(s.Timeout);
}

void TRig::LoadSettings() {
  if (settings_) ApplySettings(TRigSettings::Load(*settings_));
}

void TRig::SaveSettings() {
  if (!settings_) return;
  Settings().Save(*settings_);
  settings_->Flush();
}

// ---------------------------------------------------------------------------------------
// Start and stop

bool TRig::Start() {
  // Stopping first lets Start be called on a running engine: the old thread is joined before any
  // shared state is reset.
  Stop();
  online_ = false;
  if (radio_.isEmpty() || radio_ == QLatin1String("None")) return false;
  bool opened = false;
  try {
    opened = port_.Open(false);
  } catch (const std::exception&) {
    opened = false;
  }
  if (!opened) {
    ShowMessage(QStringLiteral("CAT: Error open COM port: ") + port_.Port(), QStringLiteral("Error"));
    return false;
  }
  TRigFile rig;
  const QString path = RigFilePath(radio_);
  if (path.isEmpty() || !ReadRigIniFile(path, &rig)) return false;
  rig_ = std::move(rig);
  rules_.clear();
  // rules_ holds pointers into rig_.Commands.Status, so it is built only after rig_ is assigned,
  // and rig_ must not change while the thread runs.
  for (const TStatusCommand& c : rig_.Commands.Status) rules_.push_back({&c, DecodeReplyEnd(c.ReplyEnd)});

  state_.SetReadable(rig_.ReadableParams);
  state_.Clear();
  accumulator_ = 0;
  queue_.Clear();
  // The done mark starts at the queue's last ticket, so a SendSet waits until a cycle has sent a
  // ticket past it.
  sentTicket_ = queue_.LastTicket();
  setState_ = 3;
  {
    // Reset under waitMutex_ because the waits test doneTicket_, cycles_ and active_ in their
    // predicates under that lock.
    std::lock_guard lock(waitMutex_);
    doneTicket_ = sentTicket_;
    cycles_ = 0;
    active_ = true;
  }
  thread_ = std::thread(&TRig::PollLoop, this);
  changeTimer_.start();
  return true;
}

void TRig::Stop() {
  {
    // active_ is cleared under waitMutex_ so a waiter cannot test its predicate and then miss the
    // notify that follows.
    std::lock_guard lock(waitMutex_);
    active_ = false;
  }
  wake_.notify_all();
  cycleDone_.notify_all();
  // Closing ends any wait or write of the poll thread at once.
  port_.Close();
  if (thread_.joinable()) thread_.join();
  online_ = false;
  changeTimer_.stop();
  queue_.Clear();
  setState_ = 3;
}

bool TRig::WaitForCycles(uint64_t count, int ms) {
  std::unique_lock lock(waitMutex_);
  // True only when count cycles have finished; a stop wakes the wait early and gives false unless
  // the count was already reached.
  return cycleDone_.wait_for(lock, milliseconds(ms), [&] { return cycles_ >= count || !active_; }) && cycles_ >= count;
}

bool TRig::SleepUntil(Clock::time_point until) {
  std::unique_lock lock(waitMutex_);
  wake_.wait_until(lock, until, [this] { return !active_; });
  return active_;
}

// ---------------------------------------------------------------------------------------
// Poll thread

void TRig::PollLoop() {
  RunInit();
  // A period of exactly 100 ms means continuous polling: each cycle right after the last.
  const uint32_t interval = pollInterval_;
  // The period is read once, so a new PollInterval applies from the next Start.
  const auto period = interval == 100 ? milliseconds(1) : milliseconds(interval);
  auto next = Clock::now() + period;
  while (SleepUntil(next)) {
    PollCycle();
    next += period;
    const auto now = Clock::now();
    // With a 500 ms period, a cycle running from 500 to 1200 ms sets next to 1200 instead of 1000,
    // so the next cycle starts at once and missed slots are not made up in a burst.
    if (next < now) next = now;
  }
}

void TRig::RunInit() {
  // Init runs under the engine lock like a cycle, so SendCustom cannot interleave bytes with it.
  std::lock_guard engine(engineMutex_);
  try {
    for (const TInitCommand& c : rig_.Commands.Init) {
      if (!active_) return;
      port_.WriteStr(c.Command);
      if (c.ReplyLength > 0) WaitSetReply(c.ReplyLength, c.Validate);
    }
  } catch (const EComPortError& e) {
    LogLocked(QString::fromUtf8(e.what()));
  }
}

void TRig::PollCycle() {
  {
    std::lock_guard engine(engineMutex_);
    try {
      // Queued commands go out only while online; offline they stay queued until SendSet withdraws
      // them or Stop clears the queue.
      while (active_ && online_) {
        const auto item = queue_.Pop();
        if (!item) break;
        SendQueued(*item);
        sentTicket_ = item->Ticket;
      }
      // Runs after the queue so the status read in the same cycle reflects the commands just sent.
      StatusExchange();
    } catch (const EComPortError& e) {
      // A port that refuses a write is a radio that does not answer.
      online_ = false;
      LogLocked(QString::fromUtf8(e.what()));
    }
  }
  {
    std::lock_guard lock(waitMutex_);
    // SetState 0 says a command was queued (the queue holds it from before that store); an
    // empty queue now means this cycle sent it.
    uint8_t queued = 0;
    if (setState_ == 0 && queue_.Count() == 0) setState_.compare_exchange_strong(queued, 1);
    // doneTicket_ and cycles_ change together under waitMutex_ and the notify follows, so SendSet
    // and WaitForCycles see both.
    doneTicket_ = sentTicket_;
    ++cycles_;
  }
  cycleDone_.notify_all();
}

void TRig::SendQueued(const TQueuedSet& item) {
  bool ok = true;
  const QByteArray bytes = BuildSetCommand(item.Command, item.Value, &ok);
  // A value that does not encode is logged, and nothing is written or awaited.
  if (!ok) {
    LogLocked(QStringLiteral("Set value out of range: ") + QString::number(item.Value));
    return;
  }
  port_.WriteStr(bytes);
  // Without a reply length the validate pattern is dropped, so WaitSetReply only waits for any
  // byte.
  WaitSetReply(item.Command.ReplyLength, item.Command.ReplyLength > 0 ? item.Command.Validate : TValidate{});
}

void TRig::WaitSetReply(int replyLength, const TValidate& validate) {
  reply_.Clear();
  const auto deadline = Clock::now() + milliseconds(timeout_);
  // Ends on stop, disconnect, the deadline, or an accepted or full reply; with no reply length, on
  // the first bytes read or the first 100 ms without any.
  for (;;) {
    if (!active_ || !port_.Connected()) break;
    const int left = MsUntil(deadline);
    if (left <= 0) break;
    if (port_.WaitForEvent(EV_RXCHAR, replyLength > 0 ? left : std::min(100, left))) {
      const int got = ReadWaiting();
      if (replyLength == 0 && got > 0) break;
      const bool accepted = SetReplyAccepted(replyLength, validate, reply_.Data(), reply_.Count());
      LogLocked(QStringLiteral("Validate Set command: ") + (accepted ? QStringLiteral("True") : QStringLiteral("False")));
      if (accepted || reply_.Full()) break;
    } else if (replyLength == 0) {
      break;
    }
  }
  // Both buffers are purged on every exit so leftover bytes do not reach the next exchange.
  port_.PurgeInput();
  port_.PurgeOutput();
}

int TRig::ReadWaiting() {
  const int waiting = port_.InQueue();
  if (waiting <= 0) return 0;
  if (reply_.Full()) {
    // The buffer never grows past its size: what does not fit is dropped.
    port_.PurgeInput();
    return 0;
  }
  // With 40 bytes waiting and 16 free, 16 are read; the other 24 stay in the port until the next
  // read.
  const int take = std::min(waiting, reply_.Space());
  const int got = port_.Read(reply_.End(), take);
  reply_.Grow(got);
  return got;
}

void TRig::StatusExchange() {
  if (!port_.Connected()) {
    // The device went away: a radio that does not answer, one time limit per cycle.
    online_ = false;
    SleepUntil(Clock::now() + milliseconds(timeout_));
    return;
  }
  for (size_t i = 0; i < rules_.size() && active_; ++i) {
    const TStatusCommand& c = *rules_[i].Command;
    // Bytes that arrived since the last reply belong to no request; they would spoil this one.
    port_.PurgeInput();
    port_.WriteStr(c.Command);
    if (c.ReplyLength == 0) continue;
    reply_.Clear();
    const auto deadline = Clock::now() + milliseconds(timeout_);
    for (;;) {
      if (!active_) break;
      if (!port_.Connected()) {
        online_ = false;
        break;
      }
      const int left = MsUntil(deadline);
      if (left <= 0) {
        online_ = false;  // no valid reply in time; an incomplete one is dropped
        break;
      }
      if (!port_.WaitForEvent(EV_RXCHAR, left)) continue;
      ReadWaiting();
      if (!rules_[i].ReplyEnd) DropUnmatchablePrefix(c.Validate, reply_);
      LogLocked(QStringLiteral("Try validate Status %1 command").arg(i));
      const TReplyCheck check = ExamineStatusReply(rules_[i], reply_.Data(), reply_.Count());
      if (check == TReplyCheck::Valid) {
        online_ = true;
        LogLocked(QStringLiteral("Validate Status %1 command: True!").arg(i));
        ApplyStatus(i);
        break;
      }
      // An invalid reply ends this command without changing online_; only a timeout or a
      // disconnect marks the radio offline.
      if (check == TReplyCheck::Invalid) break;
      if (reply_.Full()) {
        LogLocked(QStringLiteral("Reply longer than %1 bytes dropped").arg(TReplyBuffer::kCapacity));
        break;
      }
    }
  }
}

void TRig::ApplyStatus(size_t index) {
  const TStatusCommand& c = *rules_[index].Command;
  const TStatusReport r = ReadStatusReply(c, reply_.Data(), reply_.Count());
  for (const TDecodedValue& v : r.Values) {
    // A frequency below zero is not a frequency: it is ignored.
    switch (v.Param) {
      case pmFreq:
        LogLocked(QStringLiteral("PM_FREQ = ") + QString::number(v.Value));
        if (v.Value >= 0) state_.SetFreq(static_cast<uint32_t>(v.Value));
        break;
      case pmFreqA:
        LogLocked(QStringLiteral("PM_FREQA = ") + QString::number(v.Value));
        if (v.Value >= 0) state_.SetFreqA(static_cast<uint32_t>(v.Value));
        break;
      case pmFreqB:
        LogLocked(QStringLiteral("PM_FREQB = ") + QString::number(v.Value));
        if (v.Value >= 0) state_.SetFreqB(static_cast<uint32_t>(v.Value));
        break;
      case pmPitch:
        LogLocked(QStringLiteral("PM_PITCH = ") + QString::number(v.Value));
        state_.SetPitch(v.Value);
        break;
      case pmRitOffset:
        LogLocked(QStringLiteral("PM_RITOFFSET = ") + QString::number(v.Value));
        state_.SetRitOffset(v.Value);
        break;
      default:
        break;
    }
  }
  LogLocked(QStringLiteral("Get status = $") + QStringLiteral("%1").arg(r.Bits, 8, 16, QLatin1Char('0')).toUpper());
  // The first command of a cycle publishes what the previous cycle gathered.
  if (index == 0) {
    // With STATUS1 and STATUS2, cycle N ORs both replies' bits into accumulator_, and STATUS1's
    // valid reply in cycle N+1 publishes them; a cycle whose first command gets no valid reply
    // publishes nothing.
    state_.SetStatus(accumulator_);
    accumulator_ = r.Bits;
  } else {
    accumulator_ |= r.Bits;
  }
}

void TRig::Log(const QString& text) {
  std::lock_guard engine(engineMutex_);
  LogLocked(text);
}

void TRig::LogLocked(const QString& text) {
  if (debug_.IsOn()) debug_.Log(text, reply_.Bytes());
}

// ---------------------------------------------------------------------------------------
// User-interface thread

void TRig::CheckChanges() {
  // Marks a sent command as seen (1 to 2) before comparing, and as done (2 to 3) after the event.
  uint8_t expect = 1;
  setState_.compare_exchange_strong(expect, 2);
  const TRigValues now = state_.Snapshot();
  if (!now.SameReport(notified_)) {
    notified_ = now;
    if (OnParamsChange) OnParamsChange(this, rigNumber_);
  }
  expect = 2;
  setState_.compare_exchange_strong(expect, 3);
}

bool TRig::SendSet(const TSetCommand& command, int64_t value) {
  // Refused at once while offline or stopped; nothing is queued.
  if (!online_ || !active_) return false;
  const uint64_t ticket = queue_.Add(command, value);
  setState_ = 0;
  bool done = false;
  {
    std::unique_lock lock(waitMutex_);
    // Wakes on each finished cycle: ticket 7 is done once a cycle ends with doneTicket_ at 7 or
    // more.
    cycleDone_.wait_for(lock, milliseconds(timeout_), [&] { return doneTicket_ >= ticket || !active_; });
    done = doneTicket_ >= ticket;
  }
  if (done) {
    // Running the check here raises OnParamsChange before SendSet returns, without waiting for the
    // 50 ms timer.
    CheckChanges();
  } else if (!online_) {
    // The radio stopped answering: the command would otherwise go out whenever it comes
    // back, perhaps long after the operator moved on. While the radio answers, a command
    // that merely missed the time limit stays queued for the next cycle.
    queue_.Remove(ticket);
  }
  setState_ = 3;
  return done;
}

bool TRig::Send(uint32_t param, int64_t value) {
  const TSetCommand& c = rig_.Commands.SetCommand(param);
  // A parameter with no command in the rig file sends nothing and returns false.
  if (!c.Exists) return false;
  return SendSet(c, value);
}

bool TRig::SendOnOff(bool on, uint32_t onParam, uint32_t offParam) {
  if (on && rig_.Commands.SetCommand(onParam).Exists) return Send(onParam, 0);
  return Send(offParam, 0);
}

bool TRig::SetFreq(uint32_t hz) {
  // Without a pmFreq command, VFOA, VFOAA, VFOAB and no VFO tune A; any other VFO, such as VFOBA,
  // tunes B.
  if (rig_.Commands.SetCommand(pmFreq).Exists) return hz != Freq() && Send(pmFreq, hz);
  const TRigVfo vfo = Vfo();
  if (vfo == VFOA || vfo == VFOAA || vfo == VFOAB || vfo == VFONone) return SetFreqA(hz);
  return SetFreqB(hz);
}

bool TRig::SetFreqA(uint32_t hz) { return hz != FreqA() && Send(pmFreqA, hz); }
bool TRig::SetFreqB(uint32_t hz) { return hz != FreqB() && Send(pmFreqB, hz); }
bool TRig::SetPitch(int32_t hz) { return hz != Pitch() && Send(pmPitch, hz); }
bool TRig::SetRitOffset(int32_t hz) { return hz != RitOffset() && Send(pmRitOffset, hz); }
bool TRig::ClearRit() { return Send(pmRit0, 0); }

bool TRig::SetVfo(TRigVfo vfo) {
  static constexpr uint32_t kParams[] = {pmVfoA, pmVfoB, pmVfoAA, pmVfoBB, pmVfoAB, pmVfoBA};
  // kParams is indexed by the TRigVfo value, so its order must follow that enum up to VFONone.
  if (vfo >= VFONone || vfo == Vfo()) return false;
  return Send(kParams[vfo], 0);
}

bool TRig::SetSplit(bool on) { return on != Split() && SendOnOff(on, pmSplitOn, pmSplitOff); }
bool TRig::SetRit(bool on) { return on != Rit() && SendOnOff(on, pmRitOn, pmRitOff); }
bool TRig::SetXit(bool on) { return on != Xit() && SendOnOff(on, pmXitOn, pmXitOff); }
bool TRig::SetTx(bool on) { return on != Tx() && SendOnOff(on, pmTx, pmRx); }

bool TRig::SetMode(uint32_t modeBit) {
  if (!IsModeBit(modeBit) || modeBit == Mode()) return false;
  return Send(modeBit, 0);
}

bool TRig::SendCustom(const QString& text, const QString& separator, QString* error, QList<QByteArray>* sent) {
  if (sent) sent->clear();
  if (!online_) {
    if (error) *error = QStringLiteral("The radio is not online");
    return false;
  }
  QList<TCustomPiece> pieces;
  // The whole text is parsed before any byte is written, so a bad piece sends nothing.
  if (!ParseCustomCommand(text, separator, &pieces, error)) return false;
  for (const TCustomPiece& p : pieces) {
    // The engine lock is taken per piece, so a poll cycle may run between the pieces of one custom
    // command.
    std::lock_guard engine(engineMutex_);
    if (p.IsText)
      debug_.LogWriteStr(p.Bytes);
    else
      debug_.LogWrite(p.Bytes);
    port_.WriteStr(p.Bytes);
    if (sent) *sent << p.Bytes;
  }
  return true;
}
