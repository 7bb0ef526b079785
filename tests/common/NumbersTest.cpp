#include "common/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct LenientCase {
  const char* text;
  char separator;
  double expected;
};

TEST(LenientNumber, ReadsTheWayTheOperatorTypes) {
  const LenientCase cases[] = {
      {"14.025", '.', 14.025},
      {"14,025", '.', 14.025},       // comma read as the decimal mark
      {"14,025", ',', 14.025},
      {"14.025", ',', 14.025},       // point read as the decimal mark with a comma locale
      {"14;025", ';', 14.025},       // the locale's own separator
      {" 7 074 kHz", '.', 7074},     // spaces and letters are dropped
      {"-3.5", '.', -3.5},
      {".5", '.', 0.5},
      {"5.", '.', 5},
      {"1,234.5", '.', 0},           // both marks become separators: no longer a number
      {"1.2.3", '.', 0},
      {"12-3", '.', 0},              // a minus inside does not convert
      {"--5", '.', 0},
      {"-", '.', 0},
      {"", '.', 0},
      {"abc", '.', 0},
      {"1e5", '.', 15},              // exponents are not read: the letter is dropped
      {"007", '.', 7},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(LenientStrToFloat(QString::fromLatin1(c.text), QLatin1Char(c.separator)), c.expected)
        << "text '" << c.text << "' separator '" << c.separator << "'";
  }
}

TEST(LenientNumber, UsesTheProcessDecimalSeparator) {
  SetDecimalSeparator(QLatin1Char(';'));
  EXPECT_DOUBLE_EQ(LenientStrToFloat(u"3;25"), 3.25);
  SetDecimalSeparator(QLatin1Char('.'));
  EXPECT_DOUBLE_EQ(LenientStrToFloat(u"3;25"), 325);
}

TEST(FormatFloat, GeneralFormWithoutExponent) {
  const struct {
    double value;
    const char* expected;
  } cases[] = {
      {14.025, "14.025"}, {0, "0"}, {-0.0, "0"}, {-3, "-3"}, {0.00001, "0.00001"},
      {1e20, "100000000000000000000"}, {1.0 / 3, "0.333333333333333"}, {1234.5, "1234.5"},
      {2.5e-7, "0.00000025"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.value), QString::fromLatin1(c.expected)) << c.expected;
}

TEST(FormatFloat, WrittenValuesReadBackThroughTheLenientRule) {
  const double values[] = {14.025, -0.001, 123456.789, 1e-9, 7.0, 1.0 / 7};
  for (double v : values) {
    EXPECT_NEAR(LenientStrToFloat(FormatFloat(v), QLatin1Char('.')), v, std::fabs(v) * 1e-14) << v;
    EXPECT_EQ(LenientStrToFloat(FormatFloatExact(v), QLatin1Char('.')), v) << v;
  }
}

}  // namespace
