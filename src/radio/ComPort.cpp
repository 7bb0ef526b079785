#include "radio/ComPort.h"

#include "common/Messages.h"
#include "radio/SerialLine.h"

#include <QMetaObject>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <unistd.h>

const uint32_t kBaudRates[kBaudRateCount] = {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200};

namespace {
using Clock = std::chrono::steady_clock;

const char kCanNotWrite[] = "Can not write to COM port!";
const char kTimeoutWrite[] = "Timeout write to COM port!";

int MsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(std::min<int64_t>(left, 1 << 30));
}

bool DeviceGone(int err) { return err == EIO || err == ENXIO || err == ENODEV || err == EBADF; }

// Result of one poll on the device and the wake descriptor.
enum class TPollResult { Ready, Timeout, Woken, Gone };

TPollResult PollDevice(int fd, int wakeFd, short events, int ms) {
  pollfd p[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
  for (;;) {
    const int r = ::poll(p, 2, ms);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return TPollResult::Gone;
    if (r == 0) return TPollResult::Timeout;
    if (p[1].revents) return TPollResult::Woken;
    if (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) return TPollResult::Gone;
    return TPollResult::Ready;
  }
}
// Waits until the driver's output queue is empty and the transmitter has sent its last bit.
// Output-empty has no descriptor to wait on, so it is sampled every millisecond.
bool SentWithin(int fd, int wakeFd, int64_t ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    const int q = serialline::OutQueue(fd);
    if (q <= 0 && serialline::TransmitterEmpty(fd)) return true;
    if (Clock::now() >= deadline) return false;
    if (PollDevice(fd, wakeFd, 0, 1) != TPollResult::Timeout) return false;
  }
}
}  // namespace

// Marks one operation on the open device. Close waits until none is running, so the
// descriptors stay valid for the whole operation; once Close has begun, new ones fail.
class TComPort::TOp {
 public:
  explicit TOp(const TComPort* port) : port_(port) {
    std::lock_guard lock(port_->stateMutex_);
    if (port_->fd_ < 0 || port_->closing_ || port_->lost_.load()) return;
    fd = port_->fd_;
    wakeFd = port_->wakeFd_;
    ++const_cast<TComPort*>(port_)->inFlight_;
  }
  ~TOp() {
    if (fd < 0) return;
    std::lock_guard lock(port_->stateMutex_);
    auto* p = const_cast<TComPort*>(port_);
    if (--p->inFlight_ == 0) p->idle_.notify_all();
  }
  explicit operator bool() const { return fd >= 0; }
  int fd = -1;
  int wakeFd = -1;

 private:
  const TComPort* port_;
};

TComPort::TComPort(QObject* owner) : QObject(owner) {}

TComPort::~TComPort() { Close(); }

bool TComPort::Connected() const {
  std::lock_guard lock(stateMutex_);
  return fd_ >= 0 && !lost_.load();
}

QString TComPort::DevicePath(const QString& name) {
  if (name.contains(QLatin1Char('/'))) return name;
  static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]*)$"), QRegularExpression::CaseInsensitiveOption);
  const auto m = com.match(name);
  if (m.hasMatch()) return QStringLiteral("/dev/ttyS%1").arg(m.captured(1).toInt() - 1);
  return QStringLiteral("/dev/") + name;
}

uint32_t TComPort::BaudRateValue() const { return baudRate_ < kBaudRateCount ? kBaudRates[baudRate_] : 9600; }

bool TComPort::Open(bool useReader) {
  if (Connected()) {
    ShowMessage(QStringLiteral("Port allready connected!"), QStringLiteral("Error"));
    return false;
  }
  Close();  // a port whose device went away still holds its descriptors
  useReader_ = useReader;
  if (port_.isEmpty()) return false;
  const QByteArray path = DevicePath(port_).toLocal8Bit();
  const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  if (!isatty(fd) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  const int wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wakeFd < 0) {
    ::close(fd);
    return false;
  }
  serialline::SetExclusive(fd, true);
  serialline::TErrorCounts c;
  if (serialline::ErrorCounts(fd, &c)) {
    errFrame_ = c.frame;
    errOverrun_ = c.overrun;
    errParity_ = c.parity;
  }
  {
    std::lock_guard lock(stateMutex_);
    fd_ = fd;
    wakeFd_ = wakeFd;
    closing_ = false;
    lost_ = false;
    lastError_ = 0;
    ++generation_;
  }
  ApplySettings();
  serialline::Flush(fd, true, true);
  if (useReader_) {
    readerStop_ = false;
    readerAck_ = false;
    readerDone_ = false;
    reader_ = std::thread(&TComPort::ReaderLoop, this, fd, wakeFd, generation_.load());
  }
  return Connected();
}

