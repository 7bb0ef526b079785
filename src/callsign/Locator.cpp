/*
 * Converts between Maidenhead locators and positions, and between decimal degrees and
 * degrees-minutes-seconds values or their texts. LocatorToPosition pads a four-character locator
 * to the "MM" sub-square and finds the sub-square's south-west corner as whole degrees, minutes
 * and seconds counted from 180 W and 90 S. SignedFromCorner then moves that corner by the fixed
 * offsets and turns it into a signed value. PositionToLocator goes the other way: DmsFromDecimal
 * splits each value, ShiftDms counts it from the same corner again, and integer division picks
 * each character. Both directions check their values with DmsIsValid and IsLocator.
 */
#include "callsign/Locator.h"

#include "common/Numbers.h"

#include <cmath>

namespace {
constexpr int kLatitudeOffsetSeconds = 76;    // 1'16"
constexpr int kLongitudeOffsetSeconds = 151;  // 2'31"

// Whole seconds into degrees, minutes and seconds.
TDms DmsFromSeconds(int total, bool negative) {
  // `total` is never negative here. For example, 199876 gives 55 degrees, 31 minutes (1876 / 60)
  // and 16 seconds.
  TDms d;
  d.degrees = static_cast<std::uint16_t>(total / 3600);
  d.minutes = static_cast<std::uint16_t>((total % 3600) / 60);
  d.seconds = total % 60;
  d.negative = negative;
  return d;
}

// A corner counted from 90 S or 180 W, moved by `offset` seconds towards north or east,
// as a signed value: a corner below `limit` degrees lies south or west, and its magnitude
// is its distance from the equator or meridian less the offset.
TDms SignedFromCorner(int cornerSeconds, int cornerDegrees, int limit, int offset) {
  // South example: a corner at 30 degrees counted from the south pole gives 324000 - 108000 - 76 =
  // 215924 s, which is 59°58'44" S. Moving the corner north shrinks a southern magnitude, so the
  // offset is subtracted in this branch and added in the other.
  if (cornerDegrees < limit) return DmsFromSeconds(limit * 3600 - cornerSeconds - offset, true);
  return DmsFromSeconds(cornerSeconds - limit * 3600 + offset, false);
}

// Drops one leading sign and gives only the magnitude; DmsFromText reads the sign from the degrees
// text itself. Empty text, a lone sign and values too large for toInt all give nullopt.
std::optional<int> WholeNumber(QString text) {
  text = text.trimmed();
  if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) text.remove(0, 1);
  if (text.isEmpty()) return std::nullopt;
  for (QChar c : text) {
    // QChar::isDigit also accepts digits of other scripts; the code-point test admits only ASCII
    // '0' to '9'.
    if (!c.isDigit() || c.unicode() > 127) return std::nullopt;
  }
  bool ok = false;
  const int v = text.toInt(&ok);
  if (!ok) return std::nullopt;
  return v;
}

// Accepts a comma as the decimal point, so "12,5" reads as 12.5, and ignores one leading sign, as
// WholeNumber does.
std::optional<double> DecimalNumber(QString text) {
  text = text.trimmed();
  if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) text.remove(0, 1);
  text.replace(QLatin1Char(','), QLatin1Char('.'));
  double v = 0;
  if (!TryStrToFloat(text, &v)) return std::nullopt;
  return v;
}
}  // namespace

bool DmsIsValid(const TDms& value, bool isLongitude) {
  const int limit = isLongitude ? 180 : 90;
  // The seconds test is negated so that a NaN, which fails every comparison, is rejected as well.
  if (value.degrees > limit || value.minutes > 59 || !(value.seconds >= 0 && value.seconds < 60)) return false;
  if (value.degrees == limit && (value.minutes != 0 || value.seconds != 0)) return false;
  return true;
}

double DmsToDecimal(const TDms& value) {
  const double v = value.degrees + value.minutes / 60.0 + value.seconds / 3600.0;
  return value.negative ? -v : v;
}

TDms DmsFromDecimal(double value) {
  TDms d;
  d.negative = value < 0;
  double a = std::fabs(value);
  if (!(a < 65536)) a = 65535;  // out of every limit; keeps the cast defined
  const double deg = std::trunc(a);
  const double minutes = (a - deg) * 60;
  const double min = std::trunc(minutes);
  d.degrees = static_cast<std::uint16_t>(deg);
  d.minutes = static_cast<std::uint16_t>(min);
  // The seconds keep the remaining fraction. For example, 55.75 gives 55°, 45' and 0".
  d.seconds = (minutes - min) * 60;
  return d;
}

std::optional<double> DmsFromText(const QString& degrees, const QString& minutes, const QString& seconds,
                                  bool isLongitude) {
  const auto d = WholeNumber(degrees);
  const auto m = WholeNumber(minutes);
  const auto s = DecimalNumber(seconds);
  // The 65535 check keeps the uint16 casts from wrapping a huge number into a value that would
  // pass DmsIsValid.
  if (!d || !m || !s || *d > 65535 || *m > 65535) return std::nullopt;
  TDms v;
  v.degrees = static_cast<std::uint16_t>(*d);
  v.minutes = static_cast<std::uint16_t>(*m);
  v.seconds = *s;
  // Only the degrees text carries the sign. "-0", "30", "0" gives -0.5, which an integer degree
  // value alone could not express.
  v.negative = degrees.trimmed().startsWith(QLatin1Char('-'));
  if (!DmsIsValid(v, isLongitude)) return std::nullopt;
  return DmsToDecimal(v);
}

