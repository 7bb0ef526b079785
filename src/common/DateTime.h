#pragma once
// The suite's one date-time type: days since 30 December 1899, with the time of day as
// the fraction. Values before that day are negative; their fraction still counts forward
// from midnight (-1.25 is 29 December 1899, 06:00). Every time stamp of a contact is UTC.
#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstdint>

struct TDateTime {
  double value = 0.0;

  constexpr TDateTime() = default;
  constexpr explicit TDateTime(double v) : value(v) {}

  friend constexpr bool operator==(TDateTime a, TDateTime b) { return a.value == b.value; }
  friend constexpr auto operator<=>(TDateTime a, TDateTime b) { return a.value <=> b.value; }
};

constexpr double kMSecsPerDay = 86400000.0;

// Days between 1899-12-30 and 0001-01-01 counted the table engine's way (1 January of
// year 1 is day 1): the table engine stores dates as that day number.
constexpr std::int32_t kDateDelta = 693594;

// Calendar date to the day count; false (and *out untouched) when the date is invalid.
bool TryEncodeDate(int year, int month, int day, TDateTime* out);
// As TryEncodeDate; an invalid date yields 0.
TDateTime EncodeDate(int year, int month, int day);
// Time of day as a fraction of a day; false when a part is out of range.
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime* out);
TDateTime EncodeTime(int hour, int minute, int second, int msec = 0);

void DecodeDate(TDateTime dt, int* year, int* month, int* day);
void DecodeTime(TDateTime dt, int* hour, int* minute, int* second, int* msec);

// The date part (whole days) and time part (fraction, always >= 0) of a value.
TDateTime DatePart(TDateTime dt);
TDateTime TimePart(TDateTime dt);
// Joins a date and a time of day the way the day count does for negative dates.
TDateTime CombineDateTime(TDateTime date, TDateTime time);

QDate ToQDate(TDateTime dt);
QTime ToQTime(TDateTime dt);
// The value read as a UTC date-time.
QDateTime ToQDateTime(TDateTime dt);
TDateTime FromQDate(const QDate& date);
TDateTime FromQTime(const QTime& time);
// Any QDateTime, converted to UTC first.
TDateTime FromQDateTime(const QDateTime& dt);

// The current UTC time from the system clock.
TDateTime NowUtc();
