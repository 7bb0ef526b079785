// The country fields of a logged contact: from the call, by hand, by recalculation and by rule.
#include "callsign/CountryFields.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<const TCountryList> Mini() {
  return TCountryList::FromBytes(ReadWholeFile(TestSourcePath("callsign/fixtures/mini.dat")));
}

TContactCountry Contact(const QString& call) {
  TContactCountry c;
  c.Call = call;
  return c;
}

TEST(CountryFields, FromTheCallUnlessSetByHand) {
  const auto list = Mini();
  TContactCountry c = Contact("UA0ABC");
  FillCountryFromCall(*list, &c);
  EXPECT_EQ(c.Country, "UA9");
  EXPECT_EQ(c.WAZ, 19);
  EXPECT_EQ(c.ITU, 35);
  EXPECT_EQ(c.FlagNumer, 15);
  EXPECT_EQ(c.Prefix, "UA0");
  EXPECT_EQ(c.State, "");

  c = Contact("UA3ABC");
  FillCountryFromCall(*list, &c);
  EXPECT_EQ(c.State, "AB");  // from "European Russia/AB"
  c.State = "MO";
  FillCountryFromCall(*list, &c);
  EXPECT_EQ(c.State, "MO") << "a State already set stays";

  c = Contact("XYZ1");
  c.WAZ = 3;
  FillCountryFromCall(*list, &c);
  EXPECT_EQ(c.Country, "");
  EXPECT_EQ(c.WAZ, 0);

  // Spec: the hand-set fields stay, only the flag follows the country.
  c = Contact("K1ABC");
  c.Spec = true;
  c.Country = "KH6";
  c.WAZ = 99;
  c.ITU = 98;
  c.Prefix = "KH6";
  FillCountryFromCall(*list, &c);
  EXPECT_EQ(c.Country, "KH6");
  EXPECT_EQ(c.WAZ, 99);
  EXPECT_EQ(c.ITU, 98);
  EXPECT_EQ(c.Prefix, "KH6");
  EXPECT_EQ(c.FlagNumer, 12);
}

TEST(CountryFields, RecalculationKeepsAKnownManualCountry) {
  const auto list = Mini();
  TContactCountry c = Contact("K1ABC/P");
  c.Spec = true;
  c.Country = "kh6";
  c.WAZ = 31;
  RecalcCountry(*list, &c);
  EXPECT_TRUE(c.Spec);
  EXPECT_EQ(c.Country, "KH6");
  EXPECT_EQ(c.WAZ, 31);
  EXPECT_EQ(c.Prefix, "K1");

  c.Country = "ZZ";  // no longer in the list
  RecalcCountry(*list, &c);
  EXPECT_FALSE(c.Spec);
  EXPECT_EQ(c.Country, "K");
  EXPECT_EQ(c.WAZ, 4);
  EXPECT_EQ(c.ITU, 7);
}

TEST(CountryFields, ManualChange) {
  const auto list = Mini();
  TContactCountry c = Contact("K1ABC");
  ApplyManualCountry(*list, {true, "VP9", 11, 12, "VP9"}, &c);
  EXPECT_TRUE(c.Spec);
  EXPECT_EQ(c.Country, "VP9");
  EXPECT_EQ(c.ITU, 12);
  EXPECT_EQ(c.Prefix, "VP9");
  EXPECT_EQ(c.FlagNumer, 13);

  ApplyManualCountry(*list, {false, "VP9", 11, 12, "VP9"}, &c);
  EXPECT_FALSE(c.Spec);
  EXPECT_EQ(c.Country, "K");
  EXPECT_EQ(c.Prefix, "K1");
  EXPECT_EQ(c.FlagNumer, 10);
}

TEST(CountryFields, NonStandardRulesApplyWithinTheirPeriod) {
  const auto list = Mini();
  const std::vector<TNotStandardRule> rules = {
      {"UA3", "UA0", 100, 200},
      {"UA3", "KH6", 0, 1000},  // would also apply, but the first rule wins
  };
  const struct {
    double date;
    const char* country;
    bool spec;
  } cases[] = {
      {100, "UA9", true},    // first day
      {200.75, "UA9", true}, // any time of the last day
      {99.5, "KH6", true},   // outside the first rule: the second one
      {1001, "", false},     // no rule applies
  };
  for (const auto& k : cases) {
    TContactCountry c = Contact("UA3ABC");
    c.DateQSO = k.date;
    EXPECT_EQ(ApplyNotStandardRules(*list, rules, &c), k.spec) << k.date;
    EXPECT_EQ(c.Country, k.country) << k.date;
    EXPECT_EQ(c.Spec, k.spec) << k.date;
    EXPECT_EQ(c.Call, "UA3ABC");
  }
  TContactCountry c = Contact("UA3ABC");
  c.DateQSO = 150;
  ApplyNotStandardRules(*list, rules, &c);
  EXPECT_EQ(c.WAZ, 19);  // UA0ABC's zones
  EXPECT_EQ(c.ITU, 35);
}

}  // namespace
