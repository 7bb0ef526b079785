#include "common/DataFolder.h"
#include "qso/BandModeData.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {
// Look-ups from several threads while the user-interface thread rebuilds the caches from
// the tables and swaps in other plans. Run under ThreadSanitizer it must stay silent; in any
// build every answer must come from one of the plans, never from a half-built cache.
TEST(BandModeCacheThreads, LookupsWhileCachesRebuild) {
  TTestDataFolder folder;
  ResetFolders();
  TBandModeDataModule data;
  ASSERT_TRUE(data.Open(folder.Path()));
  const std::vector<TBand> other = {{14, "20M", 14.0, 14.35, "RTTY", 1}};
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  std::atomic<long> lookups{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w) {
    workers.emplace_back([&] {
      while (!stop.load()) {
        const QString band = data.BandOfFreq(14.074);
        const QString mode = data.PlanModeOfFreq(14.074);
        if (band != "20M" || (mode != "FT8" && mode != "RTTY")) ++wrong;
        const double number = data.BandNumberOfFreq(7.01);  // 0 in the other plan
        if (number != 7 && number != 0) ++wrong;
        if (data.ModeClass("FT8") != "RTTY") ++wrong;
        if (data.DefaultReport("PSK31") != "599") ++wrong;
        data.NearestBandOfFreq(13.9);
        data.LookupCall("DL1ABC");
        data.StatBandKey("20M");
        lookups += 8;
      }
    });
  }
  for (int i = 0; i < 150; ++i) {
    data.RebuildCaches();
    data.SetBands(other);
    data.SetCalls({{"DL1ABC", "Hans", "Berlin", ""}});
    data.SetUseADIFFormat(i % 2 == 0);
  }
  data.RebuildCaches();
  stop = true;
  for (auto& t : workers) t.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_GT(lookups.load(), 0);
  EXPECT_EQ(data.PlanModeOfFreq(14.074), "FT8");
  ResetFolders();
}
}  // namespace
