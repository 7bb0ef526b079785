// The serial port through a pseudo-terminal: raw bytes, exclusive open, line settings,
// waits that Close ends, bounded writes, the reader thread and an unplugged device.
#include "radio/ComPort.h"
#include "radio/SerialPorts.h"
#include "support/PseudoTerminal.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <termios.h>
#include <thread>
#include <time.h>

namespace {
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Elapsed milliseconds on the steady clock, which never jumps when the wall clock is changed, so
// the timing bounds below stay meaningful.
int64_t MsSince(Clock::time_point t) {
  return std::chrono::duration_cast<milliseconds>(Clock::now() - t).count();
}

// Every byte value 0..255 in order, repeated `repeat` times. These include control characters that
// a terminal not in raw mode would translate or swallow.
QByteArray AllBytes(int repeat) {
  QByteArray b;
  for (int r = 0; r < repeat; ++r)
    for (int i = 0; i < 256; ++i) b.append(static_cast<char>(i));
  return b;
}

// Each test gets a fresh pseudo-terminal and a port aimed at its slave side but not yet opened.
// SetUp stops the test if the pty could not be created.
struct ComPortTest : ::testing::Test {
  TPseudoTerminal pty;
  TComPort port;
  void SetUp() override {
    ASSERT_TRUE(pty.IsOpen());
    port.SetPort(pty.SlavePath());
  }
};

// Index 7 is 14400 in the rate table checked in SettingsIndexesAndNames, and index 3 is mark
// parity. AllBytes(4) gives 1024 bytes, and the output is compared as hex so that a failure
// message shows which byte differs.
TEST_F(ComPortTest, EveryByteValuePassesUnchangedBothWays) {
  // 14400 takes the non-standard rate path; mark parity and 8 bits must still be raw.
  port.SetBaudRate(7);
  port.SetParity(3);
  ASSERT_TRUE(port.Open(false));
  const QByteArray bytes = AllBytes(4);
  EXPECT_EQ(port.Write(bytes.constData(), static_cast<int>(bytes.size())), bytes.size());
  EXPECT_EQ(pty.Read(static_cast<int>(bytes.size()), 2000).toHex(), bytes.toHex());

  // In the other direction, bytes written on the master side must all come back from a single
  // Read, leaving nothing queued.
  ASSERT_TRUE(pty.Write(bytes));
  QByteArray got(bytes.size(), '\0');
  EXPECT_EQ(port.Read(got.data(), static_cast<int>(got.size())), bytes.size());
  EXPECT_EQ(got.toHex(), bytes.toHex());
  EXPECT_EQ(port.InQueue(), 0);
}

// While one TComPort holds the device, a second one fails to open it and posts no message, as
// TMessageRecorder shows.
TEST_F(ComPortTest, SecondOpenOfTheSameDeviceIsRefused) {
  TMessageRecorder messages;
  ASSERT_TRUE(port.Open(false));
  TComPort other;
  other.SetPort(pty.SlavePath());
  EXPECT_FALSE(other.Open(false));
  EXPECT_FALSE(other.Connected());
  EXPECT_TRUE(messages.Messages().empty());

  // Opening a port that is already connected fails, posts exactly one message and leaves the
  // existing connection intact.
  EXPECT_FALSE(port.Open(false));  // already connected
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].text, QStringLiteral("Port allready connected!"));
  EXPECT_EQ(messages.Messages()[0].caption, QStringLiteral("Error"));
  EXPECT_TRUE(port.Connected());

  // Once Close has released the device, the second port can take it.
  port.Close();
  EXPECT_TRUE(other.Open(false));
}

