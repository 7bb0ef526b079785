#pragma once
// Fake transceivers on a pseudo-terminal, for the serial port and CAT engine tests.
//
// A fake radio runs its own thread on the master side of a TPseudoTerminal; the code under
// test opens Port() like any serial port. The radio keeps a small state (VFO frequencies,
// mode, split, transmit) that the commands change and the replies report, records every
// command it received, and can be scripted: a fixed reply for a command, silence, replies
// split into chunks with pauses between them, and an unplug.
#include "PseudoTerminal.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

class TFakeRadio {
 public:
  // Modes as the Kenwood-style MD command numbers them.
  enum TMode { kLSB = 1, kUSB = 2, kCW = 3, kFM = 4, kAM = 5, kFSK = 6, kCWR = 7, kFSKR = 9 };

  struct TState {
    uint32_t freqA = 14195000;
    uint32_t freqB = 7050000;
    int mode = kUSB;
    bool split = false;
    bool tx = false;
    bool vfoB = false;  // receiving on VFO B
    int ritOffset = 0;
    bool rit = false;
    bool xit = false;
  };

  virtual ~TFakeRadio();

  QString Port() const { return pty_.SlavePath(); }
  TState State() const;
  void SetState(const TState& state);

  // Every complete command received, in order.
  QList<QByteArray> Received() const;
  void ClearReceived();
  // Replies to `command` with `reply` instead of the radio's own answer (empty: no reply).
  void Script(const QByteArray& command, const QByteArray& reply);
  void SetSilent(bool silent) { silent_ = silent; }
  // Each reply goes out in `chunks` parts with `pauseMs` between them.
  void SetChunks(int chunks, int pauseMs) {
    chunks_ = chunks < 1 ? 1 : chunks;
    pauseMs_ = pauseMs;
  }
  // Closes the master side: the port under test sees its device disappear.
  void Unplug();

 protected:
  TFakeRadio();
  void Start();
  void Stop();
  // Takes complete commands off the front of `input` and returns the bytes to send back.
  virtual QByteArray Handle(QByteArray& input) = 0;
  // A command's reply, honouring the script; `own` is the radio's answer.
  QByteArray Answer(const QByteArray& command, const QByteArray& own);

  mutable std::mutex mutex_;
  TState state_;

 private:
  void Run();
  void Send(const QByteArray& bytes);

  TPseudoTerminal pty_;
  std::thread thread_;
  int stopFd_ = -1;
  QList<QByteArray> received_;
  QHash<QByteArray, QByteArray> script_;
  std::atomic<bool> silent_{false};
  std::atomic<int> chunks_{1};
  std::atomic<int> pauseMs_{0};
};

// A Kenwood-style radio: ASCII commands ending in ";" (FA, FB, MD, IF, TX, RX, FR, FT, RT,
// XT, RC, ID, AI). Frequencies have `digits` digits (11 for the Kenwood and Elecraft
// families). Unknown commands answer "?;".
class TKenwoodFakeRadio : public TFakeRadio {
 public:
  explicit TKenwoodFakeRadio(int digits = 11);
  ~TKenwoodFakeRadio() override;
  // The 38-byte IF status reply for the current state.
  QByteArray IfReply() const;

 protected:
  QByteArray Handle(QByteArray& input) override;

 private:
  QByteArray Reply(const QByteArray& command);
  QByteArray Freq(uint32_t hz) const;
  int digits_;
};

// A Yaesu-style ASCII radio of the newer families: nine-digit frequencies, a 28-byte IF
// answer (memory channel, frequency, clarifier offset, RX and TX clarifier switches, mode as
// one hexadecimal digit), "MD0x;" to set the mode, "FT2;"/"FT3;" to leave or enter split
// (answered as "FT0;"/"FT1;"), "TX0;"/"TX1;" for receive and transmit, RT, XT, RC, AI. The
// state's mode holds the radio's own mode digit (1 LSB, 2 USB, 3 CW, 4 FM, 5 AM, 6 RTTY-L,
// 7 CW-R, 8 DATA-L, 9 RTTY-U, 0xC DATA-U, ...).
class TYaesuFakeRadio : public TFakeRadio {
 public:
  TYaesuFakeRadio();
  ~TYaesuFakeRadio() override;
  QByteArray IfReply() const;

 protected:
  QByteArray Handle(QByteArray& input) override;

 private:
  QByteArray Reply(const QByteArray& command);
};

// An Icom CI-V style radio at `address` talking to controller E0: frames FE FE to from cmd
// [data] FD. Like the real bus, every frame sent to it comes back as an echo before the
// answer. Commands: 03/04 read frequency/mode, 05/06 set them, 07 VFO select, 0F split,
// 1C 00 transmit, 1A (accepted); an unknown command answers NG (FA).
class TIcomFakeRadio : public TFakeRadio {
 public:
  explicit TIcomFakeRadio(uint8_t address = 0x94);
  ~TIcomFakeRadio() override;
  void SetEcho(bool echo) { echo_ = echo; }
  // CI-V mode codes.
  static uint8_t CivMode(int mode);
  static int ModeFromCiv(uint8_t civ);

 protected:
  QByteArray Handle(QByteArray& input) override;

 private:
  QByteArray Reply(const QByteArray& frame);
  QByteArray Frame(const QByteArray& body) const;
  uint8_t address_;
  std::atomic<bool> echo_{true};
};