std::optional<TDmsTexts> DmsToText(const TDms& value, bool isLongitude) {
  if (!DmsIsValid(value, isLongitude)) return std::nullopt;
  TDmsTexts t;
  // The minus sign goes only on the degrees text, matching what DmsFromText reads back.
  t.degrees = (value.negative ? QStringLiteral("-") : QString()) + QString::number(value.degrees);
  t.minutes = QString::number(value.minutes);
  t.seconds = FormatFloat(value.seconds);
  return t;
}

QString NormalizeLocator(const QString& text) {
  const QString upper = text.trimmed().toUpper();
  // When the text is no locator, the original text comes back untrimmed rather than the upper-case
  // copy.
  return IsLocator(upper) ? upper : text;
}

bool IsLocator(const QString& text) {
  if (text.size() != 4 && text.size() != 6) return false;
  // Compares code points, so lower-case and non-ASCII letters fail.
  const auto in = [](QChar c, char lo, char hi) { return c.unicode() >= lo && c.unicode() <= hi; };
  if (!in(text[0], 'A', 'R') || !in(text[1], 'A', 'R') || !in(text[2], '0', '9') || !in(text[3], '0', '9'))
    return false;
  if (text.size() == 6 && (!in(text[4], 'A', 'X') || !in(text[5], 'A', 'X'))) return false;
  return true;
}

std::optional<TGeoPosition> LocatorToPosition(const QString& locator) {
  if (!IsLocator(locator)) return std::nullopt;
  const QString loc = locator.size() == 4 ? locator + QStringLiteral("MM") : locator;
  const auto letter = [&](int i) { return loc[i].unicode() - 'A'; };
  const auto digit = [&](int i) { return loc[i].unicode() - '0'; };
  // Corner of the sub-square, counted from 180 W and 90 S.
  int lonDeg = letter(0) * 20 + digit(2) * 2;
  // Sub-squares are 5' wide and 24 of them span a 2-degree field, so minutes of 60 or more carry
  // into the next degree. For "KO85MM", M = 12 gives 60', which becomes longitude corner 217°00'.
  int lonMin = letter(4) * 5;
  if (lonMin >= 60) {
    lonDeg += 1;
    lonMin -= 60;
  }
  const int latDeg = letter(1) * 10 + digit(3);
  // Sub-squares are 2.5' tall. N = 13 gives 32' and 30" here.
  const int latMin = letter(5) * 5 / 2;  // whole part of L6 * 2.5
  const int latSec = letter(5) % 2 ? 30 : 0;
  const TDms lat = SignedFromCorner(latDeg * 3600 + latMin * 60 + latSec, latDeg, 90, kLatitudeOffsetSeconds);
  const TDms lon = SignedFromCorner(lonDeg * 3600 + lonMin * 60, lonDeg, 180, kLongitudeOffsetSeconds);
  if (!DmsIsValid(lat, false) || !DmsIsValid(lon, true)) return std::nullopt;
  return TGeoPosition{DmsToDecimal(lat), DmsToDecimal(lon)};
}

// On failure, and for null pointers, the outputs are left untouched.
bool LocatorToPosition(const QString& locator, double* latitude, double* longitude) {
  const auto p = LocatorToPosition(locator);
  if (!p) return false;
  if (latitude) *latitude = p->latitude;
  if (longitude) *longitude = p->longitude;
  return true;
}

namespace {
// value + shift degrees on the degrees-minutes-seconds form, with borrows for negatives.
struct TShifted {
  int degrees;
  int minutes;
  double seconds;
};
// Example: -37°30'15" with shift 180 first gives {143, -30, -15}. The two borrows turn that into
// 142°29'45", which is 180 - 37°30'15".
TShifted ShiftDms(const TDms& v, int shift) {
  if (!v.negative) return {shift + v.degrees, v.minutes, v.seconds};
  TShifted r{shift - v.degrees, -static_cast<int>(v.minutes), -v.seconds};
  if (r.seconds < 0) {
    r.seconds += 60;
    r.minutes -= 1;
  }
  if (r.minutes < 0) {
    r.minutes += 60;
    r.degrees -= 1;
  }
  return r;
}
}  // namespace

QString PositionToLocator(double latitude, double longitude) {
  const QString wrong = QString::fromLatin1(kWrongCoordinate);
  if (!std::isfinite(latitude) || !std::isfinite(longitude)) return wrong;
  const TDms lat = DmsFromDecimal(latitude);
  const TDms lon = DmsFromDecimal(longitude);
  // Latitude 90 and longitude 180 pass this check, but they shift to 180 and 360 degrees. Those
  // produce letters beyond "R", so the IsLocator check at the end rejects them.
  if (!DmsIsValid(lat, false) || !DmsIsValid(lon, true)) return wrong;
  const TShifted lo = ShiftDms(lon, 180);
  const TShifted la = ShiftDms(lat, 90);
  QString out(6, QLatin1Char(' '));
  out[0] = QChar('A' + lo.degrees / 20);
  out[1] = QChar('A' + la.degrees / 10);
  out[2] = QChar('0' + (lo.degrees % 20) / 2);
  out[3] = QChar('0' + la.degrees % 10);
  // An odd degree is the second half of its 2-degree field, so it adds 60'. For 217°02'31", (2 +
  // 60) / 5 = 12 gives "M".
  out[4] = QChar('A' + (lo.minutes + (lo.degrees % 2 ? 60 : 0)) / 5);
  // Minutes within the 1-degree square, divided by 2.5'. For 145°31'16", 31.27 / 2.5 truncates to
  // 12, giving "M", so the centre of "KO85MM" maps back to "KO85MM".
  out[5] = QChar('A' + static_cast<int>(std::trunc((la.minutes + la.seconds / 60) / 2.5)));
  return IsLocator(out) ? out : wrong;
}
