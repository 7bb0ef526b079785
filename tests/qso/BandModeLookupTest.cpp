#include "qso/BandModeData.h"

#include <gtest/gtest.h>

namespace {
// A small plan with the awkward spots: a band whose number lies outside its segments (30M
// numbered 10), adjacent segments, and a low band for the nearest-band rule.
void LoadSmallPlan(TBandModeDataModule& d) {
  d.SetBands({
      {14, "20M", 14.07, 14.35, "SSB", 2},
      {14, "20M", 14.0, 14.07, "CW", 1},
      {10, "30M", 10.1, 10.15, "CW", 3},
      {0.136, "2190M", 0.1357, 0.1378, "CW", 4},
      {7, "40M", 7.0, 7.2, "CW", 5},
  });
  d.SetModes({{"USB", "PHONE", "SSB"}, {"SSB", "phone", "ssb"}, {"CW", "CW", "CW"}, {"FT4", "digi", "mfsk"}});
  d.SetReports({{"CW", "599"}, {"PSK", "599"}, {"SSB", "59"}, {"FT8", "-10"}});
}

TEST(BandLookup, FrequencyToBand) {
  TBandModeDataModule d;
  LoadSmallPlan(d);
  struct {
    double mhz;
    double number;
    const char* band;
    const char* mode;
    const char* nearest;
  } cases[] = {
      {14.0, 14, "20M", "CW", "20M"},
      {14.069999, 14, "20M", "CW", "20M"},
      {14.07, 14, "20M", "SSB", "20M"},  // a segment's High belongs to the next segment
      {14.35, 0, "", "???", "20M"},      // the band's High: outside, nearest is 20M
      {10, 10, "30M", "CW", "30M"},      // the band's number maps back though no segment holds it
      {10.05, 0, "", "???", "30M"},
      {13.9, 0, "", "???", "20M"},
      {0.2, 0, "", "???", "2190M"},
      {0.05, 0, "", "???", ""},  // no band number is nearer than the frequency is to zero
      {0, 0, "", "???", ""},
      {1e9, 0, "", "???", "20M"},  // far above every band: the highest is nearest
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mhz);
    EXPECT_EQ(d.BandNumberOfFreq(c.mhz), c.number);
    EXPECT_EQ(d.BandOfFreq(c.mhz), QString::fromLatin1(c.band));
    EXPECT_EQ(d.PlanModeOfFreq(c.mhz), QString::fromLatin1(c.mode));
    EXPECT_EQ(d.NearestBandOfFreq(c.mhz), QString::fromLatin1(c.nearest));
  }
}

TEST(BandLookup, BandsNumbersEdgesAndKeys) {
  TBandModeDataModule d;
  LoadSmallPlan(d);
  EXPECT_EQ(d.BandOfNumber(14), "20M");
  EXPECT_EQ(d.BandOfNumber(14.07), "");
  EXPECT_EQ(d.NumberOfBand("20m"), 14);  // upper-cased
  EXPECT_EQ(d.NumberOfBand("20 M"), 0);
  EXPECT_EQ(d.BandEdges("20M").low, 14.0);
  EXPECT_EQ(d.BandEdges("20M").high, 14.35);
  EXPECT_EQ(d.BandEdges("6M").low, 0);
  EXPECT_EQ(d.BandEdges("6M").high, 0);
  EXPECT_EQ(d.SegmentLow("20M", "SSB"), 14.07);
  EXPECT_EQ(d.SegmentLow("20M", "FM"), 0);
  EXPECT_TRUE(d.IsBand("30M"));
  EXPECT_FALSE(d.IsBand("30m"));
  EXPECT_EQ(d.BandNames(), QStringList({"2190M", "40M", "30M", "20M"}));  // plan order: by number, then Low

  EXPECT_FALSE(d.UseADIFFormat());
  EXPECT_EQ(d.StatBandKey("20M"), "14");
  EXPECT_EQ(d.StatBandKey("2190M"), "0.136");
  EXPECT_EQ(d.StatBandName("14"), "20M");
  EXPECT_EQ(d.StatBandName("0.136"), "2190M");
  d.SetUseADIFFormat(true);
  EXPECT_EQ(d.StatBandKey("20M"), "20M");
  EXPECT_EQ(d.StatBandName("14"), "14");

  EXPECT_EQ(FreqToKhzText(14.0255), "14025.5");
  EXPECT_EQ(FreqToKhzText(1296.2), "1296200.0");
  EXPECT_EQ(FreqToText(14.025512), "14.0255");
  EXPECT_EQ(FreqToText(1296), "1296");
}

