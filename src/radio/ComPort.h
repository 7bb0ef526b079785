#pragma once
// The suite's one serial port class.
//
// Line settings are small indexes, the form every settings file stores them in. The port is
// a tty opened non-blocking with an exclusive lock (a second open of the same device, from
// this or another program of the suite, is refused), in raw mode so that all 256 byte values
// pass unchanged. Every wait is a poll() on the device and on a wake descriptor, so Close()
// from another thread ends any wait at once. Writes are bounded by a timeout, so a port that
// never drains cannot hang its caller. When the device disappears (a USB adapter unplugged,
// the far end of a pseudo-terminal closed) the port reports it once through OnLost and then
// behaves as closed until Close() or the next Open().
//
// Handshake and toggle modes, as close as Linux allows:
//   DTR 0 Disable: DTR low.  1 Enable: DTR high.  2 Handshake: DTR high (Linux has no DTR/DSR
//     flow control; the line stays raised as it does while the receive queue has room).
//   RTS 0 Disable: RTS low.  1 Enable: RTS high.  2 Handshake: RTS high, no CTS flow control
//     (the output is never held back by CTS, as on the original platform).
//   RTS 3 Toggle: RTS raised before each write and dropped once the transmitter is empty.
// A device that refuses the modem-line calls (a pseudo-terminal) still opens.
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

// Raised by Write and Read with the texts "Can not write to COM port!" and
// "Timeout write to COM port!".
class EComPortError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Communication events for WaitForEvent.
enum : uint32_t {
  EV_RXCHAR = 0x0001,   // a byte was received
  EV_TXEMPTY = 0x0004,  // the last byte of the output queue was sent
  EV_CTS = 0x0008,      // CTS changed
  EV_DSR = 0x0010,      // DSR changed
  EV_RLSD = 0x0020,     // carrier detect changed
  EV_RING = 0x0100,     // ring indicator changed
};

// Line error codes kept in LastError.
inline constexpr int kComErrFrame = 9999;
inline constexpr int kComErrOverrun = 10000;
inline constexpr int kComErrParity = 10002;
inline constexpr int kComErrTxFull = 10003;

inline constexpr int kBaudRateCount = 13;
// 110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200.
extern const uint32_t kBaudRates[kBaudRateCount];

class TComPort : public QObject {
  Q_OBJECT
 public:
  explicit TComPort(QObject* owner = nullptr);
  ~TComPort() override;

  bool Connected() const;
  // Refuses a connected port with "Port allready connected!" (caption "Error"). A device
  // that cannot be opened or locked returns false without a message.
  bool Open(bool useReader);
  void Close();

  QString Port() const { return port_; }
  void SetPort(const QString& name);
  // The device path opened for a port name: a path is used as it is, "COMn" means
  // /dev/ttyS<n-1>, any other name is taken from /dev.
  static QString DevicePath(const QString& name);

  uint8_t BaudRate() const { return baudRate_; }
  uint8_t ByteSize() const { return byteSize_; }
  uint8_t Parity() const { return parity_; }
  uint8_t StopBits() const { return stopBits_; }
  uint8_t DTRControl() const { return dtrControl_; }
  uint8_t RTSControl() const { return rtsControl_; }
  void SetBaudRate(uint8_t index);
  void SetByteSize(uint8_t index);
  void SetParity(uint8_t code);
  void SetStopBits(uint8_t code);
  void SetDTRControl(uint8_t mode);
  void SetRTSControl(uint8_t mode);
  // The rate of the current index (an index outside the table means 9600).
  uint32_t BaudRateValue() const;

  // Queue sizes asked for at open. Linux sizes the tty queues itself; the values are kept
  // for the settings dialogs. Ignored while connected, else clamped to 2..8192.
  uint32_t InBufSize() const { return inBufSize_; }
  uint32_t OutBufSize() const { return outBufSize_; }
  void SetInBufSize(uint32_t size);
  void SetOutBufSize(uint32_t size);

