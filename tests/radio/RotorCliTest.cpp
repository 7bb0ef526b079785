// tovak-cli rotor: the bytes of a turn for each controller, and a turn through rotctld.
#include "RotctldPeer.h"

#include <gtest/gtest.h>

namespace {

// The turn goes through a real rotctld. The printed heading and a position read back on a separate
// connection must both be 9, so the CLI must have both moved the daemon and reported it.
// value_or(-1) turns an unreadable daemon into a plain mismatch.
TEST(RotorCli, TurnPrintsWhereTheRotatorStopped) {
  TRotctld daemon;
  ASSERT_TRUE(daemon.Start()) << "rotctld (libhamlib-utils, installed by scripts/setup) did not start";
  const TCliResult r = RunCli({QStringLiteral("rotor"), QStringLiteral("turn"), daemon.Address(), QStringLiteral("9")});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, QStringLiteral("9.00\n"));
  EXPECT_EQ(Position(daemon).value_or(-1), 9.0);
}

// Each case runs "rotor bytes" with a controller name and a heading, and the hex line on stdout
// must match exactly. Every refused case must exit 1 with empty stdout and some text on stderr.
// The first two cases show that --correction is accepted before or after the heading.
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

// FreePort closes its probe server when it returns, so nothing is listening on that port and the
// connect fails. The error must name that address.
TEST(RotorCli, TurnWithoutDaemonFails) {
  const quint16 port = FreePort();
  const TCliResult r = RunCli({QStringLiteral("rotor"), QStringLiteral("turn"),
                               QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("9")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.out.isEmpty());
  EXPECT_TRUE(r.err.contains(QStringLiteral("Rotor: error connect to 127.0.0.1:%1").arg(port))) << r.err.toStdString();
}

}  // namespace
