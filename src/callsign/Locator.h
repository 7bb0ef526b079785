#pragma once
// Maidenhead locators and degrees-minutes-seconds values.
//
// Positions are decimal degrees, latitude north positive, longitude east positive (the
// convention of the country list).
#include <QString>

#include <cstdint>
#include <optional>

struct TGeoPosition {
  double latitude = 0;
  double longitude = 0;
};

// Degrees, minutes and seconds with a separate sign (south or west).
struct TDms {
  std::uint16_t degrees = 0;
  std::uint16_t minutes = 0;
  double seconds = 0;
  bool negative = false;
};

// Valid when degrees <= 90 (latitude) or 180 (longitude), minutes <= 59, seconds < 60 and,
// at the degree limit, minutes and seconds are zero.
bool DmsIsValid(const TDms& value, bool isLongitude);
// degrees + minutes / 60 + seconds / 3600, negated when negative.
double DmsToDecimal(const TDms& value);
// Splits a decimal value, truncating the degrees and then the minutes.
TDms DmsFromDecimal(double value);

// Degrees text (a leading "-" makes the value negative), minutes text, seconds text; whole
// degrees and minutes, decimal seconds, all without sign. nullopt when a text does not
// convert or the value is not valid.
std::optional<double> DmsFromText(const QString& degrees, const QString& minutes, const QString& seconds,
                                  bool isLongitude);
struct TDmsTexts {
  QString degrees, minutes, seconds;
};
// The inverse of DmsFromText; nullopt (no texts) when the value is not valid.
std::optional<TDmsTexts> DmsToText(const TDms& value, bool isLongitude);

// 4 or 6 characters: two of "A".."R", two digits, then two of "A".."X". Upper case only.
bool IsLocator(const QString& text);
// A locator as typed ("ko85ts", "KO85ts", blanks around) in the form IsLocator takes
// ("KO85TS"); a text that is no locator in any letter case comes back unchanged.
QString NormalizeLocator(const QString& text);

// The centre of the locator's sub-square (a four-character locator is the sub-square "MM"):
// 1'16" north and 2'31" east of the sub-square's south-west corner. nullopt for no locator.
std::optional<TGeoPosition> LocatorToPosition(const QString& locator);
// The compatibility form used by callers with out-parameters.
bool LocatorToPosition(const QString& locator, double* latitude, double* longitude);

inline constexpr const char* kWrongCoordinate = "Wrong coordinate!";
// The six-character locator of a position, or "Wrong coordinate!" when the position is not
// valid or falls outside the locator grid (the poles and 180 degrees east among them).
QString PositionToLocator(double latitude, double longitude);
