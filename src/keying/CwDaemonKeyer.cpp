#include "keying/CwDaemonKeyer.h"

#include "keying/CwDaemonReply.h"
#include "keying/MorseCode.h"

#include <QHostInfo>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <algorithm>

namespace {
// How long past its keying time an echo may be late before the keyer stops waiting for it.
constexpr int64_t kEchoGraceMs = 3000;
}  // namespace

TCwDaemonKeyer::TCwDaemonKeyer(const QString& host, uint16_t port, QObject* parent)
    : TKeyer(parent), socket_(new QUdpSocket(this)), hostName_(host), port_(port) {
  clock_.start();
  connect(socket_, &QUdpSocket::readyRead, this, &TCwDaemonKeyer::ReadReplies);
}

TCwDaemonKeyer::~TCwDaemonKeyer() { StopServer(); }

void TCwDaemonKeyer::StartServer() {
  if (host_.isNull()) {
    host_ = QHostAddress(hostName_);
    if (host_.isNull()) {
      const QHostInfo info = QHostInfo::fromName(hostName_);
      if (!info.addresses().isEmpty()) host_ = info.addresses().first();
    }
    if (host_.isNull()) {
      RaiseMessage(QStringLiteral("cwdaemon: unknown host ") + hostName_);
      return;
    }
  }
  if (socket_->state() != QAbstractSocket::BoundState)
    socket_->bind(host_.protocol() == QAbstractSocket::IPv6Protocol ? QHostAddress::AnyIPv6 : QHostAddress::AnyIPv4, 0);
  SetSpeed(cpm_);
}

void TCwDaemonKeyer::StopServer() {
  if (host_.isNull()) return;
  if (IsTransmitting()) EndCw();
  socket_->close();
}

void TCwDaemonKeyer::Send(const QByteArray& datagram) {
  if (host_.isNull() || datagram.isEmpty()) return;
  socket_->writeDatagram(datagram, host_, port_);
}

void TCwDaemonKeyer::Tagged(const QByteArray& text, int64_t expectedMs) {
  if (text.isEmpty() || host_.isNull()) return;
  ++sent_;
  Send(CwDaemonEscape('h', QByteArray::number(sent_)));
  Send(text);
  dueMs_ = std::max<int64_t>(dueMs_, clock_.elapsed()) + expectedMs;
  overdueReported_ = false;
}

void TCwDaemonKeyer::PutChar(QChar c, int delay, int ratio) {
  const QByteArray text = CwDaemonText(c);
  TMorseTiming timing;
  timing.cpm = cpm_;
  timing.delay = delay;
  timing.ratio = ratio;
  int64_t us = 0;
  for (const TKeyStep& s : CharSteps(c, timing)) us += s.us;
  Tagged(text, us / 1000);
}

void TCwDaemonKeyer::SendText(const QByteArray& text) {
  TMorseTiming timing;
  timing.cpm = cpm_;
  int64_t us = 0;
  for (const char c : text)
    for (const TKeyStep& s : CharSteps(QChar::fromLatin1(c), timing)) us += s.us;
  QByteArray clean;
  for (const char c : text) clean += CwDaemonText(QChar::fromLatin1(c));
  Tagged(clean, us / 1000);
}

void TCwDaemonKeyer::ReadReplies() {
  while (socket_->hasPendingDatagrams()) {
    const QNetworkDatagram d = socket_->receiveDatagram(512);
    if (d.senderAddress().isEqual(host_, QHostAddress::TolerantConversion) == false) continue;
    if (const auto tag = ParseCwDaemonEcho(d.data())) {
      // Only tags this keyer sent count; a stale or foreign echo changes nothing.
      if (*tag <= sent_ && *tag > echoed_) echoed_ = *tag;
    }
  }
}

bool TCwDaemonKeyer::AllSent() const {
  if (echoed_ == sent_) return true;
  if (clock_.elapsed() > dueMs_ + kEchoGraceMs) {
    if (!overdueReported_) {
      overdueReported_ = true;
      const_cast<TCwDaemonKeyer*>(this)->RaiseMessage(QStringLiteral("cwdaemon does not answer"));
    }
    return true;
  }
  return false;
}

void TCwDaemonKeyer::SetState(bool ptt, bool tune, bool keying) {
  const bool was = IsTransmitting();
  ptt_ = ptt;
  tune_ = tune;
  keying_ = keying;
  if (was != IsTransmitting()) emit TransmitStateChanged();
}

void TCwDaemonKeyer::ClearText() {
  Send(CwDaemonEscape('4'));
  echoed_ = sent_;
  dueMs_ = clock_.elapsed();
}

void TCwDaemonKeyer::EndCw() {
  ClearText();
  Send(CwDaemonEscape('a', "0"));
  SetState(false, false, false);
}

void TCwDaemonKeyer::EndCwNoPtt() {
  ClearText();
  SetState(ptt_, false, false);
}

void TCwDaemonKeyer::BeginCw(int txDelayMs) {
  // cwdaemon waits at most 50 ms after raising PTT itself.
  Send(CwDaemonEscape('d', QByteArray::number(std::clamp(txDelayMs, 0, 50))));
  Send(CwDaemonEscape('a', "1"));
  SetState(true, false, true);
}

void TCwDaemonKeyer::BeginCwNoPtt() { SetState(ptt_, false, true); }

void TCwDaemonKeyer::PttOn(int) {
  Send(CwDaemonEscape('a', "1"));
  SetState(true, tune_, keying_);
}

void TCwDaemonKeyer::PttOff() {
  Send(CwDaemonEscape('a', "0"));
  SetState(false, tune_, keying_);
}

void TCwDaemonKeyer::TuneOn(int txDelayMs) {
  Send(CwDaemonEscape('d', QByteArray::number(std::clamp(txDelayMs, 0, 50))));
  Send(CwDaemonEscape('a', "1"));
  // cwdaemon tunes for at most ten seconds per request.
  Send(CwDaemonEscape('c', "10"));
  SetState(true, true, false);
}

void TCwDaemonKeyer::TuneOnNoPtt() {
  Send(CwDaemonEscape('c', "10"));
  SetState(ptt_, true, false);
}

void TCwDaemonKeyer::SetSpeed(int cpm) {
  cpm_ = std::max(cpm, 1);
  Send(CwDaemonEscape('2', QByteArray::number(CwDaemonWpm(cpm_))));
}
