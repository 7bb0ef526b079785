// The filter language, the tokenizer and LIKE masks.
#include "DatasetTestSupport.h"
#include "common/FormatSettings.h"
#include "table/TarnMask.h"
#include "table/TarnParser.h"

#include <gtest/gtest.h>

namespace {

// The rows mix case in the calls (ua9zz is lowercase), and the last row has an empty Num, which
// the NULL cases rely on.
const QStringList kRows = {
    "UA3ABC|2009-03-25|10:00|14.025|CW|1|10", "K1XYZ|2009-03-26|09:00|7.074|FT8|0|9",
    "ua9zz|2009-02-28|23:00|21.2|SSB|0|100",  "UA1A|2009-03-25|11:30|3.5|CW|1|2",
    "UAB|2009-01-01|00:00|1.8|CW|0|",
};

// The options are set before the filter text, and each call resets them (0 by default). The calls
// are sorted so the expected lists do not depend on view order.
QStringList Filtered(TTarnTable& t, const QString& filter, int options = 0) {
  t.SetFilterOptions(options);
  t.SetFilter(filter);
  t.SetFiltered(true);
  QStringList calls = Column(t, "Call");
  calls.sort();
  return calls;
}

// The cases show several rules. LIKE ignores case ('ua%' matches the UA calls), but = does not
// unless foCaseInsensitive is set. A date compares against the short date form, and one that does
// not parse matches nothing. An origin prefix and double-quoted names are accepted, and an empty
// filter keeps every row.
TEST(Filter, SelectsRecords) {
  auto t = MakeTable(kRows);
  const struct {
    const char* filter;
    int options;
    QStringList calls;
  } cases[] = {
      {"Call LIKE 'UA*'", 0, {"UA1A", "UA3ABC", "UAB", "ua9zz"}},
      {"Call LIKE 'UA?'", 0, {"UAB"}},
      {"Call LIKE 'ua%'", 0, {"UA1A", "UA3ABC", "UAB", "ua9zz"}},
      {"Call LIKE '*?'", 0, {"K1XYZ", "UA1A", "UA3ABC", "UAB", "ua9zz"}},
      {"Call LIKE '_A1_'", 0, {"UA1A"}},
      {"Call LIKE '*Z'", 0, {"K1XYZ", "ua9zz"}},
      {"Mode = 'CW' AND LoTWS = TRUE", 0, {"UA1A", "UA3ABC"}},
      {"LoTWS = FALSE", 0, {"K1XYZ", "UAB", "ua9zz"}},
      {"Num = NULL", 0, {"UAB"}},
      {"Num <> NULL", 0, {"K1XYZ", "UA1A", "UA3ABC", "ua9zz"}},
      {"Freq > 7", 0, {"K1XYZ", "UA3ABC", "ua9zz"}},
      {"Freq >= 3.5 AND Freq <= 7.074", 0, {"K1XYZ", "UA1A"}},
      {"Freq < -1", 0, {}},
      {"Call = 'ua9zz'", 0, {"ua9zz"}},
      {"Call = 'UA9ZZ'", 0, {}},
      {"Call = 'UA9ZZ'", foCaseInsensitive, {"ua9zz"}},
      {"DateQSO = '25-03-2009'", 0, {"UA1A", "UA3ABC"}},
      {"DateQSO = '2009/03/25'", 0, {}},  // not the short date format: the empty date
      {"DateQSO LIKE '2009/03/*'", 0, {"K1XYZ", "UA1A", "UA3ABC"}},
      {"TimeQSO > '11:00'", 0, {"UA1A", "ua9zz"}},
      {"LoTWS LIKE 'Yes'", 0, {"UA1A", "UA3ABC"}},
      {"Log.Mode = \"SSB\"", 0, {"ua9zz"}},
      {"\"Mode\" = 'FT8'", 0, {"K1XYZ"}},
      {"Mode = 'CW' GROUP BY Mode", 0, {"UA1A", "UA3ABC", "UAB"}},
      {"Mode = Mode", 0, {"K1XYZ", "UA1A", "UA3ABC", "UAB", "ua9zz"}},
      {"", 0, {"K1XYZ", "UA1A", "UA3ABC", "UAB", "ua9zz"}},
  };
  // All cases share one table; each Filtered call replaces the previous filter and options.
  for (const auto& c : cases) EXPECT_EQ(Filtered(*t, c.filter, c.options), c.calls) << c.filter;
}

TEST(Filter, FilterRecordEventAndFilteredSwitch) {
  auto t = MakeTable(kRows);
  // The event applies on top of the text filter: of the three CW rows, only UA3ABC (Freq 14.025)
  // is above 10.
  t->OnFilterRecord = [](TTarnDataset& ds, bool& accept) { accept = ds.FieldByName("Freq")->AsFloat() > 10; };
  EXPECT_EQ(Filtered(*t, "Mode = 'CW'"), QStringList({"UA3ABC"}));
  // With filtering off, all five rows show again, and neither the filter text nor the event
  // applies.
  t->SetFiltered(false);
  EXPECT_EQ(t->RecordCount(), 5);
}

// OR, NOT and parentheses are all rejected with the comparison error, so only plain comparisons
// joined by AND are accepted.
TEST(Filter, ErrorsDropTheOldFilter) {
  auto t = MakeTable(kRows);
  const struct {
    const char* filter;
    const char* message;
  } cases[] = {
      {"Mode = 'CW' OR Mode = 'SSB'", "Error in comparison expression"},
      {"NOT Mode = 'CW'", "Error in comparison expression"},
      {"(Mode = 'CW')", "Error in comparison expression"},
      {"Mode = 'CW", "Unmatched quote"},
      {"(Mode = 'CW'", "Unmatched parentheses"},
      {"Freq > 1.2.3", "Token 1.2.3 is invalid number"},
      {"Freq > 12abc", "Token 12abc is invalid number"},
      {"Mode = #", "Invalid symbol in parameter/identificator/reserved word"},
      {"Mode = $x", "Parameter $x is not valid identifier"},
      {"Mode = SUM", "Unsupported function SUM in query"},
      {"Mode = SUM(Freq + 1)", "Symbol + is not supported in aggregate function argument"},
      {"Nope = 'x'", "Field Nope is not found"},
      {"Mode = Freq", "Types of compared fields are not equal"},
      {"Mode =", "Error in comparison expression"},
      {"Mode 'CW'", "Error in comparison expression"},
  };
  for (const auto& c : cases) {
    // A working filter is set first, so the checks below show that a rejected filter clears the
    // old one instead of keeping it.
    Filtered(*t, "Mode = 'SSB'");
    try {
      t->SetFilter(c.filter);
      ADD_FAILURE() << "accepted: " << c.filter;
    } catch (const ETarnError& e) {
      EXPECT_EQ(e.Message(), c.message) << c.filter;
    }
    // After the error the filter text is empty and the view holds all five rows again.
    EXPECT_EQ(t->Filter(), "") << c.filter;
    EXPECT_EQ(t->RecordCount(), 5) << c.filter;
  }
}

TEST(Filter, QuotingHelperKeepsValuesValues) {
  auto t = MakeTable(kRows);
  // The call holds both quote kinds and text that looks like an extra condition; the quoted value
  // must match this one row and nothing else.
  AppendRow(*t, "O\"BRIEN' OR 1=1");
  const QString filter = "Call = " + QuoteFilterValue("O\"BRIEN' OR 1=1");
  EXPECT_EQ(Filtered(*t, filter), QStringList({"O\"BRIEN' OR 1=1"}));
}

TEST(Mask, WildcardsAndLimits) {
  const struct {
    const char* mask;
    const char* text;
    bool match;
  } cases[] = {
      {"UA*", "ua3abc", true}, {"UA?", "UA1", true},      {"UA?", "UA12", false}, {"*?", "", true},
      {"%", "", true},         {"_", "", false},          {"a*b*c", "aXbYc", true}, {"a*b*c", "aXcYb", false},
      {"*1*", "K1A", true},    {"**", "anything", true},  {"A?C", "abc", true},   {"", "", true},
      {"", "x", false},        {"*X", "XXXXXXXX", true},
  };
  // '?' and '_' need exactly one character, '*' and '%' take any number including none, and
  // matching ignores case ('A?C' matches 'abc').
  for (const auto& c : cases) EXPECT_EQ(TTarnMask(c.mask).Matches(c.text), c.match) << c.mask << " / " << c.text;
  // 31 repetitions of '*a' are refused with the position 61 in the message; 30 repetitions are
  // accepted below.
  const QString tooMany = QString("*a").repeated(31);
  try {
    TTarnMask m(tooMany);
    FAIL();
  } catch (const ETarnError& e) {
    EXPECT_EQ(e.Message(), QString("'%1' is an invalid mask at (61)").arg(tooMany));
  }
  EXPECT_NO_THROW(TTarnMask(QString("*a").repeated(30)));
}

TEST(Tokenizer, Tokens) {
  // The keyword comes back upper-cased, a doubled quote inside a string becomes one quote, and
  // '-1.5' gives a '-' token and then '1.5', which makes eight tokens.
  const auto tokens = TTarnParser::Tokenize("  Call like 'it''s' and f>=-1.5 ");
  ASSERT_EQ(tokens.size(), 8u);
  EXPECT_EQ(tokens[1].text, "LIKE");
  EXPECT_EQ(tokens[2].kind, TTarnTokenKind::String);
  EXPECT_EQ(tokens[2].text, "it's");
  EXPECT_EQ(tokens[5].text, ">=");
  EXPECT_EQ(tokens[7].text, "1.5");
}

}  // namespace
