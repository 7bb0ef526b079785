// The rotor through a pseudo-terminal: each controller's bytes, the connection from the
// settings file, turns asked for faster than they are sent, and a disconnect in the middle
// of a slow turn.
#include "radio/ComPort.h"
#include "radio/Rotor.h"
#include "radio/RotorTcpLink.h"
#include "settings/TvIniFile.h"
#include "common/DataFolder.h"
#include "support/PseudoTerminal.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <termios.h>

namespace {
using Clock = std::chrono::steady_clock;

struct RotorTest : ::testing::Test {
  TTestDataFolder folder;
  TPseudoTerminal pty;
  TRotor rotor;
  std::vector<bool> changes;
  std::vector<std::pair<int, bool>> finished;

  void SetUp() override {
    ASSERT_TRUE(pty.IsOpen());
    QObject::connect(&rotor, &TRotor::RotorConnectionChanged, [this](bool up) { changes.push_back(up); });
    QObject::connect(&rotor, &TRotor::TurnFinished,
                     [this](int azimuth, bool ok, const QString&) { finished.emplace_back(azimuth, ok); });
  }
  // Writes "Rotor.ini" and connects from it, as the program does.
  bool Connect(const QString& type, int correction = 0, uint8_t baud = 6) {
    TRotorSettings s;
    s.Rotor = type;
    s.COMPort = pty.SlavePath();
    s.BaudRate = baud;
    s.Correction = correction;
    TTvIniFile ini(DataPath(QStringLiteral("Rotor.ini")));
    s.Save(ini);
    EXPECT_TRUE(ini.Flush());
    return rotor.ConnectRotor();
  }
  bool Idle(int ms = 5000) {
    return ProcessUntil([this] { return rotor.PendingTurns() == 0; }, ms);
  }
};

TEST_F(RotorTest, EachControllerSendsItsBytes) {
  struct TCase {
    const char* type;
    int requested;
    int correction;
    QByteArray bytes;
  };
  const TCase cases[] = {
      {"Yaesu GS232A", 350, 20, QByteArray("S\rX2\rM010\r")},
      {"Yaesu GS232B", 10, -30, QByteArray("S\rX2\rM340\r")},
      {"RC2800x (M2 Rotors)", 5, 0, QByteArray("A5\r")},
      {"RC2800x (M2 Rotors)", 359, 1, QByteArray("A0\r")},
      {"HyGain DCU-1", 7, 0, QByteArray("AP1007;\rAM1;\r")},
      {"ProSisTel C", 123, 0, QByteArray("\x02" "123\r")},
      {"ProSisTel D", 45, 0, QByteArray("\x02" "AG045\r")},
      {"Alpha Spid", 90, 0, QByteArray("W450\x00\x01\x00\x00\x00\x00\x00/ ", 13)},
      {"Alpha Spid", 0, -1, QByteArray("W719\x00\x01\x00\x00\x00\x00\x00/ ", 13)},
      // More than one turn out of range: brought all the way back, never four digits.
      {"Yaesu GS232A", 730, 0, QByteArray("S\rX2\rM010\r")},
      {"Yaesu GS232A", -725, 0, QByteArray("S\rX2\rM355\r")},
  };
  rotor.SetPauseLimit(5);
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.requested));
    ASSERT_TRUE(Connect(QString::fromLatin1(c.type), c.correction));
    rotor.TurnRotor(c.requested);
    EXPECT_EQ(pty.Read(static_cast<int>(c.bytes.size()), 3000).toHex(' '), c.bytes.toHex(' '));
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(pty.ReadAvailable(50).isEmpty());
  }
}

