#pragma once
// The antenna rotor: connection from "Rotor.ini", and turns.
//
// Turns run on one worker thread, one after the other in the order they were asked for, so
// the slow controllers (ProSisTel C takes two seconds a turn) never block the user
// interface and two turns never mix their bytes on the line. A rotctld connection that went
// down is tried again every few seconds on the worker. Connecting again or
// disconnecting cancels the turn in progress between two writes, drops the turns still
// waiting, and closes the port only once the worker has let go of it.
//
// Everything but the worker runs on the user-interface thread.
#include "radio/RotorControl.h"
#include "radio/RotorSettings.h"

#include <QObject>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

class TRotorLink;
class TRotorProtocol;

class TRotor : public QObject, public TRotorControl {
  Q_OBJECT
 public:
  explicit TRotor(QObject* parent = nullptr);
  ~TRotor() override;

  // Reads "Rotor.ini" in the data folder and connects as it says. "None" disconnects. A
  // port or rotctld that cannot be reached shows "Rotor: error connect to " and its name
  // (caption "Error") and leaves the rotor disconnected. True when connected.
  bool ConnectRotor();
  // The same from settings at hand (the setup dialog's test, tovak-cli).
  bool ConnectRotor(const TRotorSettings& settings);
  void DisconnectRotor();

  bool RotorConnected() const override;
  void TurnRotor(int degrees) override;

  // The settings of the last ConnectRotor.
  TRotorSettings Settings() const;
  // Turns asked for and not yet finished (the one being sent included).
  int PendingTurns() const;
  // Caps the pauses of the slow protocols (tests).
  void SetPauseLimit(int ms);

 signals:
  // Connected or disconnected, or the link went away: the heading panel is repainted.
  void RotorConnectionChanged(bool connected);
  // A turn was sent (`azimuth` after the correction), or failed with `error`.
  void TurnFinished(int azimuth, bool ok, const QString& error);

 private:
  struct TTurn {
    int degrees = 0;
    uint64_t generation = 0;
  };
  void Disconnect(bool notify);
  void StartWorker();
  void WorkerLoop();
  // Runs on the user-interface thread for each turn the worker finished.
  Q_INVOKABLE void DeliverTurn(int azimuth, bool ok, const QString& error, bool up);
  // Runs on the user-interface thread when the worker brought a lost connection back.
  Q_INVOKABLE void DeliverReconnected();

  TRotorSettings settings_;
  std::unique_ptr<TRotorProtocol> protocol_;
  std::unique_ptr<TRotorLink> link_;
  int pauseLimit_ = 1 << 30;

  // Guards the queue, the correction and what the worker is doing.
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<TTurn> queue_;
  uint64_t generation_ = 0;
  int correction_ = 0;
  bool busy_ = false;
  bool stop_ = false;
  std::thread worker_;
};
