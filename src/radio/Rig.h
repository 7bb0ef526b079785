#pragma once
// TRig: the CAT engine of one radio.
//
// It polls the radio on a thread of its own, driven by a rig description file, keeps what
// the radio reported (frequencies, offsets, status bits) and sends set commands through a
// queue that the poll thread empties at the start of each cycle. The user-interface thread
// learns about changes from a 50 ms timer that raises OnParamsChange.
//
// Threads:
//  - the poll thread runs the INIT commands once, then one poll cycle per PollInterval ms
//    (continuously when PollInterval is exactly 100); a cycle that overruns its period is
//    followed at once by the next. A cycle holds the engine lock from start to end; raw
//    commands (SendCustom) take the same lock.
//  - the reported values are atomics read without a lock (TRigState).
//  - SendSet queues and then waits on a condition variable until a finished cycle has sent
//    the command and read the radio back, or the time limit passes. It runs no event loop, so
//    nothing the user does can re-enter it; it performs the change check itself before it
//    returns, so the change event has been raised by then.
//  - Stop closes the port, which wakes any wait of the poll thread at once, and joins the
//    thread; Start and Stop may be repeated any number of times.
#include "radio/CatDebugLog.h"
#include "radio/ComPort.h"
#include "radio/RigCommands.h"
#include "radio/RigReply.h"
#include "radio/RigSettings.h"
#include "radio/RigState.h"
#include "radio/SafeSetCommamdArray.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class TTvIniFile;

class TRig : public QObject {
  Q_OBJECT
 public:
  // `settings` holds the [RIGSetup] section; it is read at once. Without one the engine
  // starts from the defaults and LoadSettings/SaveSettings do nothing.
  TRig(int rigNumber, TTvIniFile* settings, QObject* owner = nullptr);
  ~TRig() override;

  int RigNumber() const { return rigNumber_; }
  TComPort& Port() { return port_; }

  // Settings. Change them only while the engine is stopped.
  QString Radio() const { return radio_; }
  void SetRadio(const QString& name) { radio_ = name; }
  uint32_t PollInterval() const { return pollInterval_; }
  void SetPollInterval(uint32_t ms) { pollInterval_ = ms == 0 ? 1 : ms; }
  uint32_t Timeout() const { return timeout_; }
  void SetTimeout(uint32_t ms) { timeout_ = ms == 0 ? 1 : ms; }
  TRigSettings Settings() const;
  void ApplySettings(const TRigSettings& s);
  void LoadSettings();
  void SaveSettings();  // writes every key of [RIGSetup] and flushes the file

  // Opens the port, loads Rigs/<Radio>.ini and starts polling; false when it did not start.
  // A port that cannot be opened is reported ("CAT: Error open COM port: <port>", caption
  // "Error"); a missing or malformed rig file is not (the port then stays open until Stop).
  bool Start();
  void Stop();
  bool Active() const { return active_; }
  // The radio gave a valid status reply and has not failed to answer since.
  bool Online() const { return online_; }
  // Poll cycles finished since Start; WaitForCycles waits until `count` have finished.
  uint64_t Cycles() const { return cycles_; }
  bool WaitForCycles(uint64_t count, int ms);

  const TRigCommands& Commands() const { return rig_.Commands; }
  TRigParamMask ReadableParams() const { return rig_.ReadableParams; }
  TRigParamMask WriteableParams() const { return rig_.WriteableParams; }

  // What the radio reported, and what follows from it.
  TRigValues Values() const { return state_.Snapshot(); }
  uint32_t Freq() const { return Values().Freq; }
  uint32_t FreqA() const { return Values().FreqA; }
  uint32_t FreqB() const { return Values().FreqB; }
  int32_t Pitch() const { return Values().Pitch; }
  int32_t RitOffset() const { return Values().RitOffset; }
  // Status bits of the last complete poll cycle.
  TRigParamMask Status() const { return Values().Status; }
  uint32_t RxFreq() const { return Values().RxFreq(); }
  uint32_t TxFreq() const { return Values().TxFreq(); }
  TRigVfo Vfo() const { return Values().Vfo(); }
  bool Split() const { return Values().Split(); }
  bool Rit() const { return Values().Rit(); }
  bool Xit() const { return Values().Xit(); }
  bool Tx() const { return Values().Tx(); }
  uint32_t Mode() const { return Values().Mode(); }
  bool Rit0() const { return Values().Rit0(); }

