/*
 * Runs fake transceivers on the master side of a pseudo-terminal. One thread per radio polls the
 * master and a stop eventfd, and collects bytes until the derived Handle can split off complete
 * commands. It then sends back what Handle returns, cut into chunks if asked. Each Handle runs
 * Reply to change or report the shared TState under the mutex, and Answer then records the command
 * and swaps in a scripted reply if one exists. Derived constructors call Start and derived
 * destructors call Stop, so the thread runs only while the whole object exists. The Kenwood and
 * Yaesu radios speak semicolon-terminated ASCII; the Icom one speaks FE FE … FD frames with packed
 * BCD frequencies.
 */
#include "FakeRadio.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

// The eventfd is the stop signal. Stop writes to it, and Run and Send poll it alongside their own
// waits, so a blocked thread wakes at once.
TFakeRadio::TFakeRadio() { stopFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); }

TFakeRadio::~TFakeRadio() {
  Stop();
  if (stopFd_ >= 0) ::close(stopFd_);
}

// Called from the derived constructors rather than here, because Run calls the pure virtual
// Handle, which must not be reached before the derived part exists.
void TFakeRadio::Start() { thread_ = std::thread(&TFakeRadio::Run, this); }

void TFakeRadio::Stop() {
  // If the thread was never started or was already joined (Unplug stops it first), Stop does
  // nothing, so the destructors can safely call it again.
  if (!thread_.joinable()) return;
  const uint64_t one = 1;
  (void)!::write(stopFd_, &one, sizeof one);
  thread_.join();
}

TFakeRadio::TState TFakeRadio::State() const {
  std::lock_guard lock(mutex_);
  return state_;
}

void TFakeRadio::SetState(const TState& state) {
  std::lock_guard lock(mutex_);
  state_ = state;
}

QList<QByteArray> TFakeRadio::Received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

void TFakeRadio::ClearReceived() {
  std::lock_guard lock(mutex_);
  received_.clear();
}

// QHash::insert replaces any earlier reply for the same key. Keys must match what Handle passes to
// Answer: the command with its ";" for the ASCII radios, and the whole frame for the Icom one.
void TFakeRadio::Script(const QByteArray& command, const QByteArray& reply) {
  std::lock_guard lock(mutex_);
  script_.insert(command, reply);
}

void TFakeRadio::Unplug() {
  // The thread is stopped before the master is closed, so Run never polls a closed descriptor. The
  // later Stop calls then do nothing.
  Stop();
  pty_.CloseMaster();
}

// Answer is called after Reply has already run, so a scripted command still changes the state;
// only the bytes sent back differ. An empty scripted reply sends nothing, because Send skips empty
// data.
QByteArray TFakeRadio::Answer(const QByteArray& command, const QByteArray& own) {
  std::lock_guard lock(mutex_);
  received_ << command;
  const auto it = script_.constFind(command);
  return it != script_.constEnd() ? *it : own;
}

void TFakeRadio::Send(const QByteArray& bytes) {
  if (bytes.isEmpty() || silent_) return;
  // Chunks are capped at the reply length, so every part has at least one byte. For example, 10
  // bytes in 3 chunks give a part size of 4 and parts of 4, 4 and 2.
  const int chunks = std::min<int>(chunks_, static_cast<int>(bytes.size()));
  const qsizetype size = (bytes.size() + chunks - 1) / chunks;
  for (qsizetype at = 0; at < bytes.size(); at += size) {
    // The pause comes only between parts. A stop signal during a pause drops the rest of the
    // reply.
    if (at > 0 && pauseMs_ > 0) {
      pollfd p{stopFd_, POLLIN, 0};
      if (::poll(&p, 1, pauseMs_) > 0) return;
    }
    pty_.Write(bytes.mid(at, size));
  }
}

void TFakeRadio::Run() {
  QByteArray input;
  char buf[1024];
  for (;;) {
    pollfd p[2] = {{pty_.MasterFd(), POLLIN, 0}, {stopFd_, POLLIN, 0}};
    // EINTR just loops again; any other poll failure ends the thread.
    if (::poll(p, 2, -1) < 0 && errno != EINTR) return;
    if (p[1].revents) return;
    if (p[0].revents & POLLIN) {
      const ssize_t n = ::read(pty_.MasterFd(), buf, sizeof buf);
      if (n > 0) {
        // input keeps any incomplete command across reads, because Handle removes only what it has
        // consumed.
        input.append(buf, n);
        Send(Handle(input));
        continue;
      }
    }
    if (p[0].revents & (POLLHUP | POLLERR)) {
      // The port under test is closed; wait for it to come back without spinning.
      pollfd s{stopFd_, POLLIN, 0};
      if (::poll(&s, 1, 20) > 0) return;
    }
  }
}

