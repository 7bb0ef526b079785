#include "callsign/SunTimes.h"

#include <gtest/gtest.h>

namespace {
int Minutes(int h, int m) { return h * 60 + m; }

TEST(GeoSun, OrdinaryDaysAgainstAlmanacTimes) {
  // Expected times are published almanac values for the whole-degree place, in the given zone;
  // the hourly scan with a low-precision series lands within a few minutes of them.
  struct {
    int lat, lon, zone;
    QDate date;
    int rise, set;
  } cases[] = {
      {52, 13, 1, QDate(2024, 6, 21), Minutes(3, 48), Minutes(20, 32)},    // central Europe, midsummer
      {0, 0, 0, QDate(2024, 3, 20), Minutes(6, 4), Minutes(18, 11)},       // equator, equinox
      {-34, 18, 2, QDate(2024, 12, 21), Minutes(5, 32), Minutes(19, 57)},  // southern summer
      {41, -74, -5, QDate(2024, 1, 15), Minutes(7, 18), Minutes(16, 54)},  // western longitude, negative zone
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lat << "," << c.lon << " " << c.date.toString(Qt::ISODate).toStdString());
    const TSunTimes s = SunTimes(c.lat, c.lon, c.zone, c.date);
    EXPECT_EQ(s.status, ssBoth);
    EXPECT_NEAR(s.riseMinutes, c.rise, 4);
    EXPECT_NEAR(s.setMinutes, c.set, 4);
  }
  const TSunTimes eq = SunTimes(0, 0, 0, QDate(2024, 3, 20));
  EXPECT_NEAR(eq.riseAzimuth, 90, 1);
  EXPECT_NEAR(eq.setAzimuth, 270, 1);
}

TEST(GeoSun, ZoneMovesTheClockByWholeHours) {
  const TSunTimes utc = SunTimes(52, 13, 0, QDate(2024, 3, 1));
  const TSunTimes east = SunTimes(52, 13, 2, QDate(2024, 3, 1));
  EXPECT_NEAR(east.riseMinutes - utc.riseMinutes, 120, 1);
  EXPECT_NEAR(east.setMinutes - utc.setMinutes, 120, 1);
  EXPECT_NEAR(east.riseAzimuth, utc.riseAzimuth, 0.5);
}

TEST(GeoSun, StatusesWithoutTwoEvents) {
  struct {
    int lat, lon, zone;
    QDate date;
    int status;
    bool rise, set;
  } cases[] = {
      {70, 20, 0, QDate(2024, 6, 21), ssUpAllDay, false, false},     // polar day
      {-70, 20, 0, QDate(2024, 12, 21), ssUpAllDay, false, false},   // southern polar day
      {70, 20, 0, QDate(2024, 12, 21), ssDownAllDay, false, false},  // polar night
      {89, 0, 0, QDate(2024, 3, 1), ssDownAllDay, false, false},
      // near the start and end of the midnight sun the other event falls beyond midnight
      {67, 26, 2, QDate(2024, 6, 1), ssRiseOnly, true, false},
      {67, 26, 2, QDate(2024, 7, 10), ssSetOnly, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lat << " " << c.date.toString(Qt::ISODate).toStdString());
    const TSunTimes s = SunTimes(c.lat, c.lon, c.zone, c.date);
    EXPECT_EQ(s.status, c.status);
    EXPECT_EQ(s.riseMinutes >= 0, c.rise);
    EXPECT_EQ(s.setMinutes >= 0, c.set);
  }
}

TEST(GeoSun, FractionalDegreesAreKept) {
  // Near the polar circle the fraction decides: at 65.7 N the sun still sets on 10 June,
  // at 66 N it stays up; whole degrees given as doubles give what they always gave.
  const TSunTimes fractional = SunTimes(65.7, 22, 0, QDate(2024, 6, 10));
  EXPECT_EQ(fractional.status, ssBoth);
  EXPECT_NEAR(fractional.setMinutes, Minutes(21, 49), 2);
  EXPECT_EQ(SunTimes(66.0, 22, 0, QDate(2024, 6, 10)).status, ssUpAllDay);
  const TSunTimes whole = SunTimes(52, 13, 1, QDate(2024, 6, 21));
  const TSunTimes asDouble = SunTimes(52.0, 13.0, 1, QDate(2024, 6, 21));
  EXPECT_EQ(whole.riseMinutes, asDouble.riseMinutes);
  EXPECT_EQ(whole.setMinutes, asDouble.setMinutes);
  // Longitude fractions move the times: a quarter degree is a minute.
  EXPECT_NEAR(SunTimes(52, 13.5, 0, QDate(2024, 3, 1)).riseMinutes, SunTimes(52, 13, 0, QDate(2024, 3, 1)).riseMinutes - 2, 1);
}

TEST(GeoSun, TimeTexts) {
  EXPECT_EQ(SunTimeText(-1), "");
  EXPECT_EQ(SunTimeText(0), "00:00");
  EXPECT_EQ(SunTimeText(Minutes(9, 5)), "09:05");
  EXPECT_EQ(SunTimeText(1440), "00:00");
  EXPECT_EQ(SunTimes(52, 13, 0, QDate()).riseMinutes, -1);
}
}  // namespace