TEST_F(RotorTest, ConnectionFollowsTheSettingsFile) {
  TMessageRecorder messages;
  rotor.TurnRotor(90);  // not connected: nothing is queued
  EXPECT_EQ(rotor.PendingTurns(), 0);

  ASSERT_TRUE(Connect(QStringLiteral("Yaesu GS232B"), 0, 4));
  EXPECT_TRUE(rotor.RotorConnected());
  EXPECT_EQ(rotor.HeadingPanelColor(), tvcolor::clGreen);
  termios t{};
  ASSERT_EQ(tcgetattr(pty.SlaveFd(), &t), 0);
  EXPECT_EQ(cfgetospeed(&t), B2400);

  // "None" frees the port: another program may open it.
  EXPECT_FALSE(Connect(QStringLiteral("None")));
  EXPECT_FALSE(rotor.RotorConnected());
  EXPECT_EQ(rotor.HeadingPanelColor(), tvcolor::clDefault);
  TComPort other;
  other.SetPort(pty.SlavePath());
  EXPECT_TRUE(other.Open(false));
  other.Close();

  // A port that cannot be opened.
  TRotorSettings s;
  s.Rotor = QStringLiteral("ProSisTel D");
  s.COMPort = QStringLiteral("/dev/tovak-no-such-port");
  EXPECT_FALSE(rotor.ConnectRotor(s));
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].text, QStringLiteral("Rotor: error connect to /dev/tovak-no-such-port"));
  EXPECT_EQ(messages.Messages()[0].caption, QStringLiteral("Error"));
  EXPECT_FALSE(rotor.RotorConnected());
  EXPECT_EQ(changes, (std::vector<bool>{true, false, false}));
}

TEST_F(RotorTest, TurnsAskedFasterThanSentGoOutWholeAndInOrder) {
  // Each ProSisTel C turn is five writes with pauses and an emptied output queue between
  // them: turns sent side by side would mix their digits, and emptying the queue before
  // the bytes have left would lose some.
  rotor.SetPauseLimit(5);
  ASSERT_TRUE(Connect(QStringLiteral("ProSisTel C")));
  QByteArray expected;
  for (int i = 0; i < 20; ++i) {
    const int heading = (i * 37) % 360;
    rotor.TurnRotor(heading);
    expected += '\x02' + QByteArray::number(heading).rightJustified(3, '0') + '\r';
  }
  EXPECT_EQ(pty.Read(static_cast<int>(expected.size()), 10000), expected);
  ASSERT_TRUE(Idle());
  ASSERT_TRUE(ProcessUntil([this] { return finished.size() == 20; }));
  for (int i = 0; i < 20; ++i) EXPECT_EQ(finished[static_cast<size_t>(i)], std::make_pair((i * 37) % 360, true));
}

TEST_F(RotorTest, DisconnectEndsASlowTurnAndDropsTheWaitingOnes) {
  ASSERT_TRUE(Connect(QStringLiteral("ProSisTel C")));
  rotor.TurnRotor(100);
  rotor.TurnRotor(200);
  ASSERT_EQ(pty.Read(1, 3000), QByteArray("\x02"));  // the first turn rests for a second now
  const auto start = Clock::now();
  rotor.DisconnectRotor();
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_FALSE(rotor.RotorConnected());
  EXPECT_EQ(rotor.PendingTurns(), 0);
  EXPECT_TRUE(pty.ReadAvailable(1500).isEmpty());

  // Connected again, only the new turn is sent.
  rotor.SetPauseLimit(5);
  ASSERT_TRUE(Connect(QStringLiteral("ProSisTel C")));
  rotor.TurnRotor(7);
  EXPECT_EQ(pty.Read(5, 3000), QByteArray("\x02" "007\r"));
  ASSERT_TRUE(Idle());
  EXPECT_TRUE(pty.ReadAvailable(100).isEmpty());
}

TEST(RotorAddress, HostAndPort) {
  struct TCase {
    const char* text;
    bool ok;
    const char* host;
    int port;
  };
  const TCase cases[] = {
      {"127.0.0.1:4533", true, "127.0.0.1", 4533}, {" rotor.local:1 ", true, "rotor.local", 1},
      {"[::1]:4533", true, "::1", 4533},           {"127.0.0.1", false, "", 0},
      {"127.0.0.1:0", false, "", 0},               {"127.0.0.1:65536", false, "", 0},
      {":4533", false, "", 0},                     {"a:b:4533", false, "", 0},
  };
  for (const TCase& c : cases) {
    QString host;
    uint16_t port = 0;
    EXPECT_EQ(ParseHostPort(QString::fromLatin1(c.text), &host, &port), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(host, QString::fromLatin1(c.host));
    EXPECT_EQ(port, c.port);
  }
}

}  // namespace
