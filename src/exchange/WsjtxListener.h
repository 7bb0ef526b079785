#pragma once
// The UDP listener for digital-mode programs: binds an address and port (a multicast group
// is joined on every interface that can), reads each datagram with the bounded reader and
// hands the messages on as signals. A datagram that is malformed is dropped and counted;
// one of an unknown schema or type is ignored and counted. Contacts come out as ADIF
// records whichever of the two contact messages carried them.
#include "exchange/AdifSettings.h"
#include "exchange/WsjtxContact.h"
#include "exchange/WsjtxDatagram.h"

#include <QHostAddress>
#include <QObject>
#include <QString>

#include <memory>

class QUdpSocket;

struct TWsjtxCounters {
  qint64 received = 0, malformed = 0, ignored = 0, contacts = 0;
};

class TWsjtxListener : public QObject {
  Q_OBJECT

 public:
  static constexpr quint16 kDefaultPort = 2237;

  explicit TWsjtxListener(QObject* parent = nullptr);
  ~TWsjtxListener() override;

  // Tag renaming and user fields for the ADIF text of "Logged ADIF".
  void SetAdifSettings(const TAdifSettings& settings) { adif_ = settings; }

  // Listens on `address` and `port` (0: any free port, see Port()); a multicast address is
  // joined. False with *error when the socket cannot be bound.
  bool Start(const QHostAddress& address, quint16 port, QString* error);
  void Stop();
  bool Listening() const;
  quint16 Port() const;

  const TWsjtxCounters& Counters() const { return counters_; }

  // Handles one datagram as if it had arrived (the socket's path; tests and benchmarks).
  void HandleDatagram(QByteArrayView datagram);

 signals:
  void Heartbeat(const QString& id, const wsjtx::THeartbeat& heartbeat);
  void Status(const QString& id, const wsjtx::TStatus& status);
  void Decode(const QString& id, const wsjtx::TDecode& decode);
  // The sender is closing.
  void Closed(const QString& id);
  void Contact(const QString& id, const TWsjtxContact& contact);
  // A "Logged ADIF" message without a record: counted as malformed as well.
  void Dropped(const QString& reason);

 private:
  void ReadPending();

  std::unique_ptr<QUdpSocket> socket_;
  TAdifSettings adif_;
  TWsjtxCounters counters_;
};
