// The spot store: its order and bound under add, the age limits, duplicates, the rows of
// the spot tables, the alert offer, status refresh, and the cluster filter.
#include "cluster/SoundAlert.h"
#include "cluster/SpotData.h"
#include "cluster/SpotFilter.h"
#include "settings/TvIniFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace {

const TDateTime kNow = TDateTime(EncodeDate(2026, 12, 13).value + EncodeTime(12, 0, 0).value);
TDateTime MinutesAgo(double m) { return TDateTime(kNow.value - m / 1440.0); }

class SpotStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store.SetStatusFunction([this](const QString& call, double) {
      const auto it = status.find(call);
      return it == status.end() ? 4 : it->second;
    });
  }
  bool Add(const QString& call, double khz, double receivedMinutesAgo, const QString& info = "CQ",
           double spotMinutesAgo = -1) {
    const TDateTime spot = MinutesAgo(spotMinutesAgo < 0 ? receivedMinutesAgo : spotMinutesAgo);
    return store.Add(call, "W3LPL", MinutesAgo(receivedMinutesAgo), info, khz, spot, kNow);
  }
  void ExpectOrdered() {
    const std::vector<TSpot> s = store.Snapshot();
    for (size_t i = 1; i < s.size(); ++i) ASSERT_LE(s[i - 1].DateTimeOfGet, s[i].DateTimeOfGet) << i;
  }

  TResourceLock lock;
  TSpotData store{lock};
  std::map<QString, int> status;
};

TEST_F(SpotStoreTest, AddKeepsReceptionOrderAndDropsTheOldestWhenFull) {
  // Every spot time is within the load life time, received in order.
  for (int i = 0; i < TSpotData::kSlots; ++i)
    ASSERT_TRUE(Add(QString("K%1AA").arg(i), 14000 + i, 50.0 - i * 0.1));
  ASSERT_EQ(store.Count(), TSpotData::kSlots);
  EXPECT_EQ(store.At(0).DXCall, "K0AA");
  // The 251st drops the oldest.
  ASSERT_TRUE(Add("NEW1", 7000, 0));
  EXPECT_EQ(store.Count(), TSpotData::kSlots);
  EXPECT_EQ(store.At(0).DXCall, "K1AA");
  EXPECT_EQ(store.At(TSpotData::kSlots - 1).DXCall, "NEW1");
  // An out-of-order spot at a full queue lands in reception order.
  ASSERT_TRUE(Add("LATE", 7001, 30.05));
  EXPECT_EQ(store.Count(), TSpotData::kSlots);
  EXPECT_EQ(store.At(0).DXCall, "K2AA");
  ExpectOrdered();
  const std::vector<TSpot> s = store.Snapshot();
  const auto late = std::find_if(s.begin(), s.end(), [](const TSpot& x) { return x.DXCall == "LATE"; });
  ASSERT_NE(late, s.end());
  EXPECT_EQ(late->fresh, 1);
  EXPECT_EQ(late->IsNewCountry, 4);
}

TEST_F(SpotStoreTest, AgeLimitsAndDuplicates) {
  store.SetLoadLifeMinutes(60);
  EXPECT_FALSE(Add("OLD", 14025, 0, "CQ", 61));  // spot time too old: no trace
  EXPECT_TRUE(Add("YOUNG", 14025, 0, "CQ", 59));
  EXPECT_EQ(store.Count(), 1);
  // The same web spot fetched twice (reception = spot time) is stored once; fields trimmed.
  EXPECT_TRUE(Add(" WEB1 ", 7025, 10, "hello  "));
  EXPECT_FALSE(Add("WEB1", 7025, 10, "hello"));
  EXPECT_TRUE(Add("WEB1", 7025, 10, "other"));
  EXPECT_EQ(store.Count(), 3);
  EXPECT_EQ(store.At(0).Info, "hello");
  ExpectOrdered();
  store.Clear();
  EXPECT_EQ(store.Count(), 0);
}

TEST_F(SpotStoreTest, TableRowsPerCallAndFrequency) {
  Add("DL1ABC", 14025.00, 5);
  Add("DL1ABC", 14025.05, 4, "later");
  Add("AA1A", 7010, 3);
  std::vector<TSpotRow> rows = store.FillTable(TSpotTable::Cluster, 0, 1, kNow);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].DXCall, "AA1A");  // "DXCall;Freq" order
  rows = store.FillTable(TSpotTable::Cluster, 0.1, 1, kNow);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].DXCall, "DL1ABC");
  EXPECT_EQ(rows[1].Info, "later");
  EXPECT_DOUBLE_EQ(rows[1].Freq, 14025.05);
  const double get = MinutesAgo(4).value;
  EXPECT_EQ(rows[1].DateOfGet, int(get));
  EXPECT_EQ(rows[1].TimeOfGet, int((get - int(get)) * 1000000));
  // Spots received longer ago than the table's life time stay in the store but not in the table.
  rows = store.FillTable(TSpotTable::BandMap, 0, SpotLifeDays(0, 4) + 0.5 / 1440, kNow);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(store.Count(), 3);
}

