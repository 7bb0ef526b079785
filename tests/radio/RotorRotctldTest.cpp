// The rotor against hamlib's rotctld with its dummy rotator on a free 127.0.0.1 port: turns
// with the correction, and the daemon restarted, gone and back.
#include "RotctldPeer.h"
#include "radio/Rotor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <tuple>

namespace {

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

}  // namespace
