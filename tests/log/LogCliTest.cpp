// tovak-cli log sub-commands.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(LogCli, NewAddListGen) {
  TTestDataFolder data;
  const QString path = data.File("cli.tvk");
  ASSERT_EQ(RunCli({"log", "new", path}).exitCode, 0);
  const TCliResult add =
      RunCli({"log", "add", path, "Call=UA3ABC", "DateQSO=2024-03-01", "TimeQSO=10:00:00", "Freq=14.025", "Mode=CW"});
  ASSERT_EQ(add.exitCode, 0) << add.err.toStdString();
  const QStringList values = add.out.trimmed().split('\t');
  ASSERT_EQ(values.size(), 68);
  // The band comes from the plan; reports follow the mode known when the record was created.
  EXPECT_EQ(values.mid(1, 8), QStringList({"UA3ABC", "2024-03-01", "10:00:00.000", "14.025", "CW", "20M", "", ""}));

  // A value that does not fit changes nothing.
  const QByteArray before = ReadWholeFile(path);
  const TCliResult bad = RunCli({"log", "add", path, "Call=K1ABC", "Mode=TOOLONGMODE"});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_EQ(bad.err, "Value of field 'Mode' is too long (11 characters, at most 7)\n");
  EXPECT_EQ(ReadWholeFile(path), before);
  EXPECT_EQ(RunCli({"log", "add", path, "Nope=1"}).exitCode, 1);

  RunCli({"log", "add", path, "Call=DL1AA", "Freq=7.025", "Mode=SSB"});
  const TCliResult list = RunCli({"log", "list", path});
  EXPECT_EQ(list.out.count('\n'), 2) << list.out.toStdString();  // the statistics record is not listed
  EXPECT_FALSE(list.out.contains("StatisticForDXCC2"));
  const TCliResult filtered = RunCli({"log", "list", path, "--filter", "Mode = 'SSB'"});
  EXPECT_EQ(filtered.out.section('\t', 1, 1), "DL1AA") << filtered.out.toStdString();
  EXPECT_EQ(filtered.out.count('\n'), 1);

  const QString gen = data.File("gen.tvk");
  ASSERT_EQ(RunCli({"log", "gen", gen, "500", "--seed", "3"}).exitCode, 0);
  const QByteArray first = ReadWholeFile(gen);
  ASSERT_EQ(RunCli({"log", "gen", gen, "500", "--seed", "3"}).exitCode, 0);
  EXPECT_EQ(ReadWholeFile(gen), first);  // deterministic
  EXPECT_EQ(RunCli({"log", "list", gen}).out.count('\n'), 500);
  EXPECT_EQ(RunCli({"log", "gen", gen}).exitCode, 1);
}

// A contact added from the command line is completed as the logger completes it: the
// country fields come from the call, and the statistics then know the country.
TEST(LogCli, AddedContactCarriesItsCountryForTheStatus) {
  TTestDataFolder data;
  const QString path = data.File("cli.tvk");
  ASSERT_EQ(RunCli({"log", "new", path}).exitCode, 0);
  const TCliResult add = RunCli({"log", "add", path, "Call=DL1ABC", "Band=20M", "Freq=14.025", "Mode=CW"});
  ASSERT_EQ(add.exitCode, 0) << add.err.toStdString();
  const TCliResult germany =
      RunCli({"log", "list", path, "--filter", "Country = 'DL' and WAZ = 14 and ITU = 28 and Prefix = 'DL1'"});
  EXPECT_EQ(germany.out.count('\n'), 1) << germany.out.toStdString() << germany.err.toStdString();
  EXPECT_NE(RunCli({"log", "list", path, "--filter", "FlagNumer > 0"}).out.count('\n'), 0);

  const TCliResult status = RunCli({"status", path, "DL5XX", "20M", "SSB"});
  EXPECT_EQ(status.exitCode, 0) << status.err.toStdString();
  EXPECT_TRUE(status.out.startsWith("1\tnew-mode")) << status.out.toStdString();
  EXPECT_TRUE(RunCli({"status", path, "JA1XX", "20M", "CW"}).out.startsWith("4\tnew-country"));
}

}  // namespace
