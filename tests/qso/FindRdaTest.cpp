/*
 * These tests cover FindRda, which walks a log and fills an empty County, plus State, from an RDA
 * list looked up by call, ignoring letter case. An RDA value such as "MO-01" splits into State
 * "MO" and County "01". Values without "-" as the third character, or of four characters, are not
 * used. The call returns how many records were changed, or -1 with a message when the list is not
 * open. The hooks must show a log suspended once and resumed once, a "Convert record № n" caption
 * while walking, and the old caption restored afterwards.
 */
#include "qso/BandModeData.h"
#include "qso/BandModeTables.h"
#include "qso/FindRda.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {
struct TLogRow {
  const char* call;
  const char* country;
  const char* county;
  bool selected;
};

// The hooks count suspend and resume calls and keep every caption set, so the tests can check both
// how many there were and in what order they came.
struct TFindRdaFixture : ::testing::Test {
  TBandModeDataModule data;
  TTarnTable log;
  // This is the starting caption; FindRda must put it back when it finishes.
  QString caption = "Tovak";
  QStringList captions;
  int suspended = 0, resumed = 0;
  TFindRdaHooks hooks;

  void SetUp() override {
    OpenEmptyBandModeTable(data.RDATable, BandModeTableSpec(TBandModeTableId::Rda));
    data.RDAClone.CloneFrom(&data.RDATable);  // opened before the rows are added, as at start-up
    data.RDAClone.Open();
    // "ua9xyz" is stored in lower case to show the lookup ignores case. "AB+12" has no "-" as its
    // third character and "FJ-1" is four characters, so neither of them may be converted.
    for (const auto& [call, rda] : std::vector<std::pair<QString, QString>>{
             {"UA3ABC", "MO-01"}, {"ua9xyz", "SV-23"}, {"UA0AAA", "AB+12"}, {"R1FJA", "FJ-1"}, {"DL1ABC", "BE-01"}}) {
      data.RDATable.Append();
      data.RDATable.FieldByName("Call")->SetAsString(call);
      data.RDATable.FieldByName("RDA")->SetAsString(rda);
      data.RDATable.Post();
    }
    // Add never sets State, so a StateCounty result of "/" means the record was left untouched.
    log.FieldDefs = {{"Call", TTarnFieldKind::SmallStr, 20, false, {}},  {"Country", TTarnFieldKind::SmallStr, 10, false, {}},
                     {"State", TTarnFieldKind::SmallStr, 10, false, {}}, {"County", TTarnFieldKind::SmallStr, 10, false, {}},
                     {"SelectField", TTarnFieldKind::Boolean, 0, false, {}}};
    log.Open();
    hooks.suspendLog = [this] { ++suspended; };
    hooks.resumeLog = [this] { ++resumed; };
    hooks.caption = [this] { return caption; };
    hooks.setCaption = [this](const QString& c) {
      caption = c;
      captions << c;
    };
  }
  void Add(const TLogRow& r) {
    log.Append();
    log.FieldByName("Call")->SetAsString(r.call);
    log.FieldByName("Country")->SetAsString(r.country);
    log.FieldByName("County")->SetAsString(r.county);
    log.FieldByName("SelectField")->SetAsBoolean(r.selected);
    log.Post();
  }
  // Moves the log cursor to the 1-based recNo and returns "State/County".
  QString StateCounty(int recNo) {
    log.SetRecNo(recNo);
    return log.FieldByName("State")->AsString() + "/" + log.FieldByName("County")->AsString();
  }
};

TEST_F(TFindRdaFixture, AllStations) {
  const TLogRow rows[] = {
      {"UA3ABC", "UA", "", true},    // found: MO/01
      {"UA9XYZ", "UA9", "", false},  // call compared ignoring case
      {"UA3ABC", "UA", "77", true},  // County already filled: left alone
      {"DL1ABC", "DL", "", true},    // not a Russian country
      {"UA0AAA", "UA9", "", true},   // RDA value without "-" third
      {"R1FJA", "R1FJ", "", true},   // RDA value of four characters
      {"UA1NEW", "UA", "", true},    // not in the list
  };
  for (const auto& r : rows) Add(r);
  // The walk starts from record 4. Record 4 is DL and gets no progress caption, while record 6
  // gets one even though its RDA value is refused.
  log.SetRecNo(4);
  // Only records 1 and 2 change: record 3 already has a County, and records 4 to 7 are either not
  // Russian, have a bad RDA value, or are not in the list.
  EXPECT_EQ(FindRda(data, log, TRdaScope::AllStations, hooks), 2);
  EXPECT_EQ(StateCounty(1), "MO/01");
  EXPECT_EQ(StateCounty(2), "SV/23");
  EXPECT_EQ(StateCounty(3), "/77");
  for (int i = 4; i <= 7; ++i) EXPECT_EQ(StateCounty(i), "/") << i;
  EXPECT_EQ(suspended, 1);
  EXPECT_EQ(resumed, 1);
  EXPECT_EQ(caption, "Tovak");
  EXPECT_TRUE(captions.contains(QStringLiteral("Convert record № 1")));
  EXPECT_TRUE(captions.contains(QStringLiteral("Convert record № 6")));
  EXPECT_FALSE(captions.contains(QStringLiteral("Convert record № 4")));
}

// Only the selected record 2 is converted, and the cursor comes back to record 2, where County now
// reads "23".
TEST_F(TFindRdaFixture, SelectedStationsAndReturnToTheStartRecord) {
  Add({"UA3ABC", "UA", "", false});
  Add({"UA9XYZ", "UA9", "", true});
  log.SetRecNo(2);
  EXPECT_EQ(FindRda(data, log, TRdaScope::SelectedStations, hooks), 1);
  EXPECT_EQ(log.RecNo(), 2);
  EXPECT_EQ(log.FieldByName("County")->AsString(), "23");
  EXPECT_EQ(StateCounty(1), "/");
}

TEST_F(TFindRdaFixture, FailedPostIsCancelled) {
  Add({"UA3ABC", "UA", "", true});
  Add({"UA9XYZ", "UA9", "", true});
  // The post fails for UA3ABC only; the count leaves that record out, the dataset is back in
  // Browse, and the next record is still converted.
  log.BeforePost = [](TTarnDataset& ds) {
    if (ds.FieldByName("Call")->AsString() == "UA3ABC") throw ETarnError("refused");
  };
  EXPECT_EQ(FindRda(data, log, TRdaScope::AllStations, hooks), 1);
  EXPECT_EQ(log.State(), TDataSetState::Browse);
  EXPECT_EQ(StateCounty(1), "/");
  EXPECT_EQ(StateCounty(2), "SV/23");
}

TEST_F(TFindRdaFixture, NoRdaListShowsTheMessageAndTouchesNothing) {
  // With both tables closed, FindRda returns -1 after one message, before it suspends the log or
  // sets any caption.
  data.RDAClone.Close();
  data.RDATable.Close();
  Add({"UA3ABC", "UA", "", true});
  TMessageRecorder messages;
  EXPECT_EQ(FindRda(data, log, TRdaScope::AllStations, hooks), -1);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].text, "No RDA base found!");
  EXPECT_EQ(messages.Messages()[0].caption, "RDA database error!");
  EXPECT_EQ(suspended, 0);
  EXPECT_TRUE(captions.isEmpty());
  EXPECT_EQ(StateCounty(1), "/");
}
}  // namespace
