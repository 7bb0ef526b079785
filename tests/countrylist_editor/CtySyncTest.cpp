// Synchronising the country table with a CTY file: names matched ignoring case, new
// countries appended with the CTY longitude turned round, and Debian's cty.dat merged into
// an empty list and then into the result again.
#include "EditorFixture.h"
#include "countrylist_editor/CtySync.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString Cty(const char* name) { return QStringLiteral(TOVAK_CTY_DIR "/") + QLatin1String(name); }

TEST(CtySync, MergesIntoTheTableByNameIgnoringCase) {
  TTestDataFolder data;
  // A list holding one country whose name differs from the CTY one only in letter case.
  WriteWholeFile(data.File("country.dat"),
                 "UNITED STATES:              5:   8:   NA:   37.53:  -91.67:     5.0:    K:       10:   291:\r\n"
                 "    K;\r\n");
  WriteWholeFile(data.File("sync_cty.dat"),
                 "United States:             5:   8:  NA:   37.53:    87.65:     5.0:  K:\n"
                 "    K,W<1/2>,N{NA}~5~;\n"
                 "Conway Reef:              32:  56:  OC:  -22.00:  -175.00:   -12.0:  3d2/c:\n"
                 "    =3D2CR;\n");
  TTarnTable table;
  QString error;
  ASSERT_TRUE(LoadCountryTable(table, data.File("country.dat"), &error));
  TCtyMergeResult result;
  std::vector<int> read, merged;
  TCtySyncProgress progress{[&](int n) { read.push_back(n); }, [&](int n) { merged.push_back(n); }};
  EXPECT_TRUE(CtyCsvBeside(data.File("sync_cty.dat")).isEmpty());
  ASSERT_TRUE(SynchronizeCtyTable(table, data.File("sync_cty.dat"), {}, &result, &error, progress));
  EXPECT_EQ(result.newCountries, 1);
  EXPECT_EQ(read.back(), 4);
  EXPECT_EQ(merged, (std::vector<int>{1, 2}));
  ASSERT_EQ(table.RecordCount(), 2);
  EXPECT_EQ(table.RecNo(), 1);

  GoTo(table, "K");
  const TCountryFileRecord us = CurrentCountryRecord(table);
  EXPECT_EQ(us.Name, "UNITED STATES");  // only the list changes, without the CTY decorations
  EXPECT_EQ(us.PrefixList, "K,W,N;");
  EXPECT_DOUBLE_EQ(us.Longitude, -91.67);
  EXPECT_EQ(us.ADIF, 291);

  GoTo(table, "3D2/C");  // upper-cased
  const TCountryFileRecord conway = CurrentCountryRecord(table);
  EXPECT_DOUBLE_EQ(conway.Longitude, 175.0);  // west positive in the CTY file
  EXPECT_EQ(conway.Flag.value_or(0), 0);
  EXPECT_EQ(conway.ADIF.value_or(0), 0);

  // Saved, the new country's empty Flag and ADIF become numbers that read back.
  ASSERT_TRUE(SaveCountryTable(table, data.File("country.dat"), &error));
  const auto back = ReadCountryFilePath(data.File("country.dat"));
  ASSERT_TRUE(back);
  EXPECT_EQ((*back)[0].MainPrefix, "3D2/C");
  EXPECT_EQ((*back)[0].Flag, 0);
  EXPECT_EQ((*back)[0].ADIF, 0);
}

TEST(CtySync, AFileThatDoesNotParseChangesNothing) {
  TTestDataFolder data;
  TTarnTable table;
  LoadFixture(table);
  const std::vector<TCountryFileRecord> before = CountryTableRecords(table);
  WriteWholeFile(data.File("bad.dat"), "Bad:  x:  1:  EU:  0:  0:  0:  B:\n");
  TCtyMergeResult result;
  QString error;
  EXPECT_FALSE(SynchronizeCtyTable(table, data.File("bad.dat"), {}, &result, &error));
  EXPECT_TRUE(error.contains("line 1")) << qPrintable(error);
  EXPECT_FALSE(SynchronizeCtyTable(table, data.File("missing.dat"), {}, &result, &error));
  EXPECT_TRUE(SameRecords(CountryTableRecords(table), before));
}

