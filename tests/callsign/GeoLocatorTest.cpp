/*
 * Checks the position helpers on fixed cases: Maidenhead locators in both directions,
 * degree-minute-second text, and great-circle heading and distance. It also checks the display
 * texts for headings, coordinates and UTC offsets, and the call sign shape test. Positions are
 * given in degrees, latitude then longitude. The exception is Azimuth and GreatCircleDistance,
 * which take the target's longitude and latitude, then the home longitude and latitude.
 */
#include "callsign/CallSignShape.h"
#include "callsign/GreatCircle.h"
#include "callsign/Locator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// One arc second in degrees, so expected positions can be written as degrees, minutes and seconds.
constexpr double kSec = 1.0 / 3600;

struct TLocatorCase {
  const char* locator;
  double latitude;
  double longitude;
};

TEST(GeoLocator, CentresOfSubSquares) {
  // JJ00AB is one sub-square north of JJ00AA: its 3'46" is 2'30" more than AA's 1'16". II99XX is
  // the sub-square just south-west of 0,0.
  const TLocatorCase cases[] = {
      {"JJ00AA", 76 * kSec, 151 * kSec},                                 // just north-east of 0,0
      {"AA00AA", -(90 - 76 * kSec), -(180 - 151 * kSec)},                // south-west corner of the grid
      {"RR99XX", 89 + 58.0 / 60 + 46 * kSec, 179 + 57.0 / 60 + 31 * kSec},  // north-east corner
      {"GF15", -(34 + 28.0 / 60 + 44 * kSec), -(56 + 57.0 / 60 + 29 * kSec)},  // south and west
      {"JO62QM", 52 + 31.0 / 60 + 16 * kSec, 13 + 22.0 / 60 + 31 * kSec},
      {"JJ00AB", 3.0 / 60 + 46 * kSec, 151 * kSec},  // odd sub-square letter: corner 2'30" N
      {"II99XX", -(1.0 / 60 + 14 * kSec), -(2.0 / 60 + 29 * kSec)},  // corner 2'30" S, 5' W of 0,0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locator);
    const auto p = LocatorToPosition(QString::fromLatin1(c.locator));
    // ASSERT ends the case before an empty optional is dereferenced below.
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->latitude, c.latitude, 1e-9);
    EXPECT_NEAR(p->longitude, c.longitude, 1e-9);
  }
}

TEST(GeoLocator, FourCharactersAreTheMiddleSubSquare) {
  // A four-character square must give exactly the same point as the same square with "MM" added.
  // The comparison uses EXPECT_EQ, not a tolerance.
  for (const char* square : {"JO62", "AA00", "RR99", "FN20", "QF56", "GG00"}) {
    const QString four = QString::fromLatin1(square);
    const auto a = LocatorToPosition(four);
    const auto b = LocatorToPosition(four + QStringLiteral("MM"));
    ASSERT_TRUE(a && b) << square;
    EXPECT_EQ(a->latitude, b->latitude) << square;
    EXPECT_EQ(a->longitude, b->longitude) << square;
  }
}

TEST(GeoLocator, TextsThatAreNotLocators) {
  // The rejected texts cover wrong lengths, field letters past R, sub-square letters past X,
  // swapped digits and letters, lower or mixed case, and spaces. Both IsLocator and
  // LocatorToPosition reject them all.
  for (const char* text : {"", "JJ", "JJ0", "JJ00A", "JJ00AAA", "SA00AA", "AS00AA", "JJA0AA", "JJ0AAA", "JJ00YA",
                           "JJ00AY", "jj00aa", "Jj00AA", "JJ00aA", " JJ00A", "JJ00 A"}) {
    EXPECT_FALSE(IsLocator(QString::fromLatin1(text))) << text;
    EXPECT_FALSE(LocatorToPosition(QString::fromLatin1(text)).has_value()) << text;
  }
  // Both the four- and six-character forms are accepted, including those at the grid's corners.
  for (const char* text : {"AA00", "RR99", "AA00AA", "RR99XX", "JJ00AA"}) EXPECT_TRUE(IsLocator(QString::fromLatin1(text)));
}

