// tovak-cli trx: the transverter arithmetic with its refusals, and following and tuning a
// real rigctld (dummy radio) on a free local port.
#include "support/RigctldDaemon.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(TrxCli, OffsetAndRadioFrequencyWithTheirRefusals) {
  struct TCase {
    QStringList args;
    int exit;
    const char* out;  // stdout, or a piece of stderr when the exit is 1
  };
  const TCase cases[] = {
      {{"trx", "offset", "28144000", "116000"}, 0, "144144000\n"},
      {{"trx", "offset", "14074000", "0"}, 0, "14074000\n"},
      {{"trx", "offset", "4294000000", "1000"}, 1, "out of range"},
      {{"trx", "offset", "-1", "0"}, 1, "out of range"},
      {{"trx", "radiofreq", "144150000", "116000"}, 0, "28150000\n"},
      {{"trx", "radiofreq", "14000000", "116000"}, 1, "-102000000 Hz"},
      {{"trx", "radiofreq", "4294967296", "0"}, 1, "out of range"},
      {{"trx", "radiofreq", "14000000", "-5"}, 1, "usage"},
      {{"trx", "offset", "abc", "5"}, 1, "usage"},
  };
  for (const TCase& c : cases) {
    const TCliResult r = RunCli(c.args);
    EXPECT_EQ(r.exitCode, c.exit) << c.args.join(' ').toStdString() << " " << r.err.toStdString();
    if (c.exit == 0)
      EXPECT_EQ(r.out, QString::fromLatin1(c.out)) << c.args.join(' ').toStdString();
    else
      EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.out))) << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
  }
}

TEST(TrxCli, FollowAndTuneThroughRigctld) {
  TRigctldDaemon daemon;
  ASSERT_TRUE(daemon.Start()) << "rigctld (libhamlib-utils) must be installed";
  TCliResult r = RunCli({"trx", "follow", daemon.HostPort(), "--cycles", "1"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, QStringLiteral("145000000\t2M\tFM\tPHONE\t0\t0\n"));

  r = RunCli({"trx", "tune", daemon.HostPort(), "7074000", "SSB"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, QStringLiteral("7074000\t40M\tSSB\tPHONE\t0\t0\n"));
  EXPECT_TRUE(daemon.Command(QStringLiteral("+\\get_mode")).contains(QStringLiteral("Mode: LSB")));

  // The radio is set from outside; a command that got no answer (a loaded machine) is sent
  // again, and the radio must report split before follow is asked about it.
  auto set = [&daemon](const QString& line) {
    for (int attempt = 0; attempt < 3; ++attempt)
      if (daemon.Command(line).contains(QStringLiteral("RPRT 0"))) return true;
    return false;
  };
  ASSERT_TRUE(set(QStringLiteral("+\\set_split_vfo 1 VFOB")));
  ASSERT_TRUE(set(QStringLiteral("+\\set_mode CWR 0")));
  ASSERT_TRUE(daemon.Command(QStringLiteral("+\\get_split_vfo")).contains(QStringLiteral("Split: 1")));
  r = RunCli({"trx", "follow", daemon.HostPort()});  // two seconds
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, QStringLiteral("7074000\t40M\tCW R\tCW\t1\t0\n"));

  // Out of range before anything is sent; an unknown mode; nobody listening.
  r = RunCli({"trx", "tune", daemon.HostPort(), "4294967296"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("out of range")));
  r = RunCli({"trx", "tune", daemon.HostPort(), "14000000", "NOSUCHMODE"});
  EXPECT_EQ(r.exitCode, 1);
  daemon.Kill();
  r = RunCli({"trx", "follow", daemon.HostPort(), "--cycles", "1"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("No connection to rigctld"))) << r.err.toStdString();
}