// ---------------------------------------------------------------------------------------

TKenwoodFakeRadio::TKenwoodFakeRadio(int digits) : digits_(digits) { Start(); }

TKenwoodFakeRadio::~TKenwoodFakeRadio() { Stop(); }

QByteArray TKenwoodFakeRadio::Freq(uint32_t hz) const {
  // With 11 digits, 14195000 becomes 00014195000.
  return QByteArray::number(hz).rightJustified(digits_, '0', true);
}

QByteArray TKenwoodFakeRadio::IfReply() const {
  std::lock_guard lock(mutex_);
  const TState& s = state_;
  // Reports VFO B's frequency when receiving on B. The field is padded to 11 again, so a radio
  // built with fewer digits keeps the same layout. With the default state the reply is
  // IF00014195000, five spaces, +0000, then 0 0 000 0 2 0 0 0 0000; — 38 bytes in all.
  QByteArray r = "IF" + Freq(s.vfoB ? s.freqB : s.freqA).rightJustified(11, '0', true) + "     ";
  r += (s.ritOffset < 0 ? "-" : "+") + QByteArray::number(std::abs(s.ritOffset)).rightJustified(4, '0', true);
  r += s.rit ? '1' : '0';
  r += s.xit ? '1' : '0';
  r += "000";
  r += s.tx ? '1' : '0';
  r += static_cast<char>('0' + s.mode);
  r += s.vfoB ? '1' : '0';
  r += '0';
  r += s.split ? '1' : '0';
  r += "0000;";
  return r;
}

// name is the first two characters and arg is the rest, without the ";". Set commands return an
// empty reply, which Send skips, so only queries and errors get an answer.
QByteArray TKenwoodFakeRadio::Reply(const QByteArray& c) {
  const QByteArray name = c.left(2);
  const QByteArray arg = c.mid(2);
  std::unique_lock lock(mutex_);
  TState& s = state_;
  if ((name == "FA" || name == "FB") && arg.isEmpty())
    return name + Freq(name == "FA" ? s.freqA : s.freqB) + ";";
  if (name == "FA" || name == "FB") {
    bool ok = false;
    const uint32_t hz = arg.toUInt(&ok);
    // A set must carry exactly digits_ digits, so with 11 digits 14.195 MHz is sent as
    // FA00014195000.
    if (!ok || arg.size() != digits_) return "?;";
    (name == "FA" ? s.freqA : s.freqB) = hz;
    return {};
  }
  if (name == "MD") {
    if (arg.isEmpty()) return "MD" + QByteArray::number(s.mode) + ";";
    s.mode = arg.toInt();
    return {};
  }
  if (name == "TX") {
    s.tx = true;
    return {};
  }
  if (name == "RX") {
    s.tx = false;
    return {};
  }
  if (name == "FR" || name == "FT") {
    // Split is kept relative to the receive VFO: an FT read reports split != vfoB, and an FT set
    // stores whether the requested VFO differs from vfoB. For example, while receiving on B, FT1
    // leaves split false, and FT then reads 1. FR clears split, so after a VFO change the transmit
    // VFO follows the receive one.
    if (arg.isEmpty()) return name + (name == "FR" ? (s.vfoB ? "1" : "0") : (s.split != s.vfoB ? "1" : "0")) + ";";
    if (name == "FR") {
      s.vfoB = arg == "1";
      s.split = false;
    } else {
      s.split = (arg == "1") != s.vfoB;
    }
    return {};
  }
  if (name == "RT" || name == "XT") {
    if (arg.isEmpty()) return name + ((name == "RT" ? s.rit : s.xit) ? "1;" : "0;");
    (name == "RT" ? s.rit : s.xit) = arg == "1";
    return {};
  }
  if (name == "RC" && arg.isEmpty()) {
    s.ritOffset = 0;
    return {};
  }
  if (name == "ID") return "ID019;";
  // An AI read answers AI0;, and an AI set is taken without a reply or any state change.
  if (name == "AI") return arg.isEmpty() ? QByteArray("AI0;") : QByteArray();
  if (name == "IF") {
    // IfReply takes the mutex itself, and std::mutex is not recursive, so the lock is released
    // first.
    lock.unlock();
    return IfReply();
  }
  return "?;";
}

QByteArray TKenwoodFakeRadio::Handle(QByteArray& input) {
  QByteArray out;
  for (qsizetype end = input.indexOf(';'); end >= 0; end = input.indexOf(';')) {
    const QByteArray command = input.left(end);
    input.remove(0, end + 1);
    // Reply is evaluated before Answer, once per complete command, in arrival order.
    out += Answer(command + ';', Reply(command));
  }
  return out;
}

