/*
 * Talks to rotctld over a non-blocking TCP socket, and every wait goes through poll on both the
 * socket and an eventfd, so Cancel can cut any wait short. Open records host and port, and Connect
 * tries each resolved address until one connects. Send reconnects once if the peer has gone and
 * then writes under a fixed timeout. ReadLine splits the received bytes at newlines and keeps the
 * leftover bytes in buffer_ between calls. Drop closes the socket but keeps host_ and port_, so
 * Reconnect and Send can connect again later. Once cancelled_ is set, Send, Pause and Reconnect
 * refuse, and ReadLine refuses as soon as its buffer holds no complete line.
 */
#include "radio/RotorTcpLink.h"

#include <QRegularExpression>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;
// Bounds each Send and each reconnect that Send and Reconnect make.
constexpr int kIoTimeoutMs = 3000;
// No rotctld line is anywhere near this long.
constexpr int kMaxLine = 4096;

// Clamped at 0 so poll never gets a negative, and so infinite, timeout; a deadline already 2.5 s
// past gives 0, and poll then returns at once.
int MsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(left);
}

enum class TWait { Ready, Timeout, Woken, Failed };

// With fd negative only the wake descriptor is polled, which is how Pause sleeps. The wake
// descriptor is checked first, so a cancel wins over a ready socket. Nothing here reads the
// eventfd, so after Cancel every later wait returns Woken at once. On EINTR the poll is retried
// with the same ms.
TWait WaitFd(int fd, int wakeFd, short events, int ms) {
  pollfd p[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
  const nfds_t n = fd >= 0 ? 2 : 1;
  pollfd* set = fd >= 0 ? p : p + 1;
  for (;;) {
    const int r = ::poll(set, n, ms);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return TWait::Failed;
    if (r == 0) return TWait::Timeout;
    if (p[1].revents) return TWait::Woken;
    return TWait::Ready;
  }
}
}  // namespace

bool ParseHostPort(const QString& text, QString* host, uint16_t* port) {
  static const QRegularExpression re(QStringLiteral("^\\s*(?:\\[([^\\]]+)\\]|([^:\\s]+)):(\\d{1,5})\\s*$"));
  const auto m = re.match(text);
  if (!m.hasMatch()) return false;
  const int p = m.captured(3).toInt();
  if (p < 1 || p > 65535) return false;
  *host = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
  *port = static_cast<uint16_t>(p);
  return true;
}

// If eventfd fails, wakeFd_ stays -1, and Connect then refuses every attempt.
TRotorTcpLink::TRotorTcpLink() : wakeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

TRotorTcpLink::~TRotorTcpLink() {
  Close();
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

// Closes first so the old connection is gone before host and port are replaced.
bool TRotorTcpLink::Open(const QString& host, uint16_t port, int timeoutMs) {
  Close();
  host_ = host;
  port_ = port;
  return Connect(timeoutMs);
}

// Resolves for any address family and tries each address in turn with a non-blocking connect.
// Every attempt shares one deadline. Writability alone does not mean success, so SO_ERROR is read
// to decide. The error text is preset and is cleared only on success.
bool TRotorTcpLink::Connect(int timeoutMs) {
  Drop();
  if (wakeFd_ < 0) {
    error_ = QStringLiteral("no wake descriptor");
    return false;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  const QByteArray service = QByteArray::number(port_);
  if (::getaddrinfo(host_.toUtf8().constData(), service.constData(), &hints, &list) != 0 || !list) {
    error_ = QStringLiteral("unknown host ") + host_;
    return false;
  }
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  error_ = QStringLiteral("cannot connect to %1:%2").arg(host_).arg(port_);
  // Stops at the first address that connected.
  for (addrinfo* a = list; a && fd_ < 0; a = a->ai_next) {
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    bool ok = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0;
    if (!ok && errno == EINPROGRESS && WaitFd(fd, wakeFd_, POLLOUT, MsLeft(deadline)) == TWait::Ready) {
      int err = 0;
      socklen_t len = sizeof err;
      ok = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
    }
    if (ok) {
      fd_ = fd;
    } else {
      ::close(fd);
    }
  }
  ::freeaddrinfo(list);
  if (fd_ < 0) return false;
  error_.clear();
  up_ = true;
  return true;
}

// Clears buffer_ so partial bytes from a dead connection never join a line from the next one.
void TRotorTcpLink::Drop() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  buffer_.clear();
  up_ = false;
}

void TRotorTcpLink::Close() { Drop(); }

// Uses a zero-timeout poll. When there is no event, the peer counts as present. With no socket it
// returns true, so Send connects. Readable data is only peeked: 0 bytes means an orderly close, a
// non-would-block error means a reset, and real data stays queued for ReadLine.
bool TRotorTcpLink::PeerGone() {
  if (fd_ < 0) return true;
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, 0) <= 0) return false;
  if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) return true;
  char c;
  const ssize_t n = ::recv(fd_, &c, 1, MSG_PEEK | MSG_DONTWAIT);
  return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

