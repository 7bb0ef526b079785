#pragma once
// The logger's link to digital-mode programs (WSJT-X, JTDX): the UDP listener started and
// stopped by the settings, contacts logged through the log context (at once, or after the
// operator confirms them), the sender's dial frequency and mode shown as the transceiver's
// while no CAT is in use, the peer's heartbeats, and decoded calls that would be new
// announced when asked. The windows follow it through its signals.
#include "exchange/WsjtxContact.h"
#include "exchange/WsjtxSettings.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <deque>
#include <memory>

class QTimer;
class TLogContext;
class TWsjtxListener;
class TWsjtxLogger;

class TWsjtxLink : public QObject {
  Q_OBJECT

 public:
  // A peer is taken as gone when no heartbeat came for this long (they come every 15 s).
  static constexpr int kPeerTimeoutMs = 40000;

  explicit TWsjtxLink(TLogContext& context, QObject* parent = nullptr);
  ~TWsjtxLink() override;

  // Starts, restarts or stops the listener for the settings. False (with a message) when
  // it should listen and cannot.
  bool Apply(const TWsjtxSettings& settings);
  bool Listening() const;
  quint16 Port() const;
  const TWsjtxSettings& Settings() const { return settings_; }
  // The sender whose heartbeats arrive; empty when none does.
  QString Peer() const { return peer_; }
  TWsjtxListener& Listener() { return *listener_; }

  // Logs a contact (one the operator confirmed, or one that arrived with "log
  // automatically"). While a log record is being edited the contact waits and is logged
  // once the edit ends.
  void LogContact(const TWsjtxContact& contact);
  // Contacts waiting for the end of an edit.
  int Waiting() const { return int(waiting_.size()); }

 signals:
  // A line for the messages window; `important` ones also bring the window up.
  void Message(const QString& text, bool important);
  // "Ask first": the operator is to confirm the contact (LogContact) or drop it.
  void ConfirmContact(const TWsjtxContact& contact);
  // The peer came (a heartbeat after none) or went (none for kPeerTimeoutMs, or it closed).
  void PeerChanged(const QString& id, bool connected);
  // A contact went into the log.
  void ContactLogged(const QString& call);

 private:
  void OnContact(const TWsjtxContact& contact);
  void OnHeartbeat(const QString& id);
  void OnStatus(const QString& id, quint64 dialHz, const QString& mode);
  void OnDecode(const QString& message, int snr, const QString& mode);
  void CheckPeer();
  void LogWaiting();

  TLogContext& context_;
  TWsjtxSettings settings_;
  std::unique_ptr<TWsjtxListener> listener_;
  std::unique_ptr<TWsjtxLogger> logger_;
  QTimer* timer_ = nullptr;  // retries waiting contacts, watches the peer
  std::deque<TWsjtxContact> waiting_;
  QString peer_;
  qint64 lastHeartbeatMs_ = 0;
  quint64 dialHz_ = 0;  // the last Status, for the band of decoded calls
  QString mode_;
  QStringList announced_;  // calls announced in this band and mode, to announce each once
};
