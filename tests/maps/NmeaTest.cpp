#include "maps/GpsHome.h"
#include "maps/NmeaDecoder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {
// A sentence with its checksum: "$" + body + "*" + two upper-case hex digits.
QByteArray Sentence(const QByteArray& body) {
  quint8 sum = 0;
  for (char c : body) sum ^= quint8(c);
  return "$" + body + "*" + QByteArray::number(sum, 16).rightJustified(2, '0').toUpper();
}

TEST(Nmea, SentencesDecodeAsTheTableSays) {
  const QByteArray rmc = Sentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230324,003.1,W");
  // Its checksum is 6E; written 6e it fails.
  const QByteArray upper = Sentence("GPRMC,081836,A,3751.65,S,14507.36,E,000.0,360.0,180924,011.3,E");
  ASSERT_TRUE(upper.endsWith("*6E"));
  const QByteArray lower = upper.left(upper.size() - 1) + "e";
  struct {
    const char* what;
    QByteArray sentence;
    bool fix;
    double lat, lon;
    const char* utc;
    bool variationSent;
    double variation;
    const char* error;
  } cases[] = {
      {"valid RMC", rmc, true, 48.1173, 11.516667, "2024-03-23 12:35:19", true, -3.1, ""},
      {"upper-case checksum digits", upper, true, -(37 + 51.65 / 60), 145 + 7.36 / 60, "2024-09-18 08:18:36", true,
       11.3, ""},
      {"lower-case checksum digits", lower, false, 0, 0, "", false, 0, "Checksum failed"},
      {"status V", Sentence("GPRMC,123520,V,4807.038,N,01131.000,E,,,230324,,"), false, 0, 0, "", false, 0, ""},
      {"5546.1234 N, west", Sentence("GPRMC,000001.50,A,5546.1234,N,03736.5000,W,0.5,12.0,010125,,"), true,
       55 + 46.1234 / 60, -(37 + 36.5 / 60), "2025-01-01 00:00:01", false, 0, ""},
      {"GN talker, south", Sentence("GNRMC,235959,A,3351.000,S,15112.600,E,,,311224,1.5,E"), true, -33.85, 151.21,
       "2024-12-31 23:59:59", true, 1.5, ""},
      {"missing fields", Sentence("GPRMC,123519,A,4807.038,N"), true, 0, 0, "", false, 0, "GPRMC is invalid"},
      {"minutes of 60", Sentence("GPRMC,123519,A,4860.000,N,01131.000,E,1,1,230324,,"), true, 0, 0, "", false, 0,
       "GPRMC is invalid"},
      {"bad date", Sentence("GPRMC,123519,A,4807.038,N,01131.000,E,1,1,320324,,"), true, 0, 0, "", false, 0,
       "GPRMC is invalid"},
      {"no checksum", "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230324,003.1,W", false, 0, 0, "", false, 0,
       "Checksum failed"},
      {"garbage", "x7#\x01\xff", false, 0, 0, "", false, 0, "Checksum failed"},
      {"GGA without quality", Sentence("GPGGA,123519,4807.038,N"), false, 0, 0, "", false, 0, "GPGGA is invalid"},
      {"GSA with a bad PDOP", Sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,x,1.3,2.1"), true, 0, 0, "", false, 0,
       "GPGSA is invalid"},
      {"other sentence", Sentence("GPGSV,3,1,11,03,03,111,00"), false, 0, 0, "", false, 0, ""},
  };
  for (const auto& c : cases) {
    TGpsData data;
    const TGpsEvent e = ProcessNmeaSentence(c.sentence, data);
    EXPECT_TRUE(e.processed) << c.what;
    EXPECT_EQ(data.fixValid, c.fix) << c.what;
    EXPECT_EQ(e.error, *c.error != 0) << c.what;
    EXPECT_EQ(e.error ? data.lastError : QString(), QString::fromLatin1(c.error)) << c.what;
    EXPECT_EQ(e.validFix, c.fix && !e.error && c.sentence.contains("RMC")) << c.what;
    if (e.validFix) {
      EXPECT_NEAR(data.latitude, c.lat, 1e-6) << c.what;
      EXPECT_NEAR(data.longitude, c.lon, 1e-6) << c.what;
      EXPECT_EQ(data.utc.toString("yyyy-MM-dd hh:mm:ss"), QString::fromLatin1(c.utc)) << c.what;
      EXPECT_EQ(data.variationSent, c.variationSent) << c.what;
      EXPECT_DOUBLE_EQ(data.variation, c.variation) << c.what;
    }
  }
}