void TComPort::StopReader() {
  if (!reader_.joinable()) return;
  {
    std::lock_guard lock(readerMutex_);
    readerStop_ = true;
  }
  readerCv_.notify_all();
  if (reader_.get_id() == std::this_thread::get_id()) {
    reader_.detach();  // cannot happen through the public interface; never join oneself
  } else {
    reader_.join();
  }
}

void TComPort::Close() {
  int fd = -1;
  int wakeFd = -1;
  {
    std::lock_guard lock(stateMutex_);
    if (fd_ < 0 || closing_) return;
    closing_ = true;
    const uint64_t one = 1;
    (void)!::write(wakeFd_, &one, sizeof one);
  }
  StopReader();
  {
    std::unique_lock lock(stateMutex_);
    idle_.wait(lock, [this] { return inFlight_ == 0; });
    fd = fd_;
    wakeFd = wakeFd_;
    fd_ = -1;
    wakeFd_ = -1;
    closing_ = false;
    lost_ = false;
    ++generation_;
  }
  serialline::SetExclusive(fd, false);
  ::close(fd);  // also releases the lock
  ::close(wakeFd);
}

void TComPort::SetPort(const QString& name) {
  if (name == port_) return;
  const bool reopen = Connected();
  if (reopen) Close();
  port_ = name;
  if (reopen) Open(useReader_);
}

void TComPort::SetBaudRate(uint8_t index) {
  if (index == baudRate_) return;
  baudRate_ = index;
  ApplySettings();
}
void TComPort::SetByteSize(uint8_t index) {
  if (index == byteSize_) return;
  byteSize_ = index;
  ApplySettings();
}
void TComPort::SetParity(uint8_t code) {
  if (code == parity_) return;
  parity_ = code;
  ApplySettings();
}
void TComPort::SetStopBits(uint8_t code) {
  if (code == stopBits_) return;
  stopBits_ = code;
  ApplySettings();
}
void TComPort::SetDTRControl(uint8_t mode) {
  if (mode == dtrControl_) return;
  dtrControl_ = mode;
  ApplySettings();
}
void TComPort::SetRTSControl(uint8_t mode) {
  if (mode == rtsControl_) return;
  rtsControl_ = mode;
  ApplySettings();
}

void TComPort::SetInBufSize(uint32_t size) {
  if (Connected()) return;
  inBufSize_ = std::clamp<uint32_t>(size, 2, 8192);
}
void TComPort::SetOutBufSize(uint32_t size) {
  if (Connected()) return;
  outBufSize_ = std::clamp<uint32_t>(size, 2, 8192);
}

void TComPort::ApplyModemLines(int fd) {
  // Failures are expected on pseudo-terminals and some adapters; they never fail the port.
  serialline::SetDtr(fd, dtrControl_ == 1 || dtrControl_ == 2);
  serialline::SetRts(fd, rtsControl_ == 1 || rtsControl_ == 2);
}

void TComPort::ApplySettings() {
  TOp op(this);
  if (!op) return;
  serialline::TLineSettings s;
  s.baud = BaudRateValue();
  s.dataBits = byteSize_ <= 3 ? byteSize_ + 5 : 8;
  s.parity = parity_ <= 4 ? parity_ : 0;
  s.stopBits = stopBits_ <= 2 ? stopBits_ : 0;
  serialline::ApplyLine(op.fd, s);
  ApplyModemLines(op.fd);
}

void TComPort::MarkLost() {
  if (lost_.exchange(true)) return;
  QMetaObject::invokeMethod(this, "NotifyLost", Qt::QueuedConnection);
}

void TComPort::NotifyLost() {
  if (OnLost) OnLost();
}

