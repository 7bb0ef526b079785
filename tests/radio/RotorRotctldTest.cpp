// The rotor against hamlib's rotctld with its dummy rotator on a free 127.0.0.1 port, and
// tovak-cli rotor.
#include "radio/Rotor.h"
#include "radio/RotorRotctld.h"
#include "radio/RotorTcpLink.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <tuple>

namespace {

quint16 FreePort() {
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
  return probe.serverPort();
}

// rotctld -m 1 on 127.0.0.1, stopped with the object.
class TRotctld {
 public:
  explicit TRotctld(quint16 port = FreePort()) : port_(port) {}
  ~TRotctld() { Stop(); }
  quint16 Port() const { return port_; }
  QString Address() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
  bool Start() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("rotctld"));
    if (program.isEmpty() || port_ == 0) return false;
    process_.start(program, {QStringLiteral("-m"), QStringLiteral("1"), QStringLiteral("-T"),
                             QStringLiteral("127.0.0.1"), QStringLiteral("-t"), QString::number(port_)});
    if (!process_.waitForStarted(3000)) return false;
    // Ready once it takes a connection.
    return ProcessUntil([this] {
      TRotorTcpLink probe;
      return probe.Open(QStringLiteral("127.0.0.1"), port_, 200);
    }, 5000);
  }
  void Stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(3000);
  }

 private:
  quint16 port_;
  QProcess process_;
};

// The position the daemon reports, asked on a connection of its own.
std::optional<double> Position(const TRotctld& daemon) {
  TRotorTcpLink link;
  double azimuth = 0;
  QString error;
  if (!link.Open(QStringLiteral("127.0.0.1"), daemon.Port()) || !RotctldPosition(link, &azimuth, &error))
    return std::nullopt;
  return azimuth;
}

struct RotctldTest : ::testing::Test {
  TTestDataFolder folder;
  TRotctld daemon;
  TRotor rotor;
  std::vector<std::tuple<int, bool, QString>> finished;

  void SetUp() override {
    ASSERT_TRUE(daemon.Start()) << "rotctld (libhamlib-utils, installed by scripts/setup) did not start";
    QObject::connect(&rotor, &TRotor::TurnFinished,
                     [this](int azimuth, bool ok, const QString& error) { finished.emplace_back(azimuth, ok, error); });
  }
  TRotorSettings Settings(int correction = 0) const {
    TRotorSettings s;
    s.Rotor = QStringLiteral("hamlib rotctld");
    s.Rotctld = daemon.Address();
    s.Correction = correction;
    return s;
  }
  bool TurnAndWait(int degrees) {
    const size_t before = finished.size();
    rotor.TurnRotor(degrees);
    return ProcessUntil([&] { return finished.size() > before; });
  }
};

TEST_F(RotctldTest, TurnReachesTheCorrectedHeading) {
  ASSERT_TRUE(rotor.ConnectRotor(Settings(4)));
  EXPECT_TRUE(rotor.RotorConnected());
  ASSERT_TRUE(TurnAndWait(2));
  EXPECT_EQ(finished.back(), std::make_tuple(6, true, QString()));
  // The dummy rotator moves a few degrees a second.
  EXPECT_TRUE(ProcessUntil([&] {
    const auto p = Position(daemon);
    return p && std::fabs(*p - 6) < 0.01;
  }, 10000));
}

