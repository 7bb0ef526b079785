// The log context: what every contact gets wherever it is posted from, and what the
// windows hear of.
#include "app/CallSearch.h"
#include "app/LogContext.h"
#include "app/PrintHandOff.h"
#include "exchange/LogExport.h"
#include "callsign/FndCall.h"
#include "log/DataMod.h"
#include "settings/StationProfile.h"
#include "settings/TvIniFile.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QSignalSpy>

#include <map>

#include <gtest/gtest.h>

namespace {

class LogContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The Country checks in the tests below depend on this country list having loaded, so a
    // failure here stops the test before any log is made.
    ASSERT_TRUE(LoadCountryList(CountryListPath()));
    // settings_ points at main_ and profiles_, which are declared before context_. context_ is
    // therefore destroyed first, and the pointers stay valid for its whole life.
    settings_.main = &main_;
    settings_.profiles = &profiles_;
    settings_.readOnlyPlan = true;
  }
  // The current station profile is global state that OpenLog can set, as the first test shows, so
  // it is cleared after each test to keep later tests from inheriting "Portable".
  void TearDown() override { SetCurrentStationProfile(QString()); }

  // Every contact posted here has the same frequency and mode, so only the call varies. After Post
  // the record stays current, so Get reads the fields the context filled in on posting.
  void Add(const QString& call) {
    TTarnDataset& log = context_.DataMod().LogTable;
    log.Append();
    log.FieldByName("Call")->SetAsString(call);
    log.FieldByName("Freq")->SetAsFloat(14.025);
    log.FieldByName("Mode")->SetAsString("CW");
    log.Post();
  }
  // Numeric fields come back as text, so an unfetched solar index compares as "-1".
  QString Get(const char* field) { return context_.DataMod().LogTable.FieldByName(field)->AsString(); }

  TTestDataFolder folder_;
  TTvIniFile main_{folder_.File("tovak.ini")};
  TTvIniFile profiles_{folder_.File("profile.ini")};
  TLogContextSettings settings_;
  // Each test calls Create(settings_) itself, after writing whatever profile or setup values it
  // needs into the ini files.
  TLogContext context_;
};

TEST_F(LogContextTest, ProfileAndSolarIndicesReachNewContactsAndTheProfileTravelsWithTheLog) {
  TStationProfile p;
  p.call = "DL1ABC/P";
  p.locator = "JO30NR";
  p.state = "NW";
  p.county = "BN";
  p.iota = "EU-001";
  p.wff = "DLFF-0001";
  p.trcvr = "TS-590";
  p.antenna = "Dipole";
  p.power = "100";
  WriteStationProfile(profiles_, "Portable", p);
  main_.WriteString("MainSetup", "Operator", "DL1ABC");
  ASSERT_TRUE(context_.Create(settings_));
  const QString path = folder_.File("Log/a.tvk");
  QString error;
  ASSERT_TRUE(context_.DataMod().CreateNewLog(path, &error)) << error.toStdString();

  // With no profile selected, Operator comes from MainSetup/Operator. MyLocator stays empty and
  // SFIindex holds -1.
  Add("UA3ABC");  // no profile yet, no indices fetched
  EXPECT_EQ(Get("Operator"), "DL1ABC");
  EXPECT_EQ(Get("MyLocator"), "");
  EXPECT_EQ(Get("SFIindex"), "-1");
  EXPECT_EQ(Get("Country"), "UA");

  // The count is checked after SetSolarIndices, so it also shows that setting the indices emits no
  // StationProfileChanged.
  QSignalSpy profileChanged(&context_, &TLogContext::StationProfileChanged);
  context_.SelectStationProfile("Portable");
  context_.SetSolarIndices(168, 7, 2);
  EXPECT_EQ(profileChanged.count(), 1);
  ASSERT_TRUE(context_.HomePosition());
  EXPECT_EQ(context_.HomePosition()->locator, "JO30NR");
  Add("JA1XYZ");
  // The profile's call "DL1ABC/P" replaces the setup's "DL1ABC" as Operator for contacts posted
  // after the selection.
  const std::pair<const char*, const char*> expected[] = {
      {"Operator", "DL1ABC/P"}, {"MyLocator", "JO30NR"}, {"MyState", "NW"},   {"MyCounty", "BN"},
      {"MyIOTA", "EU-001"},     {"MyWFF", "DLFF-0001"},  {"MyRIG", "TS-590"}, {"MyAnt", "Dipole"},
      {"MyPower", "100"},       {"SFIindex", "168"},     {"Aindex", "7"},     {"Kindex", "2"},
      {"Country", "JA"}};
  for (const auto& [field, value] : expected) EXPECT_EQ(Get(field), value) << field;
  // The distance is measured from the profile's locator (Bonn to Tokyo, about 9,300 km).
  EXPECT_NEAR(context_.DataMod().LogTable.FieldByName("Distance")->AsFloat(), 9300, 150);

  // The log's statistics record names the profile; opening the log makes it current again.
  ASSERT_TRUE(context_.DataMod().CloseLog(&error)) << error.toStdString();
  // The selection is cleared before reopening, so finding "Portable" afterwards can only come from
  // the log's own record.
  context_.SelectStationProfile(QString());
  ASSERT_TRUE(context_.DataMod().OpenLog(path, &error)) << error.toStdString();
  EXPECT_EQ(context_.StationProfileName(), "Portable");
  EXPECT_EQ(CurrentStationProfile(), "Portable");
  EXPECT_TRUE(context_.Statistics().IsWorked("JA"));
  EXPECT_TRUE(context_.Statistics().IsWorked("UA"));
}