// The question before a synchronisation counts the prefixes and countries that go and
// names a country left with no prefix at all.
TEST(CtySync, TheQuestionCountsWhatGoesAndNamesEmptiedCountries) {
  TTestDataFolder data;
  WriteWholeFile(data.File("country.dat"),
                 "UNITED STATES:              5:   8:   NA:   37.53:  -91.67:     5.0:    K:       10:   291:\r\n"
                 "    K,W,N,AA;\r\n"
                 "CONWAY REEF:               32:  56:   OC:  -22.00:  175.00:   -12.0:  3D2/C:       0:   489:\r\n"
                 "    =3D2CR;\r\n");
  WriteWholeFile(data.File("sync_cty.dat"),
                 "United States:             5:   8:  NA:   37.53:    87.65:     5.0:  K:\n"
                 "    K,W;\n"
                 "Conway Reef:              32:  56:  OC:  -22.00:  -175.00:   -12.0:  3d2/c:\n"
                 "    ;\n");
  TTarnTable table;
  QString error;
  ASSERT_TRUE(LoadCountryTable(table, data.File("country.dat"), &error));
  TCtySyncPlan plan;
  ASSERT_TRUE(PlanCtySync(table, data.File("sync_cty.dat"), {}, &plan, &error)) << qPrintable(error);
  EXPECT_EQ(plan.emptied, QStringList{"CONWAY REEF"});
  const QString question = CtySyncQuestion(plan, "country.sync.bak");
  EXPECT_TRUE(question.contains("3 prefixes of 2 countries will go.")) << qPrintable(question);
  EXPECT_TRUE(question.contains("These countries will have no prefix at all: CONWAY REEF")) << qPrintable(question);

  // A file cut off after a header changes nothing.
  WriteWholeFile(data.File("cut_cty.dat"), "United States:  5:   8:  NA:   37.53:    87.65:     5.0:  K:\n");
  const std::vector<TCountryFileRecord> before = CountryTableRecords(table);
  EXPECT_FALSE(PlanCtySync(table, data.File("cut_cty.dat"), {}, &plan, &error));
  EXPECT_TRUE(error.contains("CTY file is cut off")) << qPrintable(error);
  EXPECT_TRUE(SameRecords(CountryTableRecords(table), before));
}

TEST(CtySync, DebiansCtyFileIntoAnEmptyListAndAgain) {
  if (!QFileInfo::exists(Cty("cty.dat"))) GTEST_SKIP() << "hamradio-files is not installed";
  TTestDataFolder data;
  TTarnTable table;
  OpenEmptyCountryTable(table);
  const QString csv = CtyCsvBeside(Cty("cty.dat"));
  EXPECT_EQ(csv, Cty("cty.csv"));
  TCtyMergeResult first;
  QString error;
  ASSERT_TRUE(SynchronizeCtyTable(table, Cty("cty.dat"), csv, &first, &error)) << qPrintable(error);
  EXPECT_GT(first.newCountries, 330);
  EXPECT_EQ(table.RecordCount(), first.newCountries);
  const std::vector<TCountryFileRecord> once = CountryTableRecords(table);

  TCtyMergeResult second;
  ASSERT_TRUE(SynchronizeCtyTable(table, Cty("cty.dat"), csv, &second, &error));
  EXPECT_EQ(second.newCountries, 0);
  EXPECT_TRUE(SameRecords(CountryTableRecords(table), once));

  // The same through a saved file, as the command line and a restarted editor see it.
  ASSERT_TRUE(SaveCountryTable(table, CountryListSavePath(), &error));
  TTarnTable reloaded;
  ASSERT_TRUE(LoadCountryTable(reloaded, CountryListReadPath(), &error));
  ASSERT_TRUE(SynchronizeCtyTable(reloaded, Cty("cty.dat"), csv, &second, &error));
  EXPECT_EQ(second.newCountries, 0);
  EXPECT_TRUE(SameRecords(CountryTableRecords(reloaded), once));
}

}  // namespace
