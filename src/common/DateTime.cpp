/*
 * Converts between calendar dates, times of day and the day-count value. Encoding counts days from
 * 0001-01-01 and subtracts kDateDelta. Decoding adds kDateDelta back and removes 400-, 100-, 4-
 * and 1-year cycles, and the Qt conversions go through these same encode and decode functions. The
 * time is the fraction of a day in milliseconds. Negative values keep a fraction that counts
 * forward, so DecodeTime, TimePart and CombineDateTime all work with the absolute fraction.
 */
#include "common/DateTime.h"

#include <cmath>

namespace {

// Gregorian rule: 1900 is not a leap year, 2000 is.
bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The table is indexed by month - 1, so month must be 1..12; TryEncodeDate checks this before
  // any lookup.
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Milliseconds since midnight held in the fraction, rounded to the nearest millisecond.
std::int64_t FractionMSecs(TDateTime dt) {
  // fabs makes the fraction positive for negative values: -1.25 gives 0.25, which is 06:00.
  double frac = std::fabs(dt.value - std::trunc(dt.value));
  auto ms = static_cast<std::int64_t>(std::llround(frac * kMSecsPerDay));
  // A fraction just under 1 can round up to a whole day, which would decode as 24:00:00.000; the
  // clamp keeps it at 23:59:59.999.
  if (ms >= static_cast<std::int64_t>(kMSecsPerDay)) ms = static_cast<std::int64_t>(kMSecsPerDay) - 1;
  return ms;
}

}  // namespace

bool TryEncodeDate(int year, int month, int day, TDateTime* out) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    return false;
  const int y = year - 1;
  // Counts the days in all whole years before `year`. For 1899-12-30, y = 1898 gives 692770 + 474
  // - 18 + 4 = 693230. January to November add 334, and the day adds 30, for 693594. Subtracting
  // kDateDelta leaves 0.
  std::int64_t days = static_cast<std::int64_t>(y) * 365 + y / 4 - y / 100 + y / 400;
  for (int m = 1; m < month; ++m) days += DaysInMonth(year, m);
  days += day;  // 0001-01-01 is day 1
  *out = TDateTime(static_cast<double>(days - kDateDelta));
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime r;
  // An invalid date leaves r at its default 0, which is 1899-12-30 itself.
  TryEncodeDate(year, month, day, &r);
  return r;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime* out) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
    return false;
  // The sum is done in double so it cannot overflow an int. For example, 06:00 is 21600000 ms, and
  // dividing by kMSecsPerDay gives 0.25.
  const double ms = ((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec;
  *out = TDateTime(ms / kMSecsPerDay);
  return true;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
  TDateTime r;
  TryEncodeTime(hour, minute, second, msec, &r);
  return r;
}

void DecodeDate(TDateTime dt, int* year, int* month, int* day) {
  // Count from day 1 = 0001-01-01 with the 400/100/4/1-year cycles.
  std::int64_t n = static_cast<std::int64_t>(std::trunc(dt.value)) + kDateDelta;
  // A value before 0001-01-01 decodes as 0/0/0, which QDate treats as invalid.
  if (n <= 0) {
    *year = *month = *day = 0;
    return;
  }
  // Makes the day number zero-based for the cycle arithmetic.
  n -= 1;
  int y = 1;
  y += static_cast<int>(n / 146097) * 400;
  n %= 146097;
  std::int64_t c = n / 36524;
  // The last day of a 400-year cycle (n = 146096) would give c = 4, but it belongs to the fourth
  // century. The clamp fixes this, and the same clamp on i below handles the leap day closing a
  // 4-year cycle.
  if (c == 4) c = 3;
  y += static_cast<int>(c) * 100;
  n -= c * 36524;
  y += static_cast<int>(n / 1461) * 4;
  n %= 1461;
  std::int64_t i = n / 365;
  if (i == 4) i = 3;
  y += static_cast<int>(i);
  n -= i * 365;
  int m = 1;
  // n is now the zero-based day of year y; whole months are taken off until n falls inside one.
  while (n >= DaysInMonth(y, m)) {
    n -= DaysInMonth(y, m);
    ++m;
  }
  *year = y;
  *month = m;
  *day = static_cast<int>(n) + 1;
}

void DecodeTime(TDateTime dt, int* hour, int* minute, int* second, int* msec) {
  std::int64_t ms = FractionMSecs(dt);
  *msec = static_cast<int>(ms % 1000);
  ms /= 1000;
  *second = static_cast<int>(ms % 60);
  ms /= 60;
  *minute = static_cast<int>(ms % 60);
  *hour = static_cast<int>(ms / 60);
}

// Truncating toward zero gives the same day that DecodeDate reads: -1.25 becomes -1.
TDateTime DatePart(TDateTime dt) { return TDateTime(std::trunc(dt.value)); }

TDateTime TimePart(TDateTime dt) { return TDateTime(std::fabs(dt.value - std::trunc(dt.value))); }

TDateTime CombineDateTime(TDateTime date, TDateTime time) {
  const double d = std::trunc(date.value);
  const double t = std::fabs(time.value - std::trunc(time.value));
  // For a negative date the time is subtracted so the fraction still counts forward: date -1 and
  // 06:00 give -1.25.
  return TDateTime(d >= 0 ? d + t : d - t);
}

QDate ToQDate(TDateTime dt) {
  int y, m, d;
  DecodeDate(dt, &y, &m, &d);
  return QDate(y, m, d);
}

QTime ToQTime(TDateTime dt) {
  int h, n, s, ms;
  DecodeTime(dt, &h, &n, &s, &ms);
  return QTime(h, n, s, ms);
}

// Read as UTC because stored stamps are UTC.
QDateTime ToQDateTime(TDateTime dt) { return QDateTime(ToQDate(dt), ToQTime(dt), Qt::UTC); }

TDateTime FromQDate(const QDate& date) {
  // An invalid QDate gives 0.
  if (!date.isValid()) return TDateTime();
  return EncodeDate(date.year(), date.month(), date.day());
}

TDateTime FromQTime(const QTime& time) {
  if (!time.isValid()) return TDateTime();
  return EncodeTime(time.hour(), time.minute(), time.second(), time.msec());
}

TDateTime FromQDateTime(const QDateTime& dt) {
  // Both parts are taken from the same UTC instant, so the date may differ from the local date of
  // `dt`.
  const QDateTime utc = dt.toUTC();
  return CombineDateTime(FromQDate(utc.date()), FromQTime(utc.time()));
}

TDateTime NowUtc() { return FromQDateTime(QDateTime::currentDateTimeUtc()); }