TEST_F(RotctldTest, DaemonRestartedOrGone) {
  TMessageRecorder messages;
  std::vector<bool> changes;
  QObject::connect(&rotor, &TRotor::RotorConnectionChanged, [&](bool up) { changes.push_back(up); });
  ASSERT_TRUE(rotor.ConnectRotor(Settings()));

  // Restarted between two turns: the next turn connects again by itself.
  daemon.Stop();
  ASSERT_TRUE(daemon.Start());
  ASSERT_TRUE(TurnAndWait(3));
  EXPECT_TRUE(std::get<1>(finished.back())) << std::get<2>(finished.back()).toStdString();
  EXPECT_TRUE(rotor.RotorConnected());

  // Gone: the turn fails, the rotor is down and says so.
  daemon.Stop();
  ASSERT_TRUE(TurnAndWait(4));
  EXPECT_FALSE(std::get<1>(finished.back()));
  EXPECT_FALSE(rotor.RotorConnected());
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));

  // Connecting while it is down reports the address; once it is back, connecting works.
  EXPECT_FALSE(rotor.ConnectRotor(Settings()));
  ASSERT_EQ(messages.Texts(), QStringList{QStringLiteral("Rotor: error connect to ") + daemon.Address()});
  ASSERT_TRUE(daemon.Start());
  EXPECT_TRUE(rotor.ConnectRotor(Settings()));
  ASSERT_TRUE(TurnAndWait(5));
  EXPECT_TRUE(std::get<1>(finished.back()));

  // Gone after a turn and back later: the rotor comes up again by itself.
  daemon.Stop();
  ASSERT_TRUE(TurnAndWait(6));
  EXPECT_FALSE(rotor.RotorConnected());
  ASSERT_TRUE(daemon.Start());
  // The heading panel hears of it.
  EXPECT_TRUE(ProcessUntil([&] { return changes.back(); }, 10000));
  EXPECT_TRUE(rotor.RotorConnected());
  ASSERT_TRUE(TurnAndWait(7));
  EXPECT_TRUE(std::get<1>(finished.back()));
}

TEST_F(RotctldTest, CliTurnPrintsWhereTheRotatorStopped) {
  const TCliResult r = RunCli({QStringLiteral("rotor"), QStringLiteral("turn"), daemon.Address(), QStringLiteral("9")});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, QStringLiteral("9.00\n"));
  EXPECT_EQ(Position(daemon).value_or(-1), 9.0);
}

TEST(RotorCli, BytesOfATurn) {
  struct TCase {
    QStringList args;
    int exitCode;
    QString out;
  };
  auto args = [](std::initializer_list<const char*> words) {
    QStringList l{QStringLiteral("rotor"), QStringLiteral("bytes")};
    for (const char* w : words) l << QString::fromLatin1(w);
    return l;
  };
  const TCase cases[] = {
      {args({"Yaesu GS232A", "350", "--correction", "20"}), 0, "53 0D 58 32 0D 4D 30 31 30 0D\n"},
      {args({"Yaesu GS232B", "--correction", "-30", "10"}), 0, "53 0D 58 32 0D 4D 33 34 30 0D\n"},
      {args({"ProSisTel C", "5"}), 0, "02 30 30 35 0D\n"},
      {args({"Alpha Spid", "90"}), 0, "57 34 35 30 00 01 00 00 00 00 00 2F 20\n"},
      {args({"RC2800x (M2 Rotors)", "45"}), 0, "41 34 35 0D\n"},
      {args({"None", "45"}), 1, ""},
      {args({"hamlib rotctld", "45"}), 1, ""},
      {args({"Yaesu GS232A", "north"}), 1, ""},
      {args({"Yaesu GS232A", "10", "--correction"}), 1, ""},
  };
  for (const TCase& c : cases) {
    const TCliResult r = RunCli(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString();
    EXPECT_EQ(r.out, c.out) << c.args.join(' ').toStdString();
    if (c.exitCode != 0) {
      EXPECT_FALSE(r.err.isEmpty());
    }
  }
}

TEST(RotorCli, TurnWithoutDaemonFails) {
  const quint16 port = FreePort();
  const TCliResult r = RunCli({QStringLiteral("rotor"), QStringLiteral("turn"),
                               QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("9")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.out.isEmpty());
  EXPECT_TRUE(r.err.contains(QStringLiteral("Rotor: error connect to 127.0.0.1:%1").arg(port))) << r.err.toStdString();
}

}  // namespace
