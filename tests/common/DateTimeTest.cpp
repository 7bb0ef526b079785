#include "common/DateTime.h"

#include <gtest/gtest.h>

namespace {

TEST(DateTime, DayCountMatchesKnownDays) {
  const struct {
    int y, m, d;
    double days;
  } cases[] = {
      {1899, 12, 30, 0}, {1899, 12, 31, 1}, {1900, 1, 1, 2}, {1900, 3, 1, 61},
      {2000, 2, 29, 36585}, {2026, 12, 12, 46368}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465},
      {1899, 12, 29, -1},
  };
  for (const auto& c : cases) {
    TDateTime dt;
    ASSERT_TRUE(TryEncodeDate(c.y, c.m, c.d, &dt)) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(dt.value, c.days) << c.y << "-" << c.m << "-" << c.d;
    int y, m, d;
    DecodeDate(dt, &y, &m, &d);
    EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d);
  }
}

TEST(DateTime, RejectsInvalidDatesAndTimes) {
  TDateTime dt(42);
  EXPECT_FALSE(TryEncodeDate(2023, 2, 29, &dt));
  EXPECT_FALSE(TryEncodeDate(1900, 2, 29, &dt));  // 1900 is not a leap year
  EXPECT_FALSE(TryEncodeDate(2024, 13, 1, &dt));
  EXPECT_FALSE(TryEncodeDate(0, 1, 1, &dt));
  EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, &dt));
  EXPECT_FALSE(TryEncodeTime(12, 60, 0, 0, &dt));
  EXPECT_EQ(dt.value, 42);
}

TEST(DateTime, NegativeDaysCarryTheTimeForward) {
  // 29 December 1899, 06:00 is -1.25: the fraction counts from that day's midnight.
  const TDateTime dt = CombineDateTime(EncodeDate(1899, 12, 29), EncodeTime(6, 0, 0));
  EXPECT_DOUBLE_EQ(dt.value, -1.25);
  EXPECT_EQ(ToQDateTime(dt), QDateTime(QDate(1899, 12, 29), QTime(6, 0), Qt::UTC));
}

TEST(DateTime, RoundTripsThroughQtToTheMillisecond) {
  const QDateTime samples[] = {
      QDateTime(QDate(2026, 12, 12), QTime(21, 16, 10, 123), Qt::UTC),
      QDateTime(QDate(1985, 1, 1), QTime(0, 0, 0, 1), Qt::UTC),
      QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59, 999), Qt::UTC),
  };
  for (const auto& s : samples) EXPECT_EQ(ToQDateTime(FromQDateTime(s)), s) << s.toString(Qt::ISODateWithMs).toStdString();
}

TEST(DateTime, LocalTimeIsConvertedToUtc) {
  const QDateTime local(QDate(2026, 6, 1), QTime(12, 0), Qt::OffsetFromUTC, 3 * 3600);
  EXPECT_EQ(ToQDateTime(FromQDateTime(local)), QDateTime(QDate(2026, 6, 1), QTime(9, 0), Qt::UTC));
}

}  // namespace