// With a device that does not exist, every call returns its failure value: 0 bytes written, false
// for byte I/O and waits, and -1 for the queue. Calling Close twice must be harmless.
TEST(ComPort, ClosedOrMissingPortDoesNothing) {
  TComPort port;
  port.SetPort(QStringLiteral("/nonexistent/ttyNONE"));
  EXPECT_FALSE(port.Open(false));
  EXPECT_FALSE(port.Connected());
  uint8_t b = 0;
  EXPECT_EQ(port.Write("x", 1), 0);
  EXPECT_FALSE(port.WriteByte(1));
  EXPECT_FALSE(port.ReadByte(&b));
  EXPECT_EQ(port.InQueue(), -1);
  EXPECT_FALSE(port.WaitForData(10));
  port.Close();
  port.Close();

  // A file that is not a terminal is not a port.
  QTemporaryDir dir;
  // An empty regular file in a temporary directory, used as the port name.
  QFile f(dir.filePath(QStringLiteral("plain")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  port.SetPort(f.fileName());
  EXPECT_FALSE(port.Open(false));
}

TEST(ComPort, SettingsIndexesAndNames) {
  TComPort port;
  // Settings are held as indexes. Index 6 is the default and maps to 9600, and indexes 0..12 map
  // in order onto the rates below.
  EXPECT_EQ(port.BaudRate(), 6);
  EXPECT_EQ(port.BaudRateValue(), 9600u);
  const uint32_t rates[] = {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200};
  for (int i = 0; i < 13; ++i) {
    port.SetBaudRate(static_cast<uint8_t>(i));
    EXPECT_EQ(port.BaudRateValue(), rates[i]);
  }
  // Buffer sizes are clamped: a request of 1 gives 2 and a request of 100000 gives 8192.
  port.SetInBufSize(1);
  port.SetOutBufSize(100000);
  EXPECT_EQ(port.InBufSize(), 2u);
  EXPECT_EQ(port.OutBufSize(), 8192u);

  // A COMn name maps case-insensitively to ttyS(n-1), so COM12 becomes /dev/ttyS11. A bare name
  // gets a /dev/ prefix, and an absolute path is kept as it is.
  EXPECT_EQ(TComPort::DevicePath(QStringLiteral("COM1")), QStringLiteral("/dev/ttyS0"));
  EXPECT_EQ(TComPort::DevicePath(QStringLiteral("com12")), QStringLiteral("/dev/ttyS11"));
  EXPECT_EQ(TComPort::DevicePath(QStringLiteral("ttyUSB0")), QStringLiteral("/dev/ttyUSB0"));
  EXPECT_EQ(TComPort::DevicePath(QStringLiteral("/dev/serial/by-id/x")), QStringLiteral("/dev/serial/by-id/x"));
}

TEST_F(ComPortTest, LineSettingsApplyAtOnceWhileConnected) {
  ASSERT_TRUE(port.Open(false));
  termios t{};
  // The slave's termios is read directly to see what Open set: 9600 baud, with input translation,
  // flow control, canonical mode, echo, signals and output processing all off.
  ASSERT_EQ(tcgetattr(pty.SlaveFd(), &t), 0);
  EXPECT_EQ(cfgetospeed(&t), speed_t(B9600));
  EXPECT_EQ(t.c_iflag & (ICRNL | IXON | IXOFF | ISTRIP | INPCK | PARMRK), 0u);
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);

  // Nothing is flushed by a settings change: bytes already queued stay.
  ASSERT_TRUE(pty.Write("abc"));
  ASSERT_TRUE(port.WaitForData(1000));
  // Index 12 is 115200. The byte size, parity and stop-bit changes apply to the open descriptor
  // without a reopen.
  port.SetBaudRate(12);
  port.SetByteSize(2);
  port.SetParity(4);  // space
  port.SetStopBits(2);
  // The pseudo-terminal driver forces CS8 and clears PARENB whatever is asked; the other
  // bits show what the port set.
  ASSERT_EQ(tcgetattr(pty.SlaveFd(), &t), 0);
  EXPECT_EQ(cfgetospeed(&t), speed_t(B115200));
  // Space parity shows as CMSPAR without PARODD, and stop-bit index 2 sets CSTOPB.
  EXPECT_EQ(t.c_cflag & (PARODD | CMSPAR | CSTOPB), tcflag_t(CMSPAR | CSTOPB));
  EXPECT_EQ(port.InQueue(), 3);

  port.SetParity(3);  // mark
  port.SetBaudRate(10);  // 56000: not a standard rate
  ASSERT_EQ(tcgetattr(pty.SlaveFd(), &t), 0);
  // Mark parity is CMSPAR together with PARODD.
  EXPECT_EQ(t.c_cflag & (PARODD | CMSPAR), tcflag_t(PARODD | CMSPAR));
  EXPECT_EQ(t.c_cflag & CBAUD, tcflag_t(0010000));  // BOTHER: the rate is given in hertz

  // Buffer sizes wait for the next open.
  port.SetInBufSize(64);
  // This still reports 2048, the size in effect since Open, rather than the 64 just requested.
  EXPECT_EQ(port.InBufSize(), 2048u);
}

TEST_F(ComPortTest, SetPortReopensOnlyForAnotherName) {
  ASSERT_TRUE(port.Open(false));
  ASSERT_TRUE(pty.Write("xyz"));
  ASSERT_TRUE(port.WaitForData(1000));
  // Runs the event loop until the queue reports all three bytes, or until 500 ms pass.
  ProcessUntil([&] { return port.InQueue() == 3; }, 500);
  port.SetPort(pty.SlavePath());  // same name: no reopen, so no purge
  EXPECT_EQ(port.InQueue(), 3);

  TPseudoTerminal other;
  // Setting a different name while connected closes the old device and opens the new one. The port
  // stays connected with an empty queue, and writes reach only the new pty.
  port.SetPort(other.SlavePath());
  ASSERT_TRUE(port.Connected());
  EXPECT_EQ(port.InQueue(), 0);
  EXPECT_EQ(port.WriteStr("to other"), 8);
  EXPECT_EQ(other.Read(8, 1000), QByteArray("to other"));
  EXPECT_TRUE(pty.Read(1, 50).isEmpty());

  TComPort first;  // the first device is free again
  first.SetPort(pty.SlavePath());
  EXPECT_TRUE(first.Open(false));
}

TEST_F(ComPortTest, WaitsAndQueueCounts) {
  ASSERT_TRUE(port.Open(false));
  EXPECT_EQ(port.InQueue(), 0);
  const auto t0 = Clock::now();
  // With nothing queued, the wait runs its full time. The bound of 90 ms leaves slack below the
  // 100 ms timeout.
  EXPECT_FALSE(port.WaitForData(100));
  EXPECT_GE(MsSince(t0), 90);

  ASSERT_TRUE(pty.Write("12345"));
  ASSERT_TRUE(port.WaitForEvent(EV_RXCHAR, 1000));
  ProcessUntil([&] { return port.InQueue() == 5; }, 500);
  // Bytes already queued: true without any new byte arriving.
  EXPECT_TRUE(port.WaitForData(100));
  EXPECT_TRUE(port.WaitForEvent(EV_RXCHAR, 100));
  uint8_t b = 0;
  // ReadByte takes the first queued byte, and Read then takes the other four in order.
  EXPECT_TRUE(port.ReadByte(&b));
  EXPECT_EQ(b, '1');
  char rest[8] = {};
  EXPECT_EQ(port.Read(rest, 4), 4);
  EXPECT_EQ(QByteArray(rest, 4), QByteArray("2345"));

  // A read asking for more than arrives returns what it has when its time is up.
  port.SetReadTimeout(100);
  ASSERT_TRUE(pty.Write("ab"));
  // Eight bytes are asked for and only two arrive, so Read returns 2 once the 100 ms read timeout
  // expires.
  EXPECT_EQ(port.Read(rest, 8), 2);

  // Output empty is reported once the peer took the bytes.
  EXPECT_EQ(port.WriteStr("hello"), 5);
  EXPECT_EQ(pty.Read(5, 1000), QByteArray("hello"));
  EXPECT_TRUE(port.WaitForEvent(EV_TXEMPTY, 500));
  // An empty string writes nothing and returns 0.
  EXPECT_EQ(port.WriteStr(QByteArray()), 0);
}

TEST_F(ComPortTest, CloseFromAnotherThreadEndsAWaitAtOnce) {
  ASSERT_TRUE(port.Open(false));
  // The ten-second read timeout makes sure only Close, not a timeout, can end the waiting thread's
  // Read early.
  port.SetReadTimeout(10000);
  auto waiter = std::async(std::launch::async, [&] {
    const auto t0 = Clock::now();
    const bool data = port.WaitForData(10000);
    char buf[4];
    const int n = port.Read(buf, 4);
    // Reports whether data was seen, how many bytes were read and how long both calls took.
    return std::make_tuple(data, n, MsSince(t0));
  });
  std::this_thread::sleep_for(milliseconds(100));  // let the wait begin
  const auto t0 = Clock::now();
  port.Close();
  const int64_t closeMs = MsSince(t0);
  // The five-second limit keeps the test from hanging if Close fails to wake the waiter.
  ASSERT_EQ(waiter.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  const auto [data, n, waitedMs] = waiter.get();
  EXPECT_FALSE(data);
  EXPECT_EQ(n, 0);
  EXPECT_FALSE(port.Connected());
  // Generous bounds: the wait was for ten seconds.
  EXPECT_LT(closeMs, 1000);
  EXPECT_LT(waitedMs, 2000);
}

TEST_F(ComPortTest, WriteToAPortThatNeverDrainsIsBounded) {
  ASSERT_TRUE(port.Open(false));
  port.SetWriteTimeout(200);
  const QByteArray big(1 << 20, 'x');  // far more than the pty holds; nobody reads it
  const auto t0 = Clock::now();
  // The write is expected to throw EComPortError once the 200 ms write timeout expires. Reaching
  // FAIL means Write returned instead.
  try {
    port.Write(big.constData(), static_cast<int>(big.size()));
    FAIL() << "write of 1 MiB into a full pseudo-terminal returned";
  } catch (const EComPortError& e) {
    EXPECT_STREQ(e.what(), "Timeout write to COM port!");
  }
  EXPECT_LT(MsSince(t0), 5000);
  // A write timeout does not disconnect the port.
  EXPECT_TRUE(port.Connected());
}

TEST_F(ComPortTest, ReaderReportsEachWakeUpOnceOnTheOwnerThread) {
  std::vector<int> counts;
  std::vector<std::thread::id> threads;
  bool consume = false;
  QByteArray received;
  // The handler records each reported count and the calling thread. Once consume is set, it also
  // reads the bytes into received, keeping only as many as Read returned.
  port.OnRxChar = [&](int count) {
    counts.push_back(count);
    threads.push_back(std::this_thread::get_id());
    if (consume) {
      QByteArray buf(count, '\0');
      received += buf.left(port.Read(buf.data(), count));
    }
  };
  // Open(true) starts the reader thread.
  ASSERT_TRUE(port.Open(true));
  EXPECT_TRUE(port.ReaderRunning());

  // A handler that leaves the bytes waiting is not called again until more arrive.
  ASSERT_TRUE(pty.Write("12345"));
  ASSERT_TRUE(ProcessUntil([&] { return !counts.empty() && port.InQueue() == 5; }));
  // A predicate that never succeeds just runs the loop for 200 ms, giving any repeated callback
  // time to show up.
  ProcessUntil([] { return false; }, 200);
  ASSERT_GE(counts.size(), 1u);
  const size_t callsBefore = counts.size();
  // Five bytes may come in several wake-ups, but the last call must report all 5 waiting.
  EXPECT_LE(callsBefore, 5u);
  EXPECT_EQ(counts.back(), 5);

  consume = true;
  ASSERT_TRUE(pty.Write("678"));
  ASSERT_TRUE(ProcessUntil([&] { return received.size() == 8; }));
  EXPECT_EQ(received, QByteArray("12345678"));
  // The first call after the new bytes reports the 5 left unread plus 3 new, which is 8.
  EXPECT_EQ(counts[callsBefore], 8);  // everything waiting at that moment
  // Every callback ran on the test thread, which drives the event loop through ProcessUntil.
  for (const auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());

  port.Close();
  EXPECT_FALSE(port.ReaderRunning());
}

// CPU time of the whole process in milliseconds, summed over all threads, used to detect a reader
// that keeps spinning.
double ProcessCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

TEST(ComPort, UnpluggedDeviceIsReportedOnceWithoutSpinning) {
  // Held by pointer so that its master side can be closed partway through the test.
  auto pty = std::make_unique<TPseudoTerminal>();
  TComPort port;
  port.SetPort(pty->SlavePath());
  int lost = 0;
  int rx = 0;
  port.OnLost = [&] { ++lost; };
  port.OnRxChar = [&](int) { ++rx; };
  ASSERT_TRUE(port.Open(true));

  // A waiter already blocked on WaitForData must be woken when the master side closes.
  auto waiter = std::async(std::launch::async, [&] { return port.WaitForData(10000); });
  std::this_thread::sleep_for(milliseconds(50));
  pty->CloseMaster();
  ASSERT_EQ(waiter.wait_for(std::chrono::seconds(3)), std::future_status::ready);
  EXPECT_FALSE(waiter.get());
  ASSERT_TRUE(ProcessUntil([&] { return lost > 0 && !port.ReaderRunning(); }));

  // Idle for a while: the reader has ended and nothing polls a dead descriptor.
  const double cpu0 = ProcessCpuMs();
  ProcessUntil([] { return false; }, 300);
  // Less than 150 ms of CPU over 300 ms of idle time; OnLost fired once, and OnRxChar never fired.
  EXPECT_LT(ProcessCpuMs() - cpu0, 150.0);
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(rx, 0);

  // Lost stays set until Close clears it.
  EXPECT_TRUE(port.Lost());
  EXPECT_FALSE(port.Connected());
  EXPECT_EQ(port.InQueue(), -1);
  EXPECT_EQ(port.WriteStr("x"), 0);
  EXPECT_FALSE(port.WaitForData(1000));  // returns at once: the port counts as closed
  port.Close();
  EXPECT_FALSE(port.Lost());
}

TEST(SerialPorts, ListsRealPortsFromSysfs) {
  QTemporaryDir root;
  const QString r = root.path() + QLatin1Char('/');
  auto mk = [&](const QString& rel) { ASSERT_TRUE(QDir().mkpath(r + rel)); };
  auto put = [&](const QString& rel, const QByteArray& text) {
    QFile f(r + rel);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  };
  // The fake sysfs tree has ttyUSB0 and two ACM devices with device directories, ttyS0 with type
  // 4, ttyS1 with type 0, tty0 without a device directory, and one by-id entry.
  mk(QStringLiteral("sys/class/tty/ttyUSB0/device"));
  mk(QStringLiteral("sys/class/tty/ttyACM10/device"));
  mk(QStringLiteral("sys/class/tty/ttyACM9/device"));
  mk(QStringLiteral("sys/class/tty/ttyS0/device"));
  put(QStringLiteral("sys/class/tty/ttyS0/type"), "4\n");
  mk(QStringLiteral("sys/class/tty/ttyS1/device"));
  put(QStringLiteral("sys/class/tty/ttyS1/type"), "0\n");  // slot without a UART
  mk(QStringLiteral("sys/class/tty/tty0"));                // virtual console
  mk(QStringLiteral("dev/serial/by-id"));
  put(QStringLiteral("dev/serial/by-id/usb-Radio_CAT-if00"), "");

  // The by-id entries come first. Device names follow, with numbers compared numerically so that
  // ttyACM9 precedes ttyACM10. ttyS1 and tty0 are left out.
  const QStringList expected = {QStringLiteral("/dev/serial/by-id/usb-Radio_CAT-if00"), QStringLiteral("/dev/ttyACM9"),
                                QStringLiteral("/dev/ttyACM10"), QStringLiteral("/dev/ttyS0"),
                                QStringLiteral("/dev/ttyUSB0")};
  EXPECT_EQ(SerialPortNames(r), expected);
  // A current port missing from the list is appended to the choices, and one already listed is not
  // repeated.
  EXPECT_EQ(SerialPortChoices(QStringLiteral("/tmp/vport"), r), expected + QStringList{QStringLiteral("/tmp/vport")});
  EXPECT_EQ(SerialPortChoices(QStringLiteral("/dev/ttyS0"), r), expected);
}

}  // namespace
