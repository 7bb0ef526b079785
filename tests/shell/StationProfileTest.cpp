// Station profiles and the home position.
#include "shell/StationProfile.h"

#include "support/TestSupport.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

// An empty file yields the defaults: locator "JJ00AA", no GPS and an empty call.
TEST(StationProfile, ProfilesRoundTripWithDefaults) {
  TTestDataFolder folder;
  const QString path = folder.File("profile.ini");
  TTvIniFile file(path, false);
  const TStationProfile defaults = ReadStationProfile(file, "Home");
  EXPECT_EQ(defaults.locator, "JJ00AA");
  EXPECT_FALSE(defaults.useGps);
  EXPECT_TRUE(defaults.call.isEmpty());

  TStationProfile p;
  p.call = "DL1ABC";
  p.name = "Hans";
  p.qth = "Bonn";
  p.locator = "JO30NR";
  p.state = "NW";
  p.county = "BN";
  p.iota = "EU-001";
  p.wff = "DLFF-0001";
  p.trcvr = "TS-590";
  p.antenna = "Dipole";
  p.power = "100";
  p.useGps = true;

  // An empty profile name returns true, yet writes no line and leaves the current profile empty.
  EXPECT_TRUE(ConfirmStationProfile(file, "", p));  // an empty name writes nothing
  EXPECT_TRUE(file.Lines().isEmpty());
  EXPECT_TRUE(CurrentStationProfile().isEmpty());

  // Confirming under a name writes the section, flushes it to disk (the second object reading the
  // same path shows this), and makes that name current.
  EXPECT_TRUE(ConfirmStationProfile(file, "Portable", p));
  EXPECT_EQ(CurrentStationProfile(), "Portable");
  const TTvIniFile reread(path, false);  // flushed
  EXPECT_EQ(ReadStationProfile(reread, "Portable"), p);
  EXPECT_EQ(reread.ReadString("Portable", "UseGPS", ""), "True");
  // Thirteen lines: the header and twelve entries.
  EXPECT_EQ(reread.Lines().size(), 13);
  EXPECT_EQ(StationProfileNames(reread), QStringList{"Portable"});
  // The current profile is process-wide, so it is cleared for later tests.
  SetCurrentStationProfile(QString());
}

// Degrees, minutes and seconds add up: 7°6'36" is 7 + 6/60 + 36/3600 = 7.11. A minus on the
// degrees applies to the whole value, and minutes may use "," ("12,6" gives 151 + 12.6/60 =
// 151.21). A latitude above 90, minutes of 60, text that does not convert, a longitude beyond 180
// and an empty value each fail with one message.
TEST(StationProfile, HomePositionFromTheMainSettings) {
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
    TTvIniFile settings;
    for (int i = 0; i < 6; ++i) settings.WriteString("MainSetup", keys[i], c.values[i]);
    const size_t before = messages.Messages().size();
    const auto home = ComputeHomePosition(settings, nullptr);
    if (c.message) {
      EXPECT_FALSE(home) << c.message;
      ASSERT_EQ(messages.Messages().size(), before + 1);
      EXPECT_EQ(messages.Messages().back().text, c.message);
      EXPECT_EQ(messages.Messages().back().caption, "Error!");
    } else {
      ASSERT_TRUE(home) << c.values.join(' ').toStdString();
      EXPECT_NEAR(home->latitude, c.latitude, 1e-9);
      EXPECT_NEAR(home->longitude, c.longitude, 1e-9);
      EXPECT_TRUE(home->locator.isEmpty());  // no converter installed
      EXPECT_EQ(messages.Messages().size(), before);
    }
  }
  // Missing keys read "0".
  const auto origin = ComputeHomePosition(TTvIniFile(), nullptr);
  ASSERT_TRUE(origin);
  EXPECT_EQ(origin->latitude, 0);
}

TEST(StationProfile, HomePositionFromTheProfileNeedsTheLocatorConverter) {
  TMessageRecorder messages;
  TTvIniFile settings;
  settings.WriteString("MainSetup", "LatitudeGr", "10");
  TTvIniFile profiles;
  profiles.WriteString("Portable", "Call", "DL1ABC");  // no Locator: "JJ00AA"
  SetCurrentStationProfile("Portable");
  // With a profile current but no locator converter there is no position, and no message is
  // posted.
  EXPECT_FALSE(ComputeHomePosition(settings, &profiles));
  EXPECT_TRUE(messages.Messages().empty());

  QString asked;
  SetLocatorConverters(
      [&](const QString& locator, double* lat, double* lon) {
        asked = locator;
        *lat = 0.5;
        *lon = 1;
        return true;
      },
      [](double lat, double lon) { return QStringLiteral("%1/%2").arg(lat).arg(lon); });
  // The profile's locator, "JJ00AA" when none is stored, goes through the first converter to
  // latitude and longitude. The second converter turns those back into the locator.
  const auto home = ComputeHomePosition(settings, &profiles);
  ASSERT_TRUE(home);
  EXPECT_EQ(asked, "JJ00AA");
  EXPECT_EQ(home->locator, "0.5/1");
  // Without a profile the main settings count, and the locator is derived from them.
  SetCurrentStationProfile(QString());
  const auto fromSettings = ComputeHomePosition(settings, &profiles);
  ASSERT_TRUE(fromSettings);
  // The main settings' latitude 10 and longitude 0 pass through the second converter as "10/0".
  EXPECT_EQ(fromSettings->locator, "10/0");
  // The converters are global, so they are removed after the test.
  SetLocatorConverters(nullptr, nullptr);
}

}  // namespace