  // Set operations. Each sends nothing when the value equals the current one or the rig
  // file lacks the command; true when a command was sent and the radio read back.
  bool SetFreq(uint32_t hz);
  bool SetFreqA(uint32_t hz);
  bool SetFreqB(uint32_t hz);
  bool SetPitch(int32_t hz);
  bool SetRitOffset(int32_t hz);
  bool ClearRit();
  bool SetVfo(TRigVfo vfo);
  bool SetSplit(bool on);
  bool SetRit(bool on);
  bool SetXit(bool on);
  bool SetTx(bool on);
  bool SetMode(uint32_t modeBit);
  // Queues one set command and waits (at most Timeout ms) until a poll cycle has sent it
  // and read the radio back. Dropped at once while the radio is offline. A command still
  // queued when the time runs out stays queued while the radio answers, and is withdrawn
  // when it does not, so it is never sent after the radio comes back.
  bool SendSet(const TSetCommand& command, int64_t value);
  // Progress of the last SendSet: 0 queued, 1 a cycle sent it, 2 the change check saw that,
  // 3 done (also the idle value).
  uint8_t SetState() const { return setState_; }

  // Raw commands (see ParseCustomCommand), only while online. A text with a piece that is
  // neither "(text)" nor whole hex pairs sends nothing and sets `error`. `sent` receives the
  // bytes of each piece.
  bool SendCustom(const QString& text, const QString& separator, QString* error = nullptr,
                  QList<QByteArray>* sent = nullptr);

  bool StartDebug(const QString& fileName) { return debug_.Start(fileName); }
  void StopDebug() { debug_.Stop(); }
  bool Debugging() const { return debug_.IsOn(); }
  QString DebugFilePath() const { return debug_.FilePath(); }
  void Log(const QString& text);

  // Raised on this object's thread when a reported value changed since the last call.
  std::function<void(TRig* sender, int rigNumber)> OnParamsChange;
  // The change check the 50 ms timer runs.
  void CheckChanges();

 private:
  using Clock = std::chrono::steady_clock;
  bool Send(uint32_t param, int64_t value);
  bool SendOnOff(bool on, uint32_t onParam, uint32_t offParam);
  void PollLoop();
  bool SleepUntil(Clock::time_point until);  // false once stopped
  void RunInit();
  void PollCycle();
  void SendQueued(const TQueuedSet& item);
  void WaitSetReply(int replyLength, const TValidate& validate);
  void StatusExchange();
  void ApplyStatus(size_t index);
  int ReadWaiting();
  void LogLocked(const QString& text);

  const int rigNumber_;
  TTvIniFile* settings_;
  TComPort port_;
  QString radio_ = QStringLiteral("None");
  std::atomic<uint32_t> pollInterval_{500};
  std::atomic<uint32_t> timeout_{4000};

  // Set by Start before the poll thread runs; read-only while it runs.
  TRigFile rig_;
  std::vector<TStatusRule> rules_;

  std::atomic<bool> active_{false};
  std::atomic<bool> online_{false};
  TRigState state_;
  TRigValues notified_;  // user-interface thread only
  std::atomic<uint8_t> setState_{3};
  TSafeSetCommamdArray queue_;

  // Poll thread state, guarded by the engine lock.
  std::mutex engineMutex_;
  TReplyBuffer reply_;
  TRigParamMask accumulator_ = 0;
  uint64_t sentTicket_ = 0;

  // Sleeping, stopping and cycle completion.
  std::mutex waitMutex_;
  std::condition_variable wake_;
  std::condition_variable cycleDone_;
  std::atomic<uint64_t> cycles_{0};
  uint64_t doneTicket_ = 0;  // the newest ticket a finished cycle had sent

  TCatDebugLog debug_;
  QTimer changeTimer_;
  std::thread thread_;
};
