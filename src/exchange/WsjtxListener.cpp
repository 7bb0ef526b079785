/*
 * Owns the UDP socket that Start binds and Stop drops, and turns each datagram read from it into
 * counters and signals. ReadPending drains the socket on each readyRead and passes every payload
 * to HandleDatagram. HandleDatagram parses the payload with ReadDatagram, counts it as received
 * and as malformed, ignored or a contact, and emits the signal of the message's kind. Both contact
 * messages become a TWsjtxContact before Contact is emitted, so receivers see one form.
 */
#include "exchange/WsjtxListener.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QUdpSocket>

#include <variant>

TWsjtxListener::TWsjtxListener(QObject* parent) : QObject(parent) {}

TWsjtxListener::~TWsjtxListener() = default;

bool TWsjtxListener::Start(const QHostAddress& address, quint16 port, QString* error) {
  // Stopping first releases any old socket before the port is bound again, and a failed Start
  // leaves the listener stopped because socket_ is only set on success.
  Stop();
  auto socket = std::make_unique<QUdpSocket>();
  const bool multicast = address.isMulticast();
  // A multicast group is shared with other listeners on the same port; a unicast port is
  // not, so that a second logger on it is told at once.
  const bool bound = multicast ? socket->bind(address.protocol() == QAbstractSocket::IPv6Protocol
                                                  ? QHostAddress(QHostAddress::AnyIPv6)
                                                  : QHostAddress(QHostAddress::AnyIPv4),
                                              port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)
                               : socket->bind(address, port);
  if (!bound) {
    if (error) *error = socket->errorString();
    return false;
  }
  if (multicast) {
    bool joined = false;
    for (const QNetworkInterface& nif : QNetworkInterface::allInterfaces()) {
      if (!(nif.flags() & QNetworkInterface::IsUp) || !(nif.flags() & QNetworkInterface::CanMulticast)) continue;
      // The join is tried on each interface that is up and can multicast; one success is enough,
      // and putting the call before `|| joined` gives every interface its try.
      joined = socket->joinMulticastGroup(address, nif) || joined;
    }
    // When no interface joined, the system's default interface is tried last.
    if (!joined && !socket->joinMulticastGroup(address)) {
      if (error) *error = socket->errorString();
      return false;
    }
  }
  connect(socket.get(), &QUdpSocket::readyRead, this, &TWsjtxListener::ReadPending);
  socket_ = std::move(socket);
  return true;
}

void TWsjtxListener::Stop() { socket_.reset(); }

bool TWsjtxListener::Listening() const { return socket_ != nullptr; }

quint16 TWsjtxListener::Port() const { return socket_ ? socket_->localPort() : 0; }

void TWsjtxListener::ReadPending() {
  // socket_ is checked again each round so the loop ends if a receiver of an emitted signal stops
  // the listener.
  while (socket_ && socket_->hasPendingDatagrams()) {
    // receiveDatagram reads at most the UDP payload size.
    const QNetworkDatagram d = socket_->receiveDatagram(wsjtx::kMaxDatagram);
    HandleDatagram(d.data());
  }
}

void TWsjtxListener::HandleDatagram(QByteArrayView datagram) {
  ++counters_.received;
  wsjtx::TMessage m;
  switch (wsjtx::ReadDatagram(datagram, &m)) {
    case wsjtx::TReadResult::Malformed:
      ++counters_.malformed;
      return;
    case wsjtx::TReadResult::Ignored:
      ++counters_.ignored;
      return;
    case wsjtx::TReadResult::Ok:
      break;
  }
  if (const auto* h = std::get_if<wsjtx::THeartbeat>(&m.body)) {
    emit Heartbeat(m.id, *h);
  } else if (const auto* s = std::get_if<wsjtx::TStatus>(&m.body)) {
    emit Status(m.id, *s);
  } else if (const auto* d = std::get_if<wsjtx::TDecode>(&m.body)) {
    emit Decode(m.id, *d);
  } else if (std::holds_alternative<wsjtx::TClose>(m.body)) {
    emit Closed(m.id);
  } else if (const auto* q = std::get_if<wsjtx::TQsoLogged>(&m.body)) {
    ++counters_.contacts;
    emit Contact(m.id, ContactFromQsoLogged(*q));
  } else if (const auto* a = std::get_if<wsjtx::TLoggedAdif>(&m.body)) {
    TWsjtxContact contact;
    if (!ContactFromAdif(*a, adif_, &contact)) {
      ++counters_.malformed;
      emit Dropped(QStringLiteral("Logged ADIF without a record"));
      return;
    }
    ++counters_.contacts;
    emit Contact(m.id, contact);
  }
}