void TComPort::CheckLineErrors(int fd) {
  serialline::TErrorCounts c;
  if (!serialline::ErrorCounts(fd, &c)) return;
  std::lock_guard lock(stateMutex_);  // the poll thread and the owner thread may both transfer
  // Tested in this order; a later error overwrites an earlier one.
  if (c.frame != errFrame_) lastError_ = kComErrFrame;
  if (c.overrun != errOverrun_) lastError_ = kComErrOverrun;
  if (c.parity != errParity_) lastError_ = kComErrParity;
  errFrame_ = c.frame;
  errOverrun_ = c.overrun;
  errParity_ = c.parity;
}

int64_t TComPort::WriteBudgetMs(int count) const {
  // Ten bits a byte on the line, plus the configured slack.
  return writeTimeoutMs_ + static_cast<int64_t>(count) * 10 * 1000 / BaudRateValue();
}

int TComPort::Write(const void* buffer, int count) {
  TOp op(this);
  if (!op || count <= 0 || !buffer) return 0;
  const auto* p = static_cast<const uint8_t*>(buffer);
  // The limit runs from the last progress: a slow line that keeps draining is not an error,
  // a port that takes nothing for WriteTimeout milliseconds is.
  auto deadline = Clock::now() + std::chrono::milliseconds(writeTimeoutMs_);
  const bool toggle = rtsControl_ == 3;
  if (toggle) serialline::SetRts(op.fd, true);
  int written = 0;
  bool stopped = false;
  while (written < count) {
    const ssize_t n = ::write(op.fd, p + written, static_cast<size_t>(count - written));
    if (n > 0) {
      written += static_cast<int>(n);
      deadline = Clock::now() + std::chrono::milliseconds(writeTimeoutMs_);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) {
      if (DeviceGone(errno)) {
        MarkLost();
        stopped = true;
        break;
      }
      throw EComPortError(kCanNotWrite);
    }
    const TPollResult r = PollDevice(op.fd, op.wakeFd, POLLOUT, MsLeft(deadline));
    if (r == TPollResult::Woken) {
      stopped = true;
      break;
    }
    if (r == TPollResult::Gone) {
      MarkLost();
      stopped = true;
      break;
    }
    if (r == TPollResult::Timeout) {
      serialline::Flush(op.fd, false, true);
      if (toggle) serialline::SetRts(op.fd, false);
      throw EComPortError(kTimeoutWrite);
    }
  }
  // Keep RTS up until the last bit has left the transmitter, then drop it.
  if (toggle && !stopped) SentWithin(op.fd, op.wakeFd, WriteBudgetMs(count));
  if (toggle) serialline::SetRts(op.fd, false);
  CheckLineErrors(op.fd);
  return written;
}

int TComPort::WriteStr(const QByteArray& text) {
  if (text.isEmpty()) return 0;
  return Write(text.constData(), static_cast<int>(text.size()));
}

bool TComPort::WriteByte(uint8_t b) { return Write(&b, 1) == 1; }

int TComPort::Read(void* buffer, int count) {
  TOp op(this);
  if (!op || count <= 0 || !buffer) return 0;
  auto* p = static_cast<uint8_t*>(buffer);
  const auto deadline = Clock::now() + std::chrono::milliseconds(readTimeoutMs_);
  int got = 0;
  while (got < count) {
    const ssize_t n = ::read(op.fd, p + got, static_cast<size_t>(count - got));
    if (n > 0) {
      got += static_cast<int>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) {
      if (DeviceGone(errno)) {
        MarkLost();
        break;
      }
      throw EComPortError(kCanNotWrite);
    }
    const TPollResult r = PollDevice(op.fd, op.wakeFd, POLLIN, MsLeft(deadline));
    if (r == TPollResult::Gone) {
      MarkLost();
      break;
    }
    if (r != TPollResult::Ready) break;
  }
  bytesRead_ += got;
  CheckLineErrors(op.fd);
  return got;
}

bool TComPort::ReadByte(uint8_t* b) { return Read(b, 1) == 1; }

bool TComPort::SetDtrLine(bool on) {
  TOp op(this);
  return op && serialline::SetDtr(op.fd, on);
}

bool TComPort::SetRtsLine(bool on) {
  TOp op(this);
  return op && serialline::SetRts(op.fd, on);
}

int TComPort::InQueue() const {
  TOp op(this);
  if (!op) return -1;
  const int n = serialline::InQueue(op.fd);
  return n < 0 ? 0 : n;
}

