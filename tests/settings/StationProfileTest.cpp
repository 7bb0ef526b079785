// Station profiles.
#include "settings/StationProfile.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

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

  EXPECT_TRUE(ConfirmStationProfile(file, "", p));  // an empty name writes nothing
  EXPECT_TRUE(file.Lines().isEmpty());
  EXPECT_TRUE(CurrentStationProfile().isEmpty());

  EXPECT_TRUE(ConfirmStationProfile(file, "Portable", p));
  EXPECT_EQ(CurrentStationProfile(), "Portable");
  const TTvIniFile reread(path, false);  // flushed
  EXPECT_EQ(ReadStationProfile(reread, "Portable"), p);
  EXPECT_EQ(reread.ReadString("Portable", "UseGPS", ""), "True");
  EXPECT_EQ(reread.Lines().size(), 13);
  EXPECT_EQ(StationProfileNames(reread), QStringList{"Portable"});
  SetCurrentStationProfile(QString());
}

}  // namespace
