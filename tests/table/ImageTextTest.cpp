// Value text forms of the table dump, in both directions.
#include "ImageTestUtil.h"
#include "table/TableText.h"

#include <gtest/gtest.h>

using namespace imagetest;

namespace {

// Each day is checked both ways, and formatting must give back the parsed text; day 1 is
// 0001-01-01, so 2000-01-01 is day 730120.
TEST(ImageText, DayNumbersAndTimes) {
  qint32 d = 0;
  const struct {
    const char* text;
    qint32 day;
  } days[] = {{"1899-12-30", 693594}, {"2000-01-01", 730120}, {"0001-01-01", 1}, {"9999-12-31", 3652059},
              {"2024-02-29", 738945}};
  for (const auto& c : days) {
    ASSERT_TRUE(ParseDayNumber(QString::fromLatin1(c.text), &d)) << c.text;
    EXPECT_EQ(d, c.day) << c.text;
    EXPECT_EQ(FormatDayNumber(c.day), c.text);
  }
  // Refused: a leap day in a common year, month 13, a two-digit year, slashes as separators, and
  // text that is no date.
  for (const char* bad : {"2023-02-29", "2024-13-01", "24-01-01", "2024/01/01", "x"}) EXPECT_FALSE(ParseDayNumber(QString::fromLatin1(bad), &d)) << bad;
  // Numbers that are no calendar day print as numbers and read back.
  for (qint32 odd : {-5, 3652060}) {
    // -5 lies before day 1 and 3652060 is one past 9999-12-31, so neither is a calendar day.
    ASSERT_TRUE(ParseDayNumber(FormatDayNumber(odd), &d));
    EXPECT_EQ(d, odd);
  }

  qint32 ms = 0;
  // Times are milliseconds since midnight: 12 × 3600 × 1000 = 43200000.
  ASSERT_TRUE(ParseTimeOfDay(u"12:00:00.000", &ms));
  EXPECT_EQ(ms, 43200000);
  // ".5" is half a second: 23:59:59 is 86399 s, so 86399500 ms, and formatting pads the fraction
  // back to three digits.
  ASSERT_TRUE(ParseTimeOfDay(u"23:59:59.5", &ms));
  EXPECT_EQ(ms, 86399500);
  EXPECT_EQ(FormatTimeOfDay(86399500), "23:59:59.500");
  EXPECT_EQ(FormatTimeOfDay(0), "00:00:00.000");
  // Hour 24 and minute 60 are both out of range.
  EXPECT_FALSE(ParseTimeOfDay(u"24:00", &ms));
  EXPECT_FALSE(ParseTimeOfDay(u"12:60", &ms));

  double v = 0;
  // A date-time is its day number times 86400000 ms plus the time of day: 730120 × 86400000 +
  // 1500.
  ASSERT_TRUE(ParseDateTimeValue(u"2000-01-01 00:00:01.500", &v));
  EXPECT_EQ(v, 730120.0 * 86400000.0 + 1500.0);
  EXPECT_EQ(FormatDateTimeValue(v), "2000-01-01 00:00:01.500");
  // Zero prints as empty text rather than as a date.
  EXPECT_EQ(FormatDateTimeValue(0.0), "");
  EXPECT_EQ(FormatDateTimeValue(1.5), "1.5");  // not a whole millisecond: kept as a number
  ASSERT_TRUE(ParseDateTimeValue(u"1.5", &v));
  EXPECT_EQ(v, 1.5);
}

// One field of each listed kind; every case parses its text into a fresh record of that field list
// and formats it back.
TEST(ImageText, EveryKindRoundTrips) {
  const TTarnFieldList f = Fields({MakeField("L", TTarnFieldKind::SmallInt), MakeField("I", TTarnFieldKind::Integer),
                                   MakeField("E", TTarnFieldKind::Int64), MakeField("B", TTarnFieldKind::Boolean),
                                   MakeField("F", TTarnFieldKind::Double), MakeField("C", TTarnFieldKind::Currency),
                                   MakeField("D", TTarnFieldKind::Date), MakeField("V", TTarnFieldKind::Time),
                                   MakeField("T", TTarnFieldKind::DateTime), MakeField("A", TTarnFieldKind::AutoInc),
                                   MakeField("S", TTarnFieldKind::SmallStr, 6), MakeField("W", TTarnFieldKind::String, 80),
                                   MakeField("O", TTarnFieldKind::Blob), MakeField("M", TTarnFieldKind::Memo),
                                   MakeField("R", TTarnFieldKind::FmtMemo), MakeField("G", TTarnFieldKind::Graphic)});
  // text in, text out; nullptr out means the same text.
  const struct {
    // Index into f, so 0 is the SmallInt "L" and 15 the Graphic "G".
    int field;
    // Empty input is not the same for every kind: SmallInt, Boolean and Time give "0", "False" and
    // midnight, while Int64, Date and SmallStr stay empty; hex BLOBs come back lowercase and a
    // bare date gains a midnight time.
    const char* in;
    const char* out;
  } cases[] = {
      {0, "-32768", nullptr}, {0, "", "0"},         {1, "2147483647", nullptr}, {2, "-9223372036854775808", nullptr},
      {2, "", ""},            {3, "True", nullptr}, {3, "false", "False"},      {3, "", "False"},
      {4, "14.025", nullptr}, {4, "0.1", nullptr},  {4, "NAN", nullptr},
      {5, "1234.56", nullptr}, {6, "2024-01-05", nullptr}, {6, "", ""},         {7, "13:14:15.167", nullptr},
      {7, "", "00:00:00.000"}, {8, "2024-01-05 13:14:15.167", nullptr},         {8, "2024-01-05", "2024-01-05 00:00:00.000"},
      {9, "42", nullptr},     {10, "DL1ABC", nullptr}, {10, "", ""},            {11, "tab\\there\\nand \\\\", nullptr},
      {12, "00ff10", nullptr}, {12, "ABCD", "abcd"}, {13, "line1\\r\\nline2", nullptr}, {14, "{\\\\rtf1}", nullptr},
      {15, "4749463839", nullptr},
  };
  // A new record per case keeps a value set by an earlier case from showing up in a later one.
  for (const auto& c : cases) {
    const TTarnField& field = f[c.field];
    TTarnRecordData r(f);
    QString error;
    const QString in = QString::fromUtf8(c.in);
    ASSERT_TRUE(ParseFieldValue(field, in, &r, &error)) << c.in << ": " << error.toStdString();
    EXPECT_EQ(FormatFieldValue(field, r).toStdString(), c.out ? c.out : c.in) << field.name.toStdString();
  }
}

// These cases look at what is stored, through the getters, not at the formatted text.
TEST(ImageText, StoredForms) {
  const TTarnFieldList f = Fields({MakeField("B", TTarnFieldKind::Boolean), MakeField("M", TTarnFieldKind::Memo),
                                   MakeField("S", TTarnFieldKind::SmallStr, 4)});
  TTarnRecordData r(f);
  ASSERT_TRUE(ParseFieldValue(f[0], u"True", &r, nullptr));
  EXPECT_NE(r.GetInt16(f[0]), 0);
  // "\t" and "\\" are decoded; "\q" is no known escape.
  ASSERT_TRUE(ParseFieldValue(f[1], u"a\\tb\\\\c\\q", &r, nullptr));
  EXPECT_EQ(r.GetBytes(f[1]), QByteArray("a\tb\\c\\q"));  // an unknown escape stays as written
  QString error;
  // The SmallStr has size 4, so five characters are one too many.
  EXPECT_FALSE(ParseFieldValue(f[2], u"DL1AB", &r, &error));
  EXPECT_EQ(error, "Value of field 'S' is too long (5 characters, at most 4)");
  // "1" is refused even though True is stored as a nonzero SmallInt.
  for (const char16_t* bad : {u"maybe", u"1"}) EXPECT_FALSE(ParseFieldValue(f[0], bad, &r, &error));
  EXPECT_FALSE(ParseFieldValue(f[2], u"\u4e2d", &r, &error));  // not in the code page
}

// Each refusal names the value, the kind and the field in its message.
TEST(ImageText, MalformedNumbersAreRefused) {
  const TTarnFieldList f = Fields({MakeField("L", TTarnFieldKind::SmallInt), MakeField("I", TTarnFieldKind::Integer),
                                   MakeField("O", TTarnFieldKind::Blob), MakeField("F", TTarnFieldKind::Double)});
  TTarnRecordData r(f);
  QString error;
  // 32768 is one above the SmallInt maximum; 2147483648 is one above the Integer maximum.
  EXPECT_FALSE(ParseFieldValue(f[0], u"32768", &r, &error));
  EXPECT_EQ(error, "Value '32768' is not a valid SmallInt for field 'L'");
  EXPECT_FALSE(ParseFieldValue(f[1], u"2147483648", &r, &error));
  EXPECT_FALSE(ParseFieldValue(f[1], u"12a", &r, &error));
  // No leading blank is skipped.
  EXPECT_FALSE(ParseFieldValue(f[1], u" 12", &r, &error));
  // BLOB text is hex: "abc" has an odd digit count, "zz" holds no hex digit.
  EXPECT_FALSE(ParseFieldValue(f[2], u"abc", &r, &error));
  EXPECT_FALSE(ParseFieldValue(f[2], u"zz", &r, &error));
  EXPECT_FALSE(ParseFieldValue(f[3], u"-1e5", &r, &error));  // floats are written without exponents
  EXPECT_EQ(error, "Value '-1e5' is not a valid Double for field 'F'");
  // A comma is not accepted as the decimal separator.
  EXPECT_FALSE(ParseFieldValue(f[3], u"1,5", &r, &error));
}

}  // namespace
