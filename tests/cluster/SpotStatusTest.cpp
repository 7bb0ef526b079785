// The status of spots against a real log: computed on entry from the band plan, recomputed
// when a post changes the statistics, and spots added from another thread while the log is
// posted and the statistics rebuilt (run under ThreadSanitizer too).
#include "app/LogContext.h"
#include "callsign/FndCall.h"
#include "cluster/SpotData.h"
#include "cluster/SpotStatus.h"
#include "log/DataMod.h"
#include "qso/BandModeData.h"
#include "settings/TvIniFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class SpotStatusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadCountryList(CountryListPath()));
    settings_.main = &main_;
    settings_.readOnlyPlan = true;
    ASSERT_TRUE(context_.Create(settings_));
    QString error;
    ASSERT_TRUE(context_.DataMod().CreateNewLog(folder_.File("Log/s.tvk"), &error)) << error.toStdString();
    store_.SetStatusFunction(MakeSpotStatus(context_.StatusContext(), context_.BandMode()));
    // What the program wires: the store follows every change of the statistics.
    QObject::connect(&context_, &TLogContext::RecordStatisticsChanged, [this] { store_.RefreshStatus(); });
    QObject::connect(&context_, &TLogContext::StatisticsRebuildFinished, [this] { store_.RefreshStatus(); });
  }
  void Post(const QString& call, double mhz, const QString& mode) {
    TTarnDataset& log = context_.DataMod().LogTable;
    log.Append();
    log.FieldByName("Call")->SetAsString(call);
    log.FieldByName("Freq")->SetAsFloat(mhz);
    log.FieldByName("Mode")->SetAsString(mode);
    log.Post();
  }
  int Expected(const QString& call, double khz) {
    const double mhz = khz / 1000;
    return CallStatus(context_.StatusContext(), call, context_.BandMode().BandOfFreq(mhz),
                      context_.BandMode().PlanModeOfFreq(mhz));
  }

  TTestDataFolder folder_;
  TTvIniFile main_{folder_.File("tovak.ini")};
  TLogContextSettings settings_;
  TLogContext context_;
  TResourceLock lock_;
  TSpotData store_{lock_};
};

TEST_F(SpotStatusTest, ComputedOnEntryAndRecomputedAfterAPost) {
  const TDateTime now = NowUtc();
  ASSERT_TRUE(store_.Add("DL5XX", "W3LPL", now, "", 14025, now));
  ASSERT_TRUE(store_.Add("DL5XX", "W3LPL", now, "", 99999, now));   // outside the plan
  ASSERT_TRUE(store_.Add("QQ0QQQ", "W3LPL", now, "", 14025, now));  // no country
  EXPECT_EQ(store_.At(0).IsNewCountry, 4);
  EXPECT_EQ(store_.At(1).IsNewCountry, 256);
  EXPECT_EQ(store_.At(2).IsNewCountry, 256);
  Post("DL1ABC", 14.025, "CW");
  const int after = Expected("DL5XX", 14025);
  EXPECT_NE(after, 4);
  EXPECT_EQ(store_.At(0).IsNewCountry, after);
  EXPECT_EQ(store_.At(1).IsNewCountry, 256);
}

TEST_F(SpotStatusTest, SpotsFromAnotherThreadWhileTheLogIsPostedAndRebuilt) {
  std::atomic<bool> stop{false};
  std::atomic<int> added{0};
  std::thread socketSide([&] {
    const char* calls[] = {"DL5XX", "JA1ABC", "K1AA", "VK2ZZ", "G4ABC", "UA9XYZ"};
    for (int i = 0; !stop.load() || i < 500; ++i) {
      const TDateTime now = NowUtc();
      const TDateTime got(now.value - (i % 7) / 86400.0);
      if (store_.Add(calls[i % 6], "W3LPL", got, QString::number(i), 7000 + (i % 400), now)) ++added;
      if (i % 50 == 0) store_.FillTable(TSpotTable::BandMap, 0, 1, now);
    }
  });
  for (int i = 0; i < 30; ++i) {
    Post(i % 2 ? "DL1ABC" : "JA1XYZ", 7.010 + i * 0.001, "CW");
    if (i % 10 == 0) context_.RebuildStatistics();
    store_.FillTable(TSpotTable::Cluster, 0.1, 1, NowUtc());
  }
  stop = true;
  socketSide.join();
  EXPECT_GT(added.load(), 0);
  // No refresh here: every spot's status must already match the log as it stands.
  const std::vector<TSpot> spots = store_.Snapshot();
  ASSERT_LE(spots.size(), size_t(TSpotData::kSlots));
  for (size_t i = 0; i < spots.size(); ++i) {
    if (i) {
      ASSERT_LE(spots[i - 1].DateTimeOfGet, spots[i].DateTimeOfGet);
    }
    ASSERT_EQ(spots[i].IsNewCountry, Expected(spots[i].DXCall, spots[i].Freq)) << spots[i].DXCall.toStdString();
  }
}

}  // namespace
