#pragma once
// Thin wrappers over the Linux tty ioctls that TComPort needs. They live in their own file
// because the kernel's termios2 (needed for rates such as 14400 and 56000) cannot share a
// translation unit with the C library's <termios.h>.
#include <cstdint>

namespace serialline {

enum TParityCode : uint8_t { kParityNone = 0, kParityOdd = 1, kParityEven = 2, kParityMark = 3, kParitySpace = 4 };
enum TStopCode : uint8_t { kStop1 = 0, kStop1_5 = 1, kStop2 = 2 };

struct TLineSettings {
  uint32_t baud = 9600;
  int dataBits = 8;  // 5..8
  uint8_t parity = kParityNone;
  uint8_t stopBits = kStop1;
};

// Raw mode (every byte value passes unchanged, no flow control, no parity checking,
// receiver on, modem status ignored) with the given line settings. Standard rates use their
// constants; any other rate goes through BOTHER. False when the driver refuses.
bool ApplyLine(int fd, const TLineSettings& settings);

// Modem control lines. Each returns false when the device refuses (a pseudo-terminal does).
bool SetDtr(int fd, bool on);
bool SetRts(int fd, bool on);
// TIOCM_* bits of the modem lines, or -1.
int ModemLines(int fd);

int InQueue(int fd);   // bytes waiting to be read, -1 when the query fails
int OutQueue(int fd);  // bytes not yet sent, -1 when the query fails
// True when the transmitter has sent its last bit; also true when the driver cannot tell.
bool TransmitterEmpty(int fd);
bool Flush(int fd, bool input, bool output);
void SetExclusive(int fd, bool on);

// Line error counters since the device was opened; false when the driver keeps none.
struct TErrorCounts {
  int frame = 0;
  int overrun = 0;
  int parity = 0;
};
bool ErrorCounts(int fd, TErrorCounts* out);

// Modem line bits as TIOCM_* values, for the event waits.
extern const int kLineCts;
extern const int kLineDsr;
extern const int kLineCd;
extern const int kLineRing;

}  // namespace serialline
