// tovak-cli resolve and country merge-cty as scripts use them.
#include "callsign/CountryList.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(CountryCli, ResolvePrintsOneLinePerCall) {
  // Each call, even an unknown or an empty one, gives one tab-separated line, and the exit code
  // stays 0.
  const TCliResult r =
      RunCli({"resolve", "--list", TestSourcePath("callsign/fixtures/mini.dat"), "UA0ABC", "k1abc/4", "XYZ", ""});
  EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
  // Columns: the call as given, main prefix, name, continent, CQ and ITU zones, latitude,
  // longitude, UTC difference, ADIF number and the call's prefix; "k1abc/4" keeps its case but
  // gets prefix K4 from the portable digit, and an unknown call fills only the name column.
  EXPECT_EQ(r.out,
            "UA0ABC\tUA9\tAsiatic Russia\tAS\t19\t35\t55.03\t82.92\t-7\t15\tUA0\n"
            "k1abc/4\tK\tUnited States\tNA\t5\t8\t37.53\t-91.67\t5\t291\tK4\n"
            "XYZ\t\tNot in library!\t\t\t\t\t\t\t\t\n"
            "\t\tNot in library!\t\t\t\t\t\t\t\t\n");
}

TEST(CountryCli, ResolveFailures) {
  TTestDataFolder folder;
  // A missing list file gives exit code 1 and the error on stderr, with nothing on stdout.
  const TCliResult missing = RunCli({"resolve", "--list", folder.File("none.dat"), "K1ABC"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_TRUE(missing.err.contains("Can not find country.dat!")) << qPrintable(missing.err);
  EXPECT_TRUE(missing.out.isEmpty());
  // Leaving out the calls, the list path or the --list option is a usage error each time.
  for (const QStringList& args : {QStringList{"resolve"}, QStringList{"resolve", "--list"},
                                  QStringList{"resolve", "--list", "x.dat"}}) {
    const TCliResult r = RunCli(args);
    EXPECT_EQ(r.exitCode, 1) << qPrintable(args.join(' '));
    EXPECT_TRUE(r.err.contains("usage: tovak-cli")) << qPrintable(r.err);
  }
}

// A CTY file cut off after a header (or inside a list) is refused whole; a complete one
// that leaves a country with no prefix is refused too, since nobody can be asked here.
TEST(CountryCli, MergeCtyRefusesACutFileAndAnEmptiedCountry) {
  TTestDataFolder folder;
  const QString out = folder.File("country.dat");
  const QString cty = TestSourcePath("callsign/fixtures/mini_cty.dat");
  // A first full merge builds the country.dat that each refused merge below must leave byte for
  // byte.
  ASSERT_EQ(RunCli({"country", "merge-cty", cty, out}).exitCode, 0);
  const QByteArray before = ReadWholeFile(out);
  const QByteArray whole = ReadWholeFile(cty);
  // Just past the last header line, so the first cut ends with a header whose prefix list is gone;
  // the second cut drops the last three bytes, ending inside the final list.
  const qsizetype lastHeader = whole.lastIndexOf(":\r\n") + 3;
  for (const QByteArray& cut : {whole.left(lastHeader), whole.left(whole.size() - 3)}) {
    WriteWholeFile(folder.File("cut_cty.dat"), cut);
    const TCliResult r = RunCli({"country", "merge-cty", folder.File("cut_cty.dat"), out});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("CTY file is cut off")) << qPrintable(r.err);
    EXPECT_EQ(ReadWholeFile(out), before);
  }
  // One country whose prefix list holds only the ";", so merging it would leave Germany with no
  // prefix.
  WriteWholeFile(folder.File("empty_cty.dat"),
                 "Fed. Rep. of Germany:     14:  28:  EU:   51.00:   -10.00:    -1.0:  DL:\n    ;\n");
  const TCliResult r = RunCli({"country", "merge-cty", folder.File("empty_cty.dat"), out});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains("1 countries would have no prefix left (Fed. Rep. of Germany)")) << qPrintable(r.err);
  EXPECT_EQ(ReadWholeFile(out), before);
  // The refused merge kept the old list: DL1ABC still resolves to DL.
  EXPECT_EQ(RunCli({"resolve", "--list", out, "DL1ABC"}).out.section('\t', 1, 1), "DL");
}

TEST(CountryCli, MergeCtyCreatesOrUpdatesTheList) {
  TTestDataFolder folder;
  const QString out = folder.File("country.dat");
  const QString cty = TestSourcePath("callsign/fixtures/mini_cty.dat");
  const QString csv = TestSourcePath("callsign/fixtures/mini_cty.csv");

  // With the CSV list the ADIF numbers let entities fold into one country.
  TCliResult r = RunCli({"country", "merge-cty", cty, csv, out});
  ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
  EXPECT_EQ(r.out, "New country 5\n");  // 7 entities, two folded into Italy
  const auto list = TCountryList::FromFile(out);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->CountryCount(), 5);
  EXPECT_EQ(list->FindCountry(u"IT9ABC").MainPrefix, "I");
  EXPECT_EQ(list->CountryByPrefix(u"K").ADIF, 291);

  r = RunCli({"country", "merge-cty", cty, out});  // again, without the CSV list
  ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
  EXPECT_EQ(r.out, "New country 2\n");  // Sicily and African Italy as countries of their own
  // The second merge keeps the previous country.dat as country.bak, so the two files differ.
  EXPECT_TRUE(ReadWholeFile(folder.File("country.bak")) != ReadWholeFile(out));

  WriteWholeFile(folder.File("bad_cty.dat"), "Bad:  x:  1:  EU:  0:  0:  0:  B:\n");
  r = RunCli({"country", "merge-cty", folder.File("bad_cty.dat"), folder.File("other.dat")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains("line 1")) << qPrintable(r.err);
  EXPECT_FALSE(QFile::exists(folder.File("other.dat")));
  // Missing arguments or an unknown country subcommand give exit code 1.
  for (const QStringList& args : {QStringList{"country"}, QStringList{"country", "merge-cty", cty},
                                  QStringList{"country", "other", "a", "b"}}) {
    EXPECT_EQ(RunCli(args).exitCode, 1) << qPrintable(args.join(' '));
  }
}

}  // namespace