bool TComPort::WaitForEvent(uint32_t mask, int ms) {
  TOp op(this);
  if (!op || mask == 0) return false;
  if (mask == EV_RXCHAR && serialline::InQueue(op.fd) > 0) return true;
  const uint32_t lineEvents = EV_CTS | EV_DSR | EV_RLSD | EV_RING;
  // Output-empty and modem-line changes have no descriptor to wait on; they are sampled.
  const bool sample = (mask & (EV_TXEMPTY | lineEvents)) != 0;
  int lines = (mask & lineEvents) ? serialline::ModemLines(op.fd) : -1;
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms < 0 ? 0 : ms);
  uint32_t seen = 0;
  for (;;) {
    const int left = MsLeft(deadline);
    const TPollResult r =
        PollDevice(op.fd, op.wakeFd, (mask & EV_RXCHAR) ? POLLIN : 0, sample ? std::min(left, 10) : left);
    if (r == TPollResult::Woken) return false;
    if (r == TPollResult::Gone) {
      MarkLost();
      return false;
    }
    if (r == TPollResult::Ready) seen |= EV_RXCHAR;
    if ((mask & EV_TXEMPTY) && serialline::OutQueue(op.fd) == 0 && serialline::TransmitterEmpty(op.fd))
      seen |= EV_TXEMPTY;
    if (lines >= 0) {
      const int now = serialline::ModemLines(op.fd);
      if (now >= 0) {
        const int changed = now ^ lines;
        if (changed & serialline::kLineCts) seen |= EV_CTS;
        if (changed & serialline::kLineDsr) seen |= EV_DSR;
        if (changed & serialline::kLineCd) seen |= EV_RLSD;
        if (changed & serialline::kLineRing) seen |= EV_RING;
        lines = now;
      }
    }
    if (seen & mask) break;
    if (left == 0) break;
  }
  return (seen & mask) == mask;
}

bool TComPort::WaitForData(int ms) {
  if (InQueue() > 0) return true;
  return WaitForEvent(EV_RXCHAR, ms);
}

void TComPort::PurgeOutput() {
  TOp op(this);
  if (op) serialline::Flush(op.fd, false, true);
}

bool TComPort::WaitUntilSent(int ms) {
  TOp op(this);
  return op && SentWithin(op.fd, op.wakeFd, ms < 0 ? 0 : ms);
}

void TComPort::PurgeInput() {
  TOp op(this);
  if (op) serialline::Flush(op.fd, true, false);
}

void TComPort::ReaderLoop(int fd, int wakeFd, uint64_t generation) {
  // Bytes still waiting after the handler ran are not news: the next report needs more.
  int leftAfterHandler = 0;
  for (;;) {
    {
      std::lock_guard lock(readerMutex_);
      if (readerStop_) break;
    }
    const TPollResult r = PollDevice(fd, wakeFd, POLLIN, -1);
    if (r == TPollResult::Woken) break;
    if (r == TPollResult::Gone) {
      MarkLost();
      break;
    }
    const int count = serialline::InQueue(fd);
    if (count <= leftAfterHandler) {
      // Nothing new since the handler left bytes behind: look again a little later.
      if (count <= 0) leftAfterHandler = 0;
      if (PollDevice(fd, wakeFd, 0, 20) != TPollResult::Timeout) break;
      continue;
    }
    {
      std::lock_guard lock(readerMutex_);
      readerAck_ = false;
    }
    const int64_t readBefore = bytesRead_.load();
    QPointer<TComPort> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, count, generation] {
          if (!self) return;
          if (self->generation_.load() == generation && self->OnRxChar) self->OnRxChar(count);
          if (!self) return;  // the handler may have deleted the port
          {
            std::lock_guard lock(self->readerMutex_);
            self->readerAck_ = true;
          }
          self->readerCv_.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(readerMutex_);
    readerCv_.wait(lock, [this] { return readerAck_ || readerStop_; });
    if (readerStop_) break;
    lock.unlock();
    // Only what the handler chose not to read of the reported bytes is old; bytes that
    // arrived while it ran are reported next time round.
    const int64_t unreadOfReport = std::max<int64_t>(0, count - (bytesRead_.load() - readBefore));
    const int left = serialline::InQueue(fd);
    leftAfterHandler = static_cast<int>(std::clamp<int64_t>(left, 0, unreadOfReport));
  }
  readerDone_ = true;
}