TEST(GeoLocator, TypedLocatorsTakeTheStandardForm) {
  const struct {
    const char* typed;
    const char* stored;
  } cases[] = {
      {"ko85ts", "KO85TS"}, {"KO85ts", "KO85TS"}, {" ko85 ", "KO85"}, {"KO85TS", "KO85TS"},
      // No locator in any letter case: left as typed, for the caller's own check.
      {"ko85t", "ko85t"},   {"zz00aa", "zz00aa"}, {"", ""},
  };
  // Typed text is trimmed and upper-cased only when the result is a locator. "zz00aa" stays as
  // typed because ZZ is past R even in upper case.
  for (const auto& c : cases) EXPECT_EQ(NormalizeLocator(QString::fromLatin1(c.typed)), QLatin1String(c.stored)) << c.typed;
}

// Samples every sixth field-letter pair step and every field letter, digits 0, 3, 6 and 9 with the
// second digit mirrored (9 - d), every first sub-square letter and every fifth second one. That
// gives 6 × 18 × 4 × 24 × 5 = 51840 locators.
TEST(GeoLocator, EverySubSquareCentreMapsBackToItsLocator) {
  int checked = 0;
  for (char f1 = 'A'; f1 <= 'R'; f1 += 3) {
    for (char f2 = 'A'; f2 <= 'R'; f2 += 1) {
      for (char d = '0'; d <= '9'; d += 3) {
        for (char s1 = 'A'; s1 <= 'X'; ++s1) {
          for (char s2 = 'A'; s2 <= 'X'; s2 += 5) {
            const QString loc = QString(QChar(f1)) + QChar(f2) + QChar(d) + QChar('9' - (d - '0')) + QChar(s1) + QChar(s2);
            const auto p = LocatorToPosition(loc);
            ASSERT_TRUE(p.has_value()) << qPrintable(loc);
            // The centre maps back exactly, so PositionToLocator undoes LocatorToPosition on every
            // sampled square.
            ASSERT_EQ(PositionToLocator(p->latitude, p->longitude), loc);
            ++checked;
          }
        }
      }
    }
  }
  EXPECT_GT(checked, 10000);
}

TEST(GeoLocator, PositionsToLocators) {
  struct {
    double lat, lon;
    const char* locator;
  } cases[] = {
      {52.52, 13.40, "JO62QM"},     {0, 0, "JJ00AA"},        {-0.0001, -0.0001, "II99XX"},
      {-90, -180, "AA00AA"},        {40.7, -74.0, "FN30AQ"}, {-33.9, 18.4, "JF96EC"},
      {89.99, 179.99, "RR99XX"},
      // the grid ends below 90 N and 180 E: those give no locator
      {90, 0, "Wrong coordinate!"}, {0, 180, "Wrong coordinate!"},
      // outside the coordinate limits
      {90.5, 0, "Wrong coordinate!"}, {0, -180.01, "Wrong coordinate!"}, {NAN, 0, "Wrong coordinate!"},
      {1e9, 0, "Wrong coordinate!"},
  };
  // The grid covers latitudes from -90 up to but not including 90, and longitudes from -180 up to
  // but not including 180. A position just below 0,0 falls in II99XX, while exactly 90 N, 180 E,
  // NaN or anything past the limits gives the error text.
  for (const auto& c : cases) EXPECT_EQ(PositionToLocator(c.lat, c.lon), QString::fromLatin1(c.locator)) << c.lat << "," << c.lon;
}

TEST(GeoDms, TextsToDegrees) {
  struct {
    const char *d, *m, *s;
    bool lon;
    std::optional<double> value;
  } cases[] = {
      {"12", "30", "0", false, 12.5},
      {"-12", "30", "36", false, -12.51},
      {"-0", "30", "0", true, -0.5},
      {"12", "-30", "0", false, 12.5},  // minutes and seconds are taken without sign
      {"90", "0", "0", false, 90.0},
      {"180", "0", "0", true, 180.0},
      {"59", "59", "59.5", false, 59 + 59.0 / 60 + 59.5 / 3600},
      {"90", "0", "0.1", false, std::nullopt},  // at the limit only zero minutes and seconds
      {"91", "0", "0", false, std::nullopt},
      {"120", "0", "0", false, std::nullopt},
      {"120", "0", "0", true, 120.0},
      {"12", "60", "0", false, std::nullopt},
      {"12", "0", "60", false, std::nullopt},
      {"x", "0", "0", false, std::nullopt},
      {"12", "", "0", false, std::nullopt},
      {"12", "1.5", "0", false, std::nullopt},
      {"12", "0", "abc", false, std::nullopt},
  };
  // The sign comes from the degree text, so "-0" still makes -0.5, and minutes and seconds are
  // taken without sign. For example, -12 30 36 gives -(12 + 0.5 + 0.01) = -12.51. Minutes must be
  // whole and seconds may be fractional; both must stay below 60. The limit is 90 for latitude and
  // 180 for longitude, and only zero minutes and seconds are allowed there.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.d) + " " + c.m + " " + c.s);
    const auto v = DmsFromText(QString::fromLatin1(c.d), QString::fromLatin1(c.m), QString::fromLatin1(c.s), c.lon);
    ASSERT_EQ(v.has_value(), c.value.has_value());
    if (v) {
      EXPECT_NEAR(*v, *c.value, 1e-12);
    }
  }
}