TEST(ModeLookup, ClassesAdifNamesAndReports) {
  TBandModeDataModule d;
  LoadSmallPlan(d);
  EXPECT_EQ(d.ModeClass("SSB"), "PHONE");  // upper-cased
  EXPECT_EQ(d.ModeClass("OLIVIA"), "OLIVIA");
  EXPECT_EQ(d.ModeClass("ssb"), "ssb");  // names compare case-sensitively
  EXPECT_EQ(d.ModeOfClass("PHONE"), "USB");  // the first row of the class
  EXPECT_EQ(d.ModeOfClass("digi"), "FT4");
  EXPECT_EQ(d.ModeOfClass("IMAGE"), "IMAGE");
  EXPECT_EQ(d.AdifModeOf("FT4"), "MFSK");
  EXPECT_EQ(d.AdifModeOf("SSB"), "SSB");
  EXPECT_EQ(d.AdifModeOf("XYZ"), "XYZ");
  EXPECT_TRUE(d.IsMode("CW"));
  EXPECT_FALSE(d.IsMode("cw"));

  const struct {
    const char* mode;
    const char* report;
  } reports[] = {  // the first row that contains the mode or is contained in it: "PSK" for "S"
      {"PSK31", "599"}, {"S", "599"}, {"SB", "59"}, {"CW", "599"}, {"FT8", "-10"}, {"???", ""}, {"", ""}, {"OLIVIA", ""}};
  for (const auto& r : reports) EXPECT_EQ(d.DefaultReport(r.mode), QString::fromLatin1(r.report)) << r.mode;
  d.SetReports({{"", "11"}, {"CW", "599"}});
  EXPECT_EQ(d.DefaultReport("RTTY"), "");  // a row without a name matches nothing
}

TEST(CallsCache, LookupByCall) {
  TBandModeDataModule d;
  d.SetCalls({{"W1AW", "Hiram", "Newington", ""}, {"DL1ABC", "Hans", "Berlin", "DARC"}, {"G3XYZ", "", "", ""}});
  const TCallInfo hans = d.LookupCall("DL1ABC");
  EXPECT_EQ(hans.name, "Hans");
  EXPECT_EQ(hans.qth, "Berlin");
  EXPECT_EQ(hans.via, "DARC");
  EXPECT_EQ(d.LookupCall("W1AW").name, "Hiram");
  EXPECT_EQ(d.LookupCall("dl1abc").name, "");
  EXPECT_EQ(d.LookupCall("A").name, "");
  EXPECT_EQ(d.LookupCall("ZZ9ZZ").name, "");
}

TEST(BandRules, BeforePostFields) {
  TBandModeDataModule d;
  LoadSmallPlan(d);
  struct {
    const char* band;
    double freq;
    const char* outBand;
    double outFreq, outType;
    const char* warning;
  } cases[] = {
      {"20M", 0, "20M", 14, 14, ""},      // a band without frequency gets the band's number
      {"20M", 0.0005, "20M", 14, 14, ""},
      {"20M", 14.2, "20M", 14.2, 14, ""},
      {"20M", 7.05, "20M", 7.05, 14, "7.05 not equal 20M!"},  // posted as it is, with a warning
      {"20m", 0, "20m", 14, 14, ""},
      {"6M", 0, "6M", 0, 0, ""},  // a band missing from the plan
      {"6M", 50.1, "6M", 50.1, 0, ""},
      {"", 14.2, "20M", 14.2, 14, ""},
      {"", 10, "30M", 10, 10, ""},
      {"", 3.3, "", 3.3, 0, ""},
      {"", 0, "", 0, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.band << " " << c.freq);
    const TBandFields f = d.BeforePostBandFields(QString::fromLatin1(c.band), c.freq);
    EXPECT_EQ(f.band, QString::fromLatin1(c.outBand));
    EXPECT_EQ(f.freq, c.outFreq);
    EXPECT_EQ(f.bandType, c.outType);
    EXPECT_EQ(f.warning, QString::fromLatin1(c.warning));
  }
  double type = 0;
  QString band;
  d.RecalcBandFields(14.2, &type, &band);
  EXPECT_EQ(type, 14);
  EXPECT_EQ(band, "20M");
  type = 7;
  band = "40M";
  d.RecalcBandFields(14.2, &type, &band);  // filled values stay
  EXPECT_EQ(type, 7);
  EXPECT_EQ(band, "40M");
}
}  // namespace