// ---------------------------------------------------------------------------------------

TYaesuFakeRadio::TYaesuFakeRadio() { Start(); }

TYaesuFakeRadio::~TYaesuFakeRadio() { Stop(); }

QByteArray TYaesuFakeRadio::IfReply() const {
  std::lock_guard lock(mutex_);
  const TState& s = state_;
  // Always reports VFO A, after a fixed 001 channel field. The mode is written as its last hex
  // digit. With the defaults the reply is IF001014195000+000000200000; — 28 bytes.
  QByteArray r = "IF001" + QByteArray::number(s.freqA).rightJustified(9, '0', true);
  r += (s.ritOffset < 0 ? "-" : "+") + QByteArray::number(std::abs(s.ritOffset)).rightJustified(4, '0', true);
  r += s.rit ? '1' : '0';
  r += s.xit ? '1' : '0';
  r += QByteArray::number(s.mode, 16).toUpper().right(1);
  r += "00000;";
  return r;
}

QByteArray TYaesuFakeRadio::Reply(const QByteArray& c) {
  const QByteArray name = c.left(2);
  const QByteArray arg = c.mid(2);
  std::unique_lock lock(mutex_);
  TState& s = state_;
  if (name == "FA" || name == "FB") {
    uint32_t& f = name == "FA" ? s.freqA : s.freqB;
    if (arg.isEmpty()) return name + QByteArray::number(f).rightJustified(9, '0', true) + ";";
    bool ok = false;
    const uint32_t hz = arg.toUInt(&ok);
    if (!ok || arg.size() != 9) return "?;";
    f = hz;
    return {};
  }
  if (name == "MD") {
    bool ok = false;
    // The mode digit follows a leading 0 and is parsed as hex, so MD0C; sets mode 12. A read
    // answers MD0 plus the upper-case hex digit.
    const int mode = arg.mid(1).toInt(&ok, 16);
    if (arg.isEmpty()) return "MD0" + QByteArray::number(s.mode, 16).toUpper() + ";";
    if (!ok || arg.size() != 2) return "?;";
    s.mode = mode;
    return {};
  }
  if (name == "TX") {
    if (arg.isEmpty()) return s.tx ? "TX1;" : "TX0;";
    // Any argument other than 0 means transmit.
    s.tx = arg != "0";
    return {};
  }
  if (name == "FT") {
    if (arg.isEmpty()) return s.split ? "FT1;" : "FT0;";
    // Only FT2 and FT3 are accepted as sets, while a read answers with 0 or 1.
    if (arg == "2" || arg == "3") {
      s.split = arg == "3";
      return {};
    }
    return "?;";
  }
  if (name == "RT" || name == "XT") {
    if (arg.isEmpty()) return name + ((name == "RT" ? s.rit : s.xit) ? "1;" : "0;");
    (name == "RT" ? s.rit : s.xit) = arg == "1";
    return {};
  }
  if (name == "RC" && arg.isEmpty()) {
    s.ritOffset = 0;
    return {};
  }
  if (name == "AI") return arg.isEmpty() ? QByteArray("AI0;") : QByteArray();
  if (name == "IF") {
    lock.unlock();
    return IfReply();
  }
  return "?;";
}

QByteArray TYaesuFakeRadio::Handle(QByteArray& input) {
  QByteArray out;
  for (qsizetype end = input.indexOf(';'); end >= 0; end = input.indexOf(';')) {
    const QByteArray command = input.left(end);
    input.remove(0, end + 1);
    out += Answer(command + ';', Reply(command));
  }
  return out;
}

// ---------------------------------------------------------------------------------------

namespace {
const QByteArray kPreamble("\xFE\xFE", 2);
constexpr uint8_t kController = 0xE0;

// Packs a frequency into five bytes of two BCD digits each, least significant pair first. For
// example, 14195000 gives 00 50 19 14 00. Ten digits hold any uint32_t.
QByteArray Bcd5(uint32_t hz) {
  QByteArray b(5, '\0');
  for (int i = 0; i < 5; ++i) {
    const uint8_t lo = hz % 10;
    hz /= 10;
    const uint8_t hi = hz % 10;
    hz /= 10;
    b[i] = static_cast<char>(hi << 4 | lo);
  }
  return b;
}
// Reverses Bcd5, starting from the most significant byte. It reads five bytes, and Reply checks
// that size before calling it.
uint32_t FromBcd5(const QByteArray& b) {
  uint32_t v = 0;
  for (int i = 4; i >= 0; --i) v = v * 100 + ((static_cast<uint8_t>(b[i]) >> 4) * 10) + (static_cast<uint8_t>(b[i]) & 15);
  return v;
}
}  // namespace