TEST(Nmea, GgaAndGsaFillTheirFields) {
  TGpsData data;
  ProcessNmeaSentence(Sentence("GPGGA,123519,4807.038,N,01131.000,E,2,08,0.9,545.4,M,46.9,M,3.0,0120"), data);
  EXPECT_TRUE(data.fixValid);
  EXPECT_EQ(data.quality, 2);
  EXPECT_EQ(FixQualityText(data.quality), "DGPS");
  EXPECT_EQ(data.satellitesInUse, 8);
  EXPECT_DOUBLE_EQ(data.altitude, 545.4);
  EXPECT_EQ(data.altitudeUnit, QChar('M'));
  EXPECT_TRUE(data.geoidSent);
  EXPECT_DOUBLE_EQ(data.geoidSeparation, 46.9);
  EXPECT_TRUE(data.dgpsSent);
  EXPECT_EQ(data.dgpsStation, "0120");
  ProcessNmeaSentence(Sentence("GPGGA,123519,4807.038,N,01131.000,E,1,05,0.9,12.0,M,,,,"), data);
  EXPECT_FALSE(data.geoidSent);
  EXPECT_FALSE(data.dgpsSent);

  ProcessNmeaSentence(Sentence("GNGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1"), data);
  EXPECT_EQ(data.fixMode, "Automatic");
  EXPECT_EQ(FixTypeText(data.fixType), "3D Fix");
  EXPECT_EQ(data.satellitesUsed, (std::set<int>{4, 5, 9, 12, 24}));
  EXPECT_DOUBLE_EQ(data.pdop, 2.5);
  EXPECT_DOUBLE_EQ(data.vdop, 2.1);
  ProcessNmeaSentence(Sentence("GPGSA,V,1,,,,,,,,,,,,,,,"), data);
  EXPECT_FALSE(data.fixValid);
  EXPECT_EQ(data.fixMode, "Manual");
  EXPECT_DOUBLE_EQ(data.pdop, 99.0);
}

TEST(Nmea, LosingTheFixIsReportedOnce) {
  TGpsData data;
  const QByteArray valid = Sentence("GPRMC,123519,A,4807.038,N,01131.000,E,0,0,230324,,");
  const QByteArray invalid = Sentence("GPRMC,123520,V,,,,,,,230324,,");
  EXPECT_FALSE(ProcessNmeaSentence(invalid, data).fixLost);
  EXPECT_FALSE(ProcessNmeaSentence(valid, data).fixLost);
  EXPECT_TRUE(ProcessNmeaSentence(invalid, data).fixLost);
  EXPECT_FALSE(ProcessNmeaSentence(invalid, data).fixLost);
  EXPECT_FALSE(ProcessNmeaSentence("$GPRMC,bad*00", data).fixLost);  // a bad checksum changes nothing
}

TEST(Nmea, LineReaderFramesSentencesAndCapsTheBuffer) {
  QList<QByteArray> got;
  TNmeaLineReader reader;
  reader.OnSentence = [&](QByteArrayView s) { got << s.toByteArray(); };
  reader.Feed("noise$GPA");
  reader.Feed("B,1*00\r\n\r\n$GP$GPC,2\n*11\r");
  ASSERT_EQ(got.size(), 2);
  EXPECT_EQ(got[0], "$GPAB,1*00");
  EXPECT_EQ(got[1], "$GPC,2*11");  // "$" restarts, line feed is dropped
  reader.Feed("$" + QByteArray(TNmeaLineReader::kMaxLine + 10, 'x') + "\r");
  reader.Feed("yy\r$GPD*00\r");
  ASSERT_EQ(got.size(), 4);
  EXPECT_EQ(got[2], "yy");  // after an overlong line the next line is taken again
  EXPECT_EQ(got[3], "$GPD*00");
}

TEST(GpsHome, AFixMovesHomeOnlyBeyondTwoHundredthsOfADegree) {
  EXPECT_FALSE(HomeFromFix(52.51, 13.40, 52.50, 13.40));
  EXPECT_FALSE(HomeFromFix(52.50, 13.39, 52.50, 13.40));
  const auto moved = HomeFromFix(52.53, 13.40, 52.50, 13.40);
  ASSERT_TRUE(moved);
  EXPECT_DOUBLE_EQ(moved->latitude, 52.53);
  EXPECT_EQ(moved->locator, "JO62QM");
  EXPECT_TRUE(HomeFromFix(52.50, 13.43, 52.50, 13.40));
}

TEST(GpsCli, ParsePrintsALinePerSentence) {
  const QByteArray input = Sentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230324,003.1,W") + "\r\n" +
                           "$GPRMC,123519,A*ff\r\n" + Sentence("GPRMC,123520,V,,,,,,,230324,,") + "\r\n";
  const TCliResult r = RunCli({"gps", "parse"}, input);
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.out,
            "1\t48.117300\t11.516667\t2024-03-23 12:35:19\t-3.100000\t\n"
            "1\t48.117300\t11.516667\t2024-03-23 12:35:19\t-3.100000\tChecksum failed\n"
            "0\t48.117300\t11.516667\t2024-03-23 12:35:19\t-3.100000\t\n");
  const TCliResult empty = RunCli({"gps", "parse"}, QByteArray());
  EXPECT_EQ(empty.out, "");
}
}  // namespace
