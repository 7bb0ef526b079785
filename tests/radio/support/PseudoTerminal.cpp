/*
 * Opens a pty pair, puts the slave into raw mode and the master into non-blocking mode, and gives
 * tests deadline-bound writes and reads on the master. Write and Read retry on EAGAIN and EINTR by
 * waiting in poll. They stop at the deadline, or once CloseMaster has set the master to -1.
 */
#include "PseudoTerminal.h"

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace {
using Clock = std::chrono::steady_clock;
// Clamped at zero so that poll never receives a negative timeout, which it would treat as
// infinite.
int MsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(left);
}
}  // namespace

TPseudoTerminal::TPseudoTerminal() {
  char name[256] = {};
  // On failure both descriptors stay -1, so IsOpen is false and Write and Read return at once.
  if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
    master_ = slave_ = -1;
    return;
  }
  termios t{};
  if (tcgetattr(slave_, &t) == 0) {
    // Raw mode stops the line discipline from echoing bytes or translating CR, LF and control
    // characters.
    cfmakeraw(&t);
    tcsetattr(slave_, TCSANOW, &t);
  }
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  slavePath_ = QString::fromLocal8Bit(name);
}

TPseudoTerminal::~TPseudoTerminal() {
  CloseMaster();
  if (slave_ >= 0) ::close(slave_);
}

void TPseudoTerminal::CloseMaster() {
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

bool TPseudoTerminal::Write(const QByteArray& bytes, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  qsizetype done = 0;
  while (done < bytes.size() && master_ >= 0) {
    const ssize_t n = ::write(master_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (n > 0) {
      done += n;
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
    pollfd p{master_, POLLOUT, 0};
    // Waits at most 50 ms at a time, and fails only when a wait times out after the deadline has
    // passed.
    if (::poll(&p, 1, std::min(MsLeft(deadline), 50)) == 0 && MsLeft(deadline) == 0) return false;
  }
  return done == bytes.size();
}

QByteArray TPseudoTerminal::Read(int count, int timeoutMs) {
  QByteArray out;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  char buf[4096];
  while (out.size() < count && master_ >= 0) {
    const ssize_t n = ::read(master_, buf, std::min<size_t>(sizeof buf, static_cast<size_t>(count - out.size())));
    if (n > 0) {
      out.append(buf, n);
      continue;
    }
    // Returns what has arrived so far, which may be fewer than count bytes, on a hard error or at
    // the deadline.
    if (n < 0 && errno != EAGAIN && errno != EINTR) break;
    const int left = MsLeft(deadline);
    if (left == 0) break;
    pollfd p{master_, POLLIN, 0};
    ::poll(&p, 1, left);
  }
  return out;
}

QByteArray TPseudoTerminal::ReadAvailable(int timeoutMs, int quietMs) {
  QByteArray out = Read(1, timeoutMs);
  if (out.isEmpty()) return out;
  for (;;) {
    // Each later read asks for up to 1 MiB and waits quietMs; the first quiet period ends the
    // collection.
    const QByteArray more = Read(1 << 20, quietMs);
    if (more.isEmpty()) return out;
    out += more;
  }
}