TEST_F(SpotStoreTest, ACallNamedLikeAFieldGetsAnUnderscore) {
  Add("info", 14025, 1);
  Add("LoTWUser", 14026, 1);
  std::vector<TSpotRow> rows = store.FillTable(TSpotTable::BandMap, 0, 1, kNow);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].DXCall, "LoTWUser");  // not a field of the band map table
  EXPECT_EQ(rows[1].DXCall, "info_");
  rows = store.FillTable(TSpotTable::Cluster, 0, 1, kNow);
  EXPECT_EQ(rows[0].DXCall, "LoTWUser_");
  EXPECT_EQ(store.At(0).DXCall, "info_");
}

TEST_F(SpotStoreTest, FreshSpotsAreOfferedOnceAndOnlyWhenTheFilterPasses) {
  status["K1A"] = 2;
  Add("K1A", 14025, 2);
  Add("K2B", 7010, 1);
  TSpotFilter filter;
  filter.tag = 140;
  QStringList alerts;
  auto alert = [&](const QString& call, int code) { alerts << QString("%1=%2").arg(call).arg(code); };
  auto passes = [&](double khz) { return filter.Passes(khz); };
  store.FillTable(TSpotTable::BandMap, 0, 1, kNow, alert, passes);  // the band map plays nothing
  EXPECT_TRUE(alerts.isEmpty());
  store.FillTable(TSpotTable::Cluster, 0, 1, kNow, alert, passes);
  EXPECT_EQ(alerts, QStringList({"K1A=2"}));
  // The spot outside the filter lost its fresh mark: it never sounds.
  filter.tag = 0;
  store.FillTable(TSpotTable::Cluster, 0, 1, kNow, alert, passes);
  EXPECT_EQ(alerts, QStringList({"K1A=2"}));
}

TEST_F(SpotStoreTest, StatusIsRecomputedOnRefreshAndSpotAtFindsIt) {
  Add("K1A", 14025, 2);
  EXPECT_EQ(store.At(0).IsNewCountry, 4);
  status["K1A"] = 0;
  store.RefreshStatus();
  EXPECT_EQ(store.At(0).IsNewCountry, 0);
  auto at = store.SpotAt(14025.3);
  ASSERT_TRUE(at);
  EXPECT_EQ(at->first, "K1A");
  EXPECT_FALSE(store.SpotAt(14025.31));
  // A status that fails is 256.
  store.SetStatusFunction([](const QString&, double) -> int { throw std::runtime_error("x"); });
  store.RefreshStatus();
  EXPECT_EQ(store.At(0).IsNewCountry, 256);
}

TEST(SpotFilter, BandButtons) {
  struct Case {
    int tag;
    double in, out;
  } cases[] = {{19, 1830, 1000}, {35, 3500, 4000.1}, {70, 7200, 7201}, {101, 10100, 10099}, {140, 14500, 13999},
               {180, 18100, 18201}, {210, 21000, 21501}, {249, 24800, 24790}, {280, 30000, 30001},
               {1440, 50000, 49999}};
  for (const Case& c : cases) {
    TSpotFilter f;
    f.tag = c.tag;
    EXPECT_TRUE(f.Passes(c.in)) << c.tag;
    EXPECT_FALSE(f.Passes(c.out)) << c.tag;
  }
  TSpotFilter bandMode;
  bandMode.tag = 1;
  bandMode.SetBandModeTicks({{14.0, 14.35}}, {"CW"}, [](double mhz) { return mhz < 14.07 ? "CW" : "SSB"; });
  EXPECT_TRUE(bandMode.Passes(14025));
  EXPECT_FALSE(bandMode.Passes(14200));  // band ticked, mode not
  EXPECT_FALSE(bandMode.Passes(7025));
}

TEST(SoundAlert, CallListFirstThenStatus) {
  TTestDataFolder folder;
  TTvIniFile ini(folder.File("tovak.ini"));
  ini.WriteBool("SpotMachine", "SoundNewCountryCheckBox", true);
  ini.WriteString("SpotMachine", "SoundNewCountryEdit", "/s/new.wav");
  ini.WriteString("SpotMachine", "SoundNewBandCountryEdit", "/s/band.wav");  // box off
  ini.WriteBool("SpotMachine", "SoundForCallsignCheckBox", true);
  ini.WriteString("SpotMachine", "AlertCallsignEdit", "VP8XX;ft5zz");
  ini.WriteString("SpotMachine", "SoundForCallsignEdit", "/s/dx.wav");
  EXPECT_EQ(SoundAlertFile(ini, "FT5ZZ", 0), "/s/dx.wav");
  EXPECT_EQ(SoundAlertFile(ini, "K1A", 4), "/s/new.wav");
  EXPECT_EQ(SoundAlertFile(ini, "K1A", 2), "");
  EXPECT_EQ(SoundAlertFile(ini, "K1A", 256), "");
  EXPECT_EQ(SoundAlertKey(24), "SoundBandModeCountryNotCfm");
}

}  // namespace