  // Time limits. A write during which the driver takes no byte for WriteTimeout ms raises
  // "Timeout write to COM port!" after discarding the output queue. A read returns once `count` bytes arrived or
  // ReadTimeout passed, with what it has.
  int WriteTimeout() const { return writeTimeoutMs_; }
  void SetWriteTimeout(int ms) { writeTimeoutMs_ = ms < 0 ? 0 : ms; }
  int ReadTimeout() const { return readTimeoutMs_; }
  void SetReadTimeout(int ms) { readTimeoutMs_ = ms < 0 ? 0 : ms; }

  int Write(const void* buffer, int count);
  int WriteStr(const QByteArray& text);
  bool WriteByte(uint8_t b);
  int Read(void* buffer, int count);
  bool ReadByte(uint8_t* b);

  // Bytes waiting: -1 when not connected, 0 when the query fails.
  int InQueue() const;
  bool WaitForEvent(uint32_t mask, int ms);
  bool WaitForData(int ms);
  void PurgeOutput();
  // Waits until every byte written has left the transmitter, at most `ms` milliseconds;
  // false on the time-out, when the port is closed meanwhile or not connected.
  bool WaitUntilSent(int ms);
  // Discards bytes received but not yet read (stale answers that belong to no request).
  void PurgeInput();
  // Raises or drops DTR or RTS at once, whatever the handshake mode says, for keyers that
  // key a line of the port. Safe from any thread; false when closed or the device refuses
  // (a pseudo-terminal has no modem lines).
  bool SetDtrLine(bool on);
  bool SetRtsLine(bool on);

  int LastError() const { return lastError_.load(); }
  // The device went away while open (reported once through OnLost).
  bool Lost() const { return lost_.load(); }
  bool ReaderRunning() const { return reader_.joinable() && !readerDone_.load(); }

  // Called on this object's thread with the number of bytes waiting; the handler reads them.
  std::function<void(int count)> OnRxChar;
  // Called once on this object's thread when the device disappears.
  std::function<void()> OnLost;

 private:
  class TOp;
  void ApplySettings();
  void ApplyModemLines(int fd);
  void MarkLost();
  // Runs OnLost; MarkLost queues it to this object's thread by name, so nothing made on the
  // reporting thread is handed over (Qt drops the call when the port is gone first).
  Q_INVOKABLE void NotifyLost();
  void CheckLineErrors(int fd);
  void ReaderLoop(int fd, int wakeFd, uint64_t generation);
  void StopReader();
  int64_t WriteBudgetMs(int count) const;

  QString port_;
  uint8_t baudRate_ = 6;
  uint8_t byteSize_ = 3;
  uint8_t parity_ = 0;
  uint8_t stopBits_ = 0;
  uint8_t dtrControl_ = 0;
  uint8_t rtsControl_ = 0;
  uint32_t inBufSize_ = 2048;
  uint32_t outBufSize_ = 2048;
  int writeTimeoutMs_ = 2000;
  int readTimeoutMs_ = 1000;
  bool useReader_ = false;

  // Open state. fd_ and wakeFd_ change only in Open and Close, while no operation runs.
  mutable std::mutex stateMutex_;
  std::condition_variable idle_;
  int inFlight_ = 0;
  bool closing_ = false;
  int fd_ = -1;
  int wakeFd_ = -1;
  std::atomic<bool> lost_{false};
  std::atomic<int> lastError_{0};
  std::atomic<uint64_t> generation_{0};
  int errFrame_ = 0, errOverrun_ = 0, errParity_ = 0;

  // Reader thread: waits for input, hands the count to this object's thread and waits until
  // the handler has run before it looks again.
  std::thread reader_;
  std::atomic<bool> readerDone_{false};
  std::mutex readerMutex_;
  std::condition_variable readerCv_;
  bool readerStop_ = false;
  bool readerAck_ = false;
  // Bytes Read has taken, so the reader thread can tell bytes the handler left behind from
  // bytes that arrived while it ran.
  std::atomic<int64_t> bytesRead_{0};
};
