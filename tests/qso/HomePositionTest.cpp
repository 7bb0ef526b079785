// The home position: from the main settings, or from the locator of the profile in use.
#include "qso/HomePosition.h"
#include "settings/StationProfile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {
// Here the profile name is passed to ComputeHomePosition directly instead of being set as the
// current profile.
TEST(HomePosition, ProfileLocatorGivesTheHomePosition) {
  TTestDataFolder folder;
  TMessageRecorder messages;
  TTvIniFile main(folder.File("tovak.ini"));
  TTvIniFile profiles(folder.File("profile.ini"));
  TStationProfile p;
  p.locator = "KO85";
  WriteStationProfile(profiles, "Home", p);
  WriteStationProfile(profiles, "Default", TStationProfile{});
  p.locator = "not a locator";
  WriteStationProfile(profiles, "Broken", p);
  auto home = ComputeHomePosition(main, &profiles, "Home");
  ASSERT_TRUE(home.has_value());
  EXPECT_NEAR(home->latitude, 55 + 31.0 / 60 + 16.0 / 3600, 1e-9);
  EXPECT_NEAR(home->longitude, 37 + 2.0 / 60 + 31.0 / 3600, 1e-9);
  EXPECT_EQ(home->locator, "KO85MM");
  home = ComputeHomePosition(main, &profiles, "Default");  // the default locator JJ00AA: just north-east of 0,0
  ASSERT_TRUE(home.has_value());
  EXPECT_EQ(home->locator, "JJ00AA");
  EXPECT_GT(home->latitude, 0);
  EXPECT_GT(home->longitude, 0);
  // A profile whose locator does not parse gives no position and, as the next line checks, shows
  // no message.
  EXPECT_FALSE(ComputeHomePosition(main, &profiles, "Broken"));
  EXPECT_TRUE(messages.Messages().empty());
  // Without a profile the main settings count, and the locator is derived from them.
  main.WriteString("MainSetup", "LatitudeGr", "-33");
  main.WriteString("MainSetup", "LatitudeMin", "54");
  main.WriteString("MainSetup", "LongitudeGr", "18");
  main.WriteString("MainSetup", "LongitudeMin", "24");
  home = ComputeHomePosition(main, &profiles, QString());
  ASSERT_TRUE(home.has_value());
  EXPECT_EQ(home->locator, "JF96EC");
}

// The comma in "12,6" is read as a decimal point, so 151°12.6' gives 151.21. Blanks around " 0 "
// are ignored, and "-0.5" gives fractional negative degrees. Latitude 91, 60 minutes, "4x",
// 180°0'1" and an empty longitude degree are each refused with one message naming the coordinate.
TEST(HomePosition, FromTheMainSettings) {
  TMessageRecorder messages;
  const struct {
    QStringList values;  // LatitudeGr, Min, Sec, LongitudeGr, Min, Sec
    double latitude;
    double longitude;
    const char* message;
  } cases[] = {
      {{"50", "30", "0", "7", "6", "36"}, 50.5, 7.11, nullptr},
      {{"-33", "52", "0", "151", "12,6", "0"}, -(33 + 52 / 60.0), 151.21, nullptr},
      {{" 0 ", "0", "0", "-0.5", "0", "0"}, 0, -0.5, nullptr},
      {{"91", "0", "0", "0", "0", "0"}, 0, 0, "Error in home Latitude!"},
      {{"45", "60", "0", "0", "0", "0"}, 0, 0, "Error in home Latitude!"},
      {{"4x", "0", "0", "0", "0", "0"}, 0, 0, "Error in home Latitude!"},
      {{"45", "0", "0", "180", "0", "1"}, 0, 0, "Error in home Longitude!"},
      {{"45", "0", "0", "", "0", "0"}, 0, 0, "Error in home Longitude!"},
  };
  const char* keys[] = {"LatitudeGr", "LatitudeMin", "LatitudeSec", "LongitudeGr", "LongitudeMin", "LongitudeSec"};
  for (const auto& c : cases) {
    // Each case gets a fresh settings object, so no key carries over from the case before.
    TTvIniFile settings;
    for (int i = 0; i < 6; ++i) settings.WriteString("MainSetup", keys[i], c.values[i]);
    // The count is taken before the call, so a failing case must add exactly one message and a
    // passing case must add none.
    const size_t before = messages.Messages().size();
    const auto home = ComputeHomePosition(settings, nullptr, QString());
    if (c.message) {
      EXPECT_FALSE(home) << c.message;
      ASSERT_EQ(messages.Messages().size(), before + 1);
      EXPECT_EQ(messages.Messages().back().text, c.message);
      EXPECT_EQ(messages.Messages().back().caption, "Error!");
    } else {
      ASSERT_TRUE(home) << c.values.join(' ').toStdString();
      EXPECT_NEAR(home->latitude, c.latitude, 1e-9);
      EXPECT_NEAR(home->longitude, c.longitude, 1e-9);
      // Every accepted position also gets a six-character locator.
      EXPECT_EQ(home->locator.size(), 6);
      EXPECT_EQ(messages.Messages().size(), before);
    }
  }
  // Missing keys read "0".
  const auto origin = ComputeHomePosition(TTvIniFile(), nullptr, QString());
  ASSERT_TRUE(origin);
  EXPECT_EQ(origin->latitude, 0);
}
}  // namespace
