// tovak-cli log sub-commands.
#include "callsign/FndCall.h"
#include "log/LogSchema.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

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

// import-tovak keeps the log as it was in a copy that opens with the old contacts, and
// refuses a log imported into itself, by its name or through a link.
TEST(LogCli, ImportTovakKeepsTheLogBeforeAndRefusesItself) {
  TTestDataFolder data;
  const QString log = data.File("main.tvk");
  const QString other = data.File("other.tvk");
  ASSERT_EQ(RunCli({"log", "gen", log, "3", "--seed", "1"}).exitCode, 0);
  ASSERT_EQ(RunCli({"log", "gen", other, "2", "--seed", "2"}).exitCode, 0);
  const TCliResult import = RunCli({"log", "import-tovak", log, other});
  ASSERT_EQ(import.exitCode, 0) << import.err.toStdString();
  EXPECT_EQ(RunCli({"log", "list", log}).out.count('\n'), 5);
  const QStringList copies = QDir(data.Path()).entryList({"main.before-*.tvk"}, QDir::Files);
  ASSERT_EQ(copies.size(), 1);
  EXPECT_EQ(RunCli({"log", "list", data.File(copies[0])}).out.count('\n'), 3);

  const QByteArray before = ReadWholeFile(log);
  ASSERT_TRUE(QFile::link(log, data.File("alias.tvk")));
  for (const QString& source : {log, data.File("alias.tvk")}) {
    const TCliResult self = RunCli({"log", "import-tovak", log, source});
    EXPECT_EQ(self.exitCode, 1);
    EXPECT_TRUE(self.err.startsWith("a log cannot be imported into itself")) << self.err.toStdString();
  }
  EXPECT_EQ(ReadWholeFile(log), before);
}

// Generated contacts look like logged ones: flag, country and zones as the country list
// gives them for the call, frequencies in whole hertz.
TEST(LogCli, GeneratedContactsCarryTheirCallsCountry) {
  TTestDataFolder data;
  const QString gen = data.File("gen.tvk");
  const TCliResult made = RunCli({"log", "gen", gen, "300", "--seed", "7"});
  ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
  ASSERT_TRUE(LoadProgramCountryList());
  const auto list = CurrentCountryList();
  auto column = [](const char* name) {
    const auto& specs = LogFieldSpecs();
    for (size_t i = 0; i < specs.size(); ++i)
      if (QLatin1String(specs[i].name) == QLatin1String(name)) return static_cast<int>(i);
    return -1;
  };
  const int call = column("Call"), flag = column("FlagNumer"), country = column("Country"), waz = column("WAZ"),
            itu = column("ITU"), freq = column("Freq");
  ASSERT_GE(std::min({call, flag, country, waz, itu, freq}), 0);
  const QStringList lines = RunCli({"log", "list", gen}).out.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 300);
  const QRegularExpression wholeHertz("^\\d+(\\.\\d{1,6})?$");
  QSet<int> flags;
  for (const QString& line : lines) {
    const QStringList v = line.split('\t');
    const TCountryData c = list->FindCountry(v[call]);
    ASSERT_TRUE(c.IsFound()) << v[call].toStdString();
    EXPECT_EQ(v[flag].toInt(), c.Flag) << v[call].toStdString();
    EXPECT_EQ(v[country], c.MainPrefix) << v[call].toStdString();
    EXPECT_EQ(v[waz].toInt(), c.WAZ) << v[call].toStdString();
    EXPECT_EQ(v[itu].toInt(), c.ITU) << v[call].toStdString();
    EXPECT_TRUE(wholeHertz.match(v[freq]).hasMatch()) << v[freq].toStdString();
    flags.insert(v[flag].toInt());
  }
  EXPECT_GT(flags.size(), 10);  // many countries, each with its own flag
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