// The contacts handed to the designer for printing carry the operator and the station's
// call, for the designs' "[OPERATOR]" and "[STATION_CALLSIGN]"; a row without an operator
// gets the setup's own call, and the rest of each record is kept (FT4 as MFSK + FT4).
TEST_F(LogContextTest, PrintHandOffCarriesTheOperatorAndTheStationCall) {
  TStationProfile p;
  p.call = "DL1ABC/P";
  WriteStationProfile(profiles_, "Portable", p);
  main_.WriteString("MainSetup", "Operator", "DL1ABC");
  ASSERT_TRUE(context_.Create(settings_));
  QString error;
  ASSERT_TRUE(context_.DataMod().CreateNewLog(folder_.File("Log/p.tvk"), &error)) << error.toStdString();
  Add("UA3ABC");
  Add("JA1XYZ");
  // After two Adds the current record is JA1XYZ. Blanking its Operator and setting FT4 gives the
  // fallback case and the mode-plus-submode case.
  TTarnDataset& log = context_.DataMod().LogTable;
  log.Edit();
  log.FieldByName("Operator")->SetAsString("");
  log.FieldByName("Mode")->SetAsString("FT4");
  log.Post();

  TExportEnvironment env;
  env.dataMod = &context_.DataMod();
  env.plan = &context_.BandMode();
  env.countries = context_.Countries();
  const QString handOff = folder_.File("TmpPrint.adi");
  TExportCounters counters;
  ASSERT_TRUE(ExportLogToAdif(env, handOff, TExportOptions(), &counters, {}, &error)) << error.toStdString();
  // One converted record per posted contact.
  ASSERT_EQ(counters.converted, 2);

  const TPrintStation station = PrintStationOf(main_, &profiles_, "Portable");
  EXPECT_EQ(station.stationCall, "DL1ABC/P");
  EXPECT_EQ(station.operatorCall, "DL1ABC");
  EXPECT_EQ(PrintStationOf(main_, &profiles_, QString()).stationCall, "DL1ABC");
  ASSERT_TRUE(CompletePrintHandOff(handOff, station, env.adif, &error)) << error.toStdString();

  // The log's reader takes no STATION_CALLSIGN from a file, so the lines are read as text.
  QFile file(handOff);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  std::map<QByteArray, QByteArray> lines;  // by call
  for (const QByteArray& line : file.readAll().split('\n'))
    if (line.contains("<CALL:6>")) lines[line.mid(line.indexOf("<CALL:6>") + 8, 6)] = line;
  ASSERT_EQ(lines.size(), 2u);
  for (const char* call : {"UA3ABC", "JA1XYZ"}) {
    const QByteArray& line = lines[call];
    EXPECT_TRUE(line.contains("<OPERATOR:6>DL1ABC ")) << call << " " << line.constData();
    EXPECT_TRUE(line.contains("<STATION_CALLSIGN:8>DL1ABC/P ")) << call << " " << line.constData();
    // A single OPERATOR tag per line shows that JA1XYZ's blanked operator was filled in place, not
    // written a second time.
    EXPECT_EQ(line.count("<OPERATOR:"), 1) << line.constData();
  }
  EXPECT_TRUE(lines["UA3ABC"].contains("<MODE:2>CW ")) << lines["UA3ABC"].constData();
  EXPECT_TRUE(lines["JA1XYZ"].contains("<MODE:4>MFSK <SUBMODE:3>FT4 ")) << lines["JA1XYZ"].constData();

  // A hand-off file that does not exist must make the completion fail.
  EXPECT_FALSE(CompletePrintHandOff(folder_.File("missing.adi"), station, env.adif, &error));
}