TEST(GeoDms, DegreesToTextsAndBack) {
  // The last TDms field marks a negative value, so 37 36 12.5 is printed with degrees "-37". The
  // text then reads back to the same value.
  const auto t = DmsToText(TDms{37, 36, 12.5, true}, true);
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->degrees, "-37");
  EXPECT_EQ(t->minutes, "36");
  EXPECT_EQ(t->seconds, "12.5");
  EXPECT_NEAR(*DmsFromText(t->degrees, t->minutes, t->seconds, true), -(37 + 36.0 / 60 + 12.5 / 3600), 1e-12);
  EXPECT_FALSE(DmsToText(TDms{90, 0, 1, false}, false).has_value());
  EXPECT_FALSE(DmsToText(TDms{10, 60, 0, false}, true).has_value());
  EXPECT_TRUE(DmsToText(TDms{90, 0, 1, false}, true).has_value());
}

TEST(GeoPath, HeadingsAndDistances) {
  struct {
    double homeLat, homeLon, lat, lon;
    double heading, km;
  } cases[] = {
      {55.75, 37.6, 40.7, -74.0, 310.29, 7504.37},  // the reference pair: 310 degrees, 7504 km
      {40.7, -74.0, 55.75, 37.6, 34.49, 7504.37},   // the other direction
      {0, 0, 0, 90, 90, 90 * 0.017453 * 57.295781 * 111.1},
      {0, 0, 0, -90, 270, 90 * 0.017453 * 57.295781 * 111.1},
      {20, 10, -90, 0, 180.0003, 0},  // south pole (constants make it a hair off 180)
      {-10, 10, 0, 20, 45.44, 0},
  };
  // The 90° cases spell out the distance's constants: degrees are converted with 0.017453 and
  // 57.295781 at 111.1 km per degree, giving about 9999 km. Cases with km 0 check only the
  // heading.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.homeLat << "," << c.homeLon << " -> " << c.lat << "," << c.lon);
    const double h = Azimuth(c.lon, c.lat, c.homeLon, c.homeLat);
    EXPECT_NEAR(h, c.heading, 0.01);
    if (c.km > 0) {
      EXPECT_NEAR(GreatCircleDistance(c.lon, c.lat, c.homeLon, c.homeLat), c.km, 0.01);
    }
  }
  EXPECT_EQ(HeadingDistanceText(Azimuth(-74.0, 40.7, 37.6, 55.75), GreatCircleDistance(-74.0, 40.7, 37.6, 55.75)),
            QStringLiteral("310°, 7504 km."));
  // Halves round to the even neighbour: 2.5 gives 2° and 3.5 gives 4 km.
  EXPECT_EQ(HeadingDistanceText(2.5, 3.5), QStringLiteral("2°, 4 km."));  // ties to even
  // Unsigned values with the hemisphere letters; a value that rounds to zero is north or east.
  EXPECT_EQ(CoordinatesText(55.75, 37.64), QStringLiteral("55.8° N  37.6° E"));
  EXPECT_EQ(CoordinatesText(-32.5, -62.1), QStringLiteral("32.5° S  62.1° W"));
  EXPECT_EQ(CoordinatesText(40.7, -74.0), QStringLiteral("40.7° N  74.0° W"));
  // -0.04 and -0.01 round to 0.0, which counts as north and east. The third argument set to true
  // puts a single space between the two parts.
  EXPECT_EQ(CoordinatesText(-0.04, -0.01, true), QStringLiteral("0.0° N 0.0° E"));
  // The fourth argument replaces the hemisphere letters in N, S, E, W order, so south prints Ю and
  // east prints В.
  EXPECT_EQ(CoordinatesText(-33.9, 151.2, false, {"С", "Ю", "В", "З"}), QStringLiteral("33.9° Ю  151.2° В"));
  // The list keeps UTC minus local time; the operator reads local time minus UTC.
  const struct {
    double stored;
    const char* text;
  } offsets[] = {{5, "UTC-5"}, {-1, "UTC+1"}, {-5.5, "UTC+5.5"}, {0, "UTC+0"}, {3.5, "UTC-3.5"}, {-12.75, "UTC+12.75"}};
  // The stored offset is UTC minus local time, so its sign is flipped for display: 5 becomes
  // UTC-5.
  for (const auto& o : offsets) EXPECT_EQ(UtcOffsetText(o.stored), QString::fromLatin1(o.text)) << o.stored;
  // The stored distance: from the locator when there is one, else from the country.
  const auto fn30aq = LocatorToPosition("FN30AQ");
  ASSERT_TRUE(fn30aq.has_value());
  EXPECT_EQ(StationDistance("FN30AQ", 0, 0, 55.75, 37.6),
            GreatCircleDistance(fn30aq->longitude, fn30aq->latitude, 37.6, 55.75));
  EXPECT_EQ(StationDistance("fn30aq", 40.7, -74.0, 55.75, 37.6), GreatCircleDistance(-74.0, 40.7, 37.6, 55.75));
}

