// The main window's commands on the table: delete, the Flag/ADIF copy buffer, and the two
// name rewritings (Ctrl+C, Ctrl+R).
#include "EditorFixture.h"
#include "countrylist_editor/CountryEdits.h"

namespace {

TEST(CountryEdits, DeleteRemovesTheCurrentRecordOnly) {
  TTestDataFolder data;
  TTarnTable table;
  LoadFixture(table);
  GoTo(table, "UA2");
  ASSERT_TRUE(DeleteCurrentCountry(table));
  EXPECT_EQ(table.RecordCount(), 5);
  EXPECT_EQ(NameOf(table, "UA2"), "<none>");
  EXPECT_EQ(NameOf(table, "UA9"), "As. Russia");
  table.EmptyTable();
  EXPECT_FALSE(DeleteCurrentCountry(table));
}

TEST(CountryEdits, CopyBufferCarriesFlagAndAdif) {
  TTestDataFolder data;
  TTarnTable table;
  LoadFixture(table);
  TFlagAdifBuffer buffer;
  GoTo(table, "UA");
  EXPECT_FALSE(PasteFlagAdif(table, buffer));  // nothing copied yet: the record keeps its numbers
  EXPECT_EQ(CurrentCountryRecord(table).ADIF, 54);

  GoTo(table, "3A");
  ASSERT_TRUE(CopyFlagAdif(table, &buffer));
  EXPECT_EQ(buffer.Flag, 133);
  EXPECT_EQ(buffer.ADIF, 260);
  GoTo(table, "UA");
  ASSERT_TRUE(PasteFlagAdif(table, buffer));
  EXPECT_EQ(table.State(), TDataSetState::Browse);
  GoTo(table, "UA");
  EXPECT_EQ(CurrentCountryRecord(table).Flag, 133);
  EXPECT_EQ(CurrentCountryRecord(table).ADIF, 260);
  EXPECT_EQ(CurrentCountryRecord(table).Name, "Eu. Russia/AB");  // nothing else changes

  // Empty numbers travel as 0.
  GoTo(table, "XX");
  ASSERT_TRUE(CopyFlagAdif(table, &buffer));
  GoTo(table, "UA9");
  ASSERT_TRUE(PasteFlagAdif(table, buffer));
  GoTo(table, "UA9");
  EXPECT_EQ(CurrentCountryRecord(table).Flag, 0);
  EXPECT_EQ(CurrentCountryRecord(table).ADIF, 0);
}

TEST(CountryEdits, BracketNamesAreTurnedRound) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"Alpha (Beta)", "Beta (Alpha)"},
      {"Alpha (Beta) / Gamma", "Beta (Alpha) / Gamma"},
      {"  Alpha   (  Beta  )   ", "Beta (Alpha)"},
      {"Cocos (Keeling) Islands", "Keeling (Cocos)"},  // what follows ")" goes unless after "/"
      {"Alpha (Beta", "Beta (Alpha)"},                  // no ")": the rest is inside
      {"No brackets / here", "No brackets / here"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RewriteBracketName(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;

  TTestDataFolder data;
  TTarnTable table;
  LoadFixture(table);
  GoTo(table, "UA9");
  EXPECT_EQ(RewriteBracketNames(table), 2);
  EXPECT_EQ(table.FieldByName("MainPrefix")->AsString(), "UA9");  // the cursor stays
  EXPECT_EQ(NameOf(table, "XX"), "Beta (Alpha) / Gamma");
  EXPECT_EQ(NameOf(table, "VK9C"), "Keeling (Cocos)");
  EXPECT_EQ(NameOf(table, "3A"), "Monaco");
}

TEST(CountryEdits, ShortRussiaNamesAreSpelledOut) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"Eu. Russia", "European Russia"},
      {"Eu. Russia/AB", "European Russia/AB"},
      {"As. Russia", "Asiatic Russia"},
      {"European Russia", "European Russia"},
      {"Eu.Russia", "Eu.Russia"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExpandRussiaName(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;

  TTestDataFolder data;
  TTarnTable table;
  LoadFixture(table);
  EXPECT_EQ(ExpandRussiaNames(table), 2);
  EXPECT_EQ(NameOf(table, "UA"), "European Russia/AB");
  EXPECT_EQ(NameOf(table, "UA9"), "Asiatic Russia");
  EXPECT_EQ(NameOf(table, "UA2"), "Kaliningrad");
  EXPECT_EQ(ExpandRussiaNames(table), 0);
}

}  // namespace