TEST_F(LogContextTest, CallSearchNeverPicksAnotherCall) {
  ASSERT_TRUE(context_.Create(settings_));
  QString error;
  ASSERT_TRUE(context_.DataMod().CreateNewLog(folder_.File("Log/s.tvk"), &error)) << error.toStdString();
  for (const char* call : {"DL1ABC", "K1XYZ", "DL2QQ", "G4AAA"}) Add(call);
  TTarnDataset& log = context_.DataMod().LogTable;
  // current is nullptr where the current record is not checked. rows is RecordCount after the
  // search.
  struct Case {
    const char* typed;
    bool filtered;
    TCallSearchResult result;
    const char* current;  // the current call afterwards
    int rows;
  } cases[] = {
      {"k1", false, TCallSearchResult::Found, "K1XYZ", 4},
      // No call starts with the text: the record stays where it was.
      {"ZZ9", false, TCallSearchResult::NotFound, "K1XYZ", 4},
      {"XYZ", false, TCallSearchResult::NotFound, "K1XYZ", 4},
      {"DL2", true, TCallSearchResult::Found, "DL2QQ", 1},
      {" dl ", true, TCallSearchResult::Found, "DL1ABC", 2},
      {"ZZ9", true, TCallSearchResult::NotFound, nullptr, 0},
      {"", true, TCallSearchResult::Empty, nullptr, 4},
      {"", false, TCallSearchResult::Empty, nullptr, 4},
  };
  // All cases run in order on one dataset, so each starts from the previous case's position and
  // filter. "ZZ9" after "k1" therefore shows the record staying on K1XYZ. Matching ignores case
  // and surrounding spaces but needs a prefix, so "XYZ" misses K1XYZ. A filtered search keeps only
  // matches: " dl " leaves two rows, and "ZZ9" leaves none. Empty text leaves Filtered() as
  // requested with all four rows.
  for (const Case& c : cases) {
    EXPECT_EQ(ApplyCallSearch(log, c.typed, c.filtered), c.result) << c.typed;
    EXPECT_EQ(log.Filtered(), c.filtered) << c.typed;
    EXPECT_EQ(log.RecordCount(), c.rows) << c.typed;
    if (c.current) {
      EXPECT_EQ(Get("Call"), c.current) << c.typed;
    }
  }
}

TEST_F(LogContextTest, ListenersHearOfStatisticsAndTheirRebuild) {
  ASSERT_TRUE(context_.Create(settings_));
  QString error;
  ASSERT_TRUE(context_.DataMod().CreateNewLog(folder_.File("Log/b.tvk"), &error)) << error.toStdString();
  // The spy is attached before posting, so its single entry comes from this Add. Its first
  // argument is the posted call's prefix, "DL" for DL1ABC.
  QSignalSpy changed(&context_, &TLogContext::RecordStatisticsChanged);
  Add("DL1ABC");
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(0).toString(), "DL");
  // The status of a call follows what was posted.
  EXPECT_EQ(CallStatus(context_.StatusContext(), "DL5XX", "20M", "SSB"), 1);
  EXPECT_EQ(CallStatus(context_.StatusContext(), "DL5XX", "NOBAND", "SSB"), 256);

  QSignalSpy started(&context_, &TLogContext::StatisticsRebuildStarted);
  QSignalSpy progress(&context_, &TLogContext::StatisticsRebuildProgress);
  QSignalSpy finished(&context_, &TLogContext::StatisticsRebuildFinished);
  // The counts are read right after the call returns, so all three signals are emitted before
  // RebuildStatistics returns.
  context_.RebuildStatistics();
  EXPECT_EQ(started.count(), 1);
  EXPECT_GE(progress.count(), 1);
  EXPECT_EQ(finished.count(), 1);
  EXPECT_TRUE(context_.Statistics().IsWorked("DL"));
}

}  // namespace