TEST(GeoPath, EqualPointsPolesAndAntipodes) {
  // Equal points give exactly 0 for both heading and distance.
  EXPECT_EQ(Azimuth(37.6, 55.75, 37.6, 55.75), 0);
  EXPECT_EQ(GreatCircleDistance(37.6, 55.75, 37.6, 55.75), 0);
  // The north pole: heading just below 360 (the rounded constants), never 360 itself.
  const double north = Azimuth(0, 90, 10, 20);
  EXPECT_GT(north, 359.99);
  EXPECT_LT(north, 360);
  // Antipodes: about 20 000 km, a number, not a failure; the long path is the way back round.
  const double antipodes[][4] = {{0, 0, 180, 0}, {37.6, 55.75, -142.4, -55.75}, {0, 90, 0, -90}, {-74, 40.7, 106, -40.7}};
  for (const auto& a : antipodes) {
    const double km = GreatCircleDistance(a[0], a[1], a[2], a[3]);
    // Half the circumference by the same constants is 3.14159265 × 57.295781 × 111.1, about 19998
    // km; the check allows 3 km either way.
    EXPECT_NEAR(km, 3.14159265 * 57.295781 * 111.1, 3) << a[0] << "," << a[1];
    const double h = Azimuth(a[0], a[1], a[2], a[3]);
    EXPECT_TRUE(h >= 0 && h < 360) << h;
  }
  // LongPath adds or subtracts 180, and 180 maps to 360 rather than 0.
  EXPECT_EQ(LongPath(310), 130);
  EXPECT_EQ(LongPath(180), 360);
  EXPECT_EQ(LongPath(190), 10);
  // SetBeamHeadings keeps state that BeamHeadings reads back, so its long path follows the 310 set
  // here.
  SetBeamHeadings(310);
  EXPECT_EQ(BeamHeadings().longPath, 130);
}
}  // namespace

namespace {

// Accepted calls include digit-led prefixes, lower case, long special calls, and up to two slash
// parts before or after the call. Rejected texts include calls without letters or digits in the
// right places, punctuation, spaces, three prefixes, an overlong suffix, and a leading or doubled
// slash.
TEST(CallSignShape, CallsAndTextsThatAreNone) {
  for (const char* t : {"K1A", "DL1ABC", "dl1abc", "3DA0XX", "E51ABC", "2E0ABC", "9A1A", "4U1ITU", "DR2006FIFA",
                        "T88XX", "VP2EAA", "DL/OK1XYZ", "OK1XYZ/P", "HB0/DL1ABC/QRP", "3B8/DL1ABC", "R100RS"})
    EXPECT_TRUE(LooksLikeCallSign(QString::fromLatin1(t))) << t;
  for (const char* t : {"", "123", "AB", "TEST", "ZS1AB3B8XYFT8", "DL1ABC1", "DL-1ABC", "DL1 ABC", "A/B/C/DL1ABC",
                        "DL1ABC/TOOLONGX", "/DL1ABC", "DL1ABC//P", "1234ABC"})
    EXPECT_FALSE(LooksLikeCallSign(QString::fromLatin1(t))) << t;
}

}  // namespace