bool TRotorTcpLink::Send(const QByteArray& bytes) {
  if (cancelled_) {
    error_ = QStringLiteral("the rotor link was closed");
    return false;
  }
  // A restarted daemon dropped the old connection: connect once more before giving up.
  if (PeerGone() && !Connect(kIoTimeoutMs)) return false;
  buffer_.clear();  // answers to nothing still waiting belong to no command of ours
  int sent = 0;
  // One deadline covers the whole write, so a peer that accepts bytes slowly still ends after
  // kIoTimeoutMs in total.
  const auto deadline = Clock::now() + std::chrono::milliseconds(kIoTimeoutMs);
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return, handled below, instead of
    // SIGPIPE.
    const ssize_t n = ::send(fd_, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<int>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const TWait w = WaitFd(fd_, wakeFd_, POLLOUT, MsLeft(deadline));
      if (w == TWait::Ready) continue;
      error_ = w == TWait::Woken ? QStringLiteral("the rotor link was closed") : QStringLiteral("rotctld does not take the command");
      // A cancel leaves the socket open. A timeout or poll failure drops it, so Connected reports
      // false and the next Send connects again.
      if (w != TWait::Woken) Drop();
      return false;
    }
    error_ = QStringLiteral("rotctld closed the connection");
    Drop();
    return false;
  }
  return true;
}

// A complete line already in buffer_ is returned before the socket is touched. The trailing CR is
// cut, so "RPRT 0\r\n" gives "RPRT 0". The timeout covers the whole line across chunks. Bytes left
// over after a timeout stay buffered until the next Send clears them.
bool TRotorTcpLink::ReadLine(QByteArray* line, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const qsizetype end = buffer_.indexOf('\n');
    if (end >= 0) {
      *line = buffer_.left(end);
      if (line->endsWith('\r')) line->chop(1);
      buffer_.remove(0, end + 1);
      return true;
    }
    // Checked only when no newline is present, so more than kMaxLine bytes without a newline drop
    // the connection.
    if (buffer_.size() > kMaxLine) {
      error_ = QStringLiteral("rotctld sent an overlong line");
      Drop();
      return false;
    }
    if (fd_ < 0 || cancelled_) {
      error_ = fd_ < 0 ? QStringLiteral("rotctld is not connected") : QStringLiteral("the rotor link was closed");
      return false;
    }
    const TWait w = WaitFd(fd_, wakeFd_, POLLIN, MsLeft(deadline));
    if (w == TWait::Woken) {
      error_ = QStringLiteral("the rotor link was closed");
      return false;
    }
    if (w != TWait::Ready) {
      error_ = QStringLiteral("no answer from rotctld");
      return false;
    }
    char chunk[512];
    const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n > 0) {
      buffer_.append(chunk, n);
      continue;
    }
    // A spurious wakeup goes back to the wait with whatever time is left.
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    error_ = QStringLiteral("rotctld closed the connection");
    Drop();
    return false;
  }
}

bool TRotorTcpLink::Reconnect() { return !cancelled_ && Connect(kIoTimeoutMs); }

// Sleeps on the wake descriptor alone. It is true only when the full ms passed; a cancel or a poll
// failure ends the sleep early and returns false.
bool TRotorTcpLink::Pause(int ms) {
  if (!cancelled_ && WaitFd(-1, wakeFd_, 0, ms) == TWait::Timeout) return true;
  error_ = QStringLiteral("the rotor link was closed");
  return false;
}

// The flag makes later calls refuse, and the eventfd write wakes the wait that is running now. A
// failed write is ignored.
void TRotorTcpLink::Cancel() {
  cancelled_ = true;
  if (wakeFd_ >= 0) {
    const uint64_t one = 1;
    (void)!::write(wakeFd_, &one, sizeof one);
  }
}