TIcomFakeRadio::TIcomFakeRadio(uint8_t address) : address_(address) { Start(); }

TIcomFakeRadio::~TIcomFakeRadio() { Stop(); }

// Modes with no case here fall back to the USB code, and ModeFromCiv maps unknown codes back to
// kUSB. The round trip is therefore exact only for the eight listed modes.
uint8_t TIcomFakeRadio::CivMode(int mode) {
  switch (mode) {
    case kLSB: return 0x00;
    case kUSB: return 0x01;
    case kAM: return 0x02;
    case kCW: return 0x03;
    case kFSK: return 0x04;
    case kFM: return 0x05;
    case kCWR: return 0x07;
    case kFSKR: return 0x08;
    default: return 0x01;
  }
}

int TIcomFakeRadio::ModeFromCiv(uint8_t civ) {
  for (int m : {kLSB, kUSB, kAM, kCW, kFSK, kFM, kCWR, kFSKR})
    if (CivMode(m) == civ) return m;
  return kUSB;
}

QByteArray TIcomFakeRadio::Frame(const QByteArray& body) const {
  // Replies go to the controller E0 from this radio's address, the reverse of the frames it
  // receives.
  return kPreamble + static_cast<char>(kController) + static_cast<char>(address_) + body + '\xFD';
}

QByteArray TIcomFakeRadio::Reply(const QByteArray& f) {
  // f: FE FE to from cmd data... FD
  const QByteArray ok = Frame(QByteArray(1, '\xFB'));
  const QByteArray ng = Frame(QByteArray(1, '\xFA'));
  // Byte 4 is the command, and everything between it and the FD terminator is data. Handle passes
  // only frames of six bytes or more, so index 4 exists.
  const uint8_t cmd = static_cast<uint8_t>(f[4]);
  const QByteArray data = f.mid(5, f.size() - 6);
  std::lock_guard lock(mutex_);
  TState& s = state_;
  switch (cmd) {
    // Both the 03 read and the 05 write use whichever VFO 07 last selected.
    case 0x03: return Frame(QByteArray(1, '\x03') + Bcd5(s.vfoB ? s.freqB : s.freqA));
    case 0x04: return Frame(QByteArray("\x04", 1) + static_cast<char>(CivMode(s.mode)) + '\x01');
    case 0x05:
      if (data.size() != 5) return ng;
      (s.vfoB ? s.freqB : s.freqA) = FromBcd5(data);
      return ok;
    case 0x06:
      if (data.isEmpty()) return ng;
      s.mode = ModeFromCiv(static_cast<uint8_t>(data[0]));
      return ok;
    case 0x07:
      if (data.size() == 1 && (data[0] == 0 || data[0] == 1)) {
        s.vfoB = data[0] == 1;
        return ok;
      }
      return ng;
    case 0x0F:
      if (data.isEmpty()) return Frame(QByteArray("\x0F", 1) + static_cast<char>(s.split ? 1 : 0));
      // Any byte other than 1 turns split off.
      s.split = data[0] == 1;
      return ok;
    case 0x1C:
      // 1C 00 on its own reads the transmit state; 1C 00 followed by one more byte sets it.
      if (data.size() == 1 && data[0] == 0) return Frame(QByteArray("\x1C\x00", 2) + static_cast<char>(s.tx ? 1 : 0));
      if (data.size() == 2 && data[0] == 0) {
        s.tx = data[1] == 1;
        return ok;
      }
      return ng;
    case 0x1A: return ok;
    default: return ng;
  }
}

QByteArray TIcomFakeRadio::Handle(QByteArray& input) {
  QByteArray out;
  for (;;) {
    const qsizetype start = input.indexOf(kPreamble);
    if (start < 0) {
      // An unfinished preamble may sit at the end of the input, so a trailing FE is kept. Anything
      // else without a preamble is dropped.
      if (!input.endsWith('\xFE')) input.clear();
      return out;
    }
    // Bytes before the preamble are discarded, and the frame waits in input until its FD arrives.
    input.remove(0, start);
    const qsizetype end = input.indexOf('\xFD');
    if (end < 0) return out;
    const QByteArray frame = input.left(end + 1);
    input.remove(0, end + 1);
    // The echo goes out before any answer, for every frame, including frames addressed to other
    // radios.
    if (echo_) out += frame;
    // A frame too short to hold to, from, command and terminator, or one sent to another address,
    // gets no answer and is not recorded.
    if (frame.size() < 6 || static_cast<uint8_t>(frame[2]) != address_) continue;
    out += Answer(frame, Reply(frame));
  }
}
