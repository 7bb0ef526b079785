/*
 * Checks that ComputeHomePosition takes the home position from the station profile chosen by
 * SetCurrentStationProfile. A four-character locator KO85 is widened to KO85MM, a profile left at
 * its defaults gives JJ00AA, and an empty profile name falls back to the degrees and minutes in
 * the main settings.
 */
#include "qso/HomeLocator.h"
#include "shell/StationProfile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {
TEST(HomeLocator, ProfileLocatorGivesTheHomePosition) {
  TTestDataFolder folder;
  InstallLocatorConverters();
  TTvIniFile main(folder.File("tovak.ini"));
  TTvIniFile profiles(folder.File("profile.ini"));
  TStationProfile p;
  p.locator = "KO85";
  WriteStationProfile(profiles, "Home", p);
  WriteStationProfile(profiles, "Default", TStationProfile{});
  SetCurrentStationProfile("Home");
  auto home = ComputeHomePosition(main, &profiles);
  ASSERT_TRUE(home.has_value());
  EXPECT_NEAR(home->latitude, 55 + 31.0 / 60 + 16.0 / 3600, 1e-9);
  EXPECT_NEAR(home->longitude, 37 + 2.0 / 60 + 31.0 / 3600, 1e-9);
  EXPECT_EQ(home->locator, "KO85MM");
  SetCurrentStationProfile("Default");  // the default locator JJ00AA: just north-east of 0,0
  home = ComputeHomePosition(main, &profiles);
  ASSERT_TRUE(home.has_value());
  EXPECT_EQ(home->locator, "JJ00AA");
  EXPECT_GT(home->latitude, 0);
  EXPECT_GT(home->longitude, 0);
  SetCurrentStationProfile(QString());
  // From -33°54' and 18°24' the six-character locator JF96EC is derived.
  main.WriteString("MainSetup", "LatitudeGr", "-33");
  main.WriteString("MainSetup", "LatitudeMin", "54");
  main.WriteString("MainSetup", "LongitudeGr", "18");
  main.WriteString("MainSetup", "LongitudeMin", "24");
  home = ComputeHomePosition(main, &profiles);
  ASSERT_TRUE(home.has_value());
  EXPECT_EQ(home->locator, "JF96EC");
}
}  // namespace
