/*
 * Implements the serial line helpers with Linux tty ioctls on an open descriptor, using the
 * kernel's termios2 so any integer rate can be set. ApplyLine reads the current settings, clears
 * everything needed for raw mode, then writes size, parity, stop bits and speed back in one
 * TCSETS2. Each other function wraps a single ioctl and turns its result into a bool, a count or
 * -1.
 */
#include "radio/SerialLine.h"

// Kernel termios2 only; <termios.h> must not be included here.
#include <asm/termbits.h>
#include <linux/serial.h>
#include <sys/ioctl.h>

namespace serialline {

// Defined from the kernel constants here, so the header includes no kernel headers.
const int kLineCts = TIOCM_CTS;
const int kLineDsr = TIOCM_DSR;
const int kLineCd = TIOCM_CD;
const int kLineRing = TIOCM_RI;

namespace {
struct TRate {
  uint32_t baud;
  unsigned code;
};
// Rates that have a fixed Bxxx code. A rate not in the table, such as 14400, keeps BOTHER, and the
// driver takes the number from c_ispeed and c_ospeed.
constexpr TRate kRates[] = {{50, B50},         {75, B75},         {110, B110},       {134, B134},
                            {150, B150},       {200, B200},       {300, B300},       {600, B600},
                            {1200, B1200},     {1800, B1800},     {2400, B2400},     {4800, B4800},
                            {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
                            {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600}};

// TIOCMBIS sets and TIOCMBIC clears only the given bit, so the other modem lines are left as they
// were.
bool ModemBit(int fd, int bit, bool on) { return ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &bit) == 0; }
}  // namespace

bool ApplyLine(int fd, const TLineSettings& s) {
  struct termios2 t {};
  if (ioctl(fd, TCGETS2, &t) != 0) return false;
  // Raw: no input translation (CR/LF, parity marking, stripping, XON/XOFF), no output
  // processing, no echo, no canonical mode, no signals.
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                                      IXANY | INPCK | IGNPAR | IUCLC | IMAXBEL);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ECHOE | ECHOK | ICANON | ISIG | IEXTEN);
  // Both the output speed code and its input copy (shifted by IBSHIFT) are cleared, so the old
  // rate is not ORed with the new one.
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | CBAUD | (CBAUD << IBSHIFT));
  // CREAD enables the receiver; CLOCAL ignores carrier and the other modem status lines.
  t.c_cflag |= CREAD | CLOCAL;
  switch (s.dataBits) {
    case 5: t.c_cflag |= CS5; break;
    case 6: t.c_cflag |= CS6; break;
    case 7: t.c_cflag |= CS7; break;
    // Any value outside 5..7 gives 8 data bits.
    default: t.c_cflag |= CS8; break;
  }
  switch (s.parity) {
    case kParityOdd: t.c_cflag |= PARENB | PARODD; break;
    case kParityEven: t.c_cflag |= PARENB; break;
    // CMSPAR makes the parity bit fixed: with PARODD it is always 1 (mark), without it always 0
    // (space).
    case kParityMark: t.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case kParitySpace: t.c_cflag |= PARENB | CMSPAR; break;
    default: break;
  }
  // Linux has no 1.5 stop bits; CSTOPB gives 1.5 on a UART set to 5 data bits and 2 otherwise.
  if (s.stopBits == kStop1_5 || s.stopBits == kStop2) t.c_cflag |= CSTOPB;
  unsigned code = BOTHER;
  for (const auto& r : kRates)
    if (r.baud == s.baud) code = r.code;
  t.c_cflag |= code;
  t.c_ispeed = s.baud;
  t.c_ospeed = s.baud;
  // With both at 0, a read returns at once with whatever is queued, which may be nothing.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  return ioctl(fd, TCSETS2, &t) == 0;
}

bool SetDtr(int fd, bool on) { return ModemBit(fd, TIOCM_DTR, on); }
bool SetRts(int fd, bool on) { return ModemBit(fd, TIOCM_RTS, on); }

int ModemLines(int fd) {
  int bits = 0;
  return ioctl(fd, TIOCMGET, &bits) == 0 ? bits : -1;
}

int InQueue(int fd) {
  int n = 0;
  return ioctl(fd, FIONREAD, &n) == 0 ? n : -1;
}

int OutQueue(int fd) {
  int n = 0;
  return ioctl(fd, TIOCOUTQ, &n) == 0 ? n : -1;
}

bool TransmitterEmpty(int fd) {
  unsigned lsr = 0;
  // A driver without TIOCSERGETLSR counts as empty, so a wait for the transmitter still ends.
  if (ioctl(fd, TIOCSERGETLSR, &lsr) != 0) return true;
  return (lsr & TIOCSER_TEMT) != 0;
}

bool Flush(int fd, bool input, bool output) {
  if (!input && !output) return true;
  // Both flags true gives TCIOFLUSH; one flag flushes only that direction.
  const int what = input && output ? TCIOFLUSH : (input ? TCIFLUSH : TCOFLUSH);
  return ioctl(fd, TCFLSH, what) == 0;
}

// The result is ignored; a driver that refuses leaves the port shareable.
void SetExclusive(int fd, bool on) { (void)ioctl(fd, on ? TIOCEXCL : TIOCNXCL); }

bool ErrorCounts(int fd, TErrorCounts* out) {
  struct serial_icounter_struct c {};
  if (ioctl(fd, TIOCGICOUNT, &c) != 0) return false;
  out->frame = c.frame;
  // Sums hardware overruns in the UART and overruns of the tty buffer.
  out->overrun = c.overrun + c.buf_overrun;
  out->parity = c.parity;
  return true;
}

}  // namespace serialline
