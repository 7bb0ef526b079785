/*
 * Reads and writes floating-point numbers as plain decimal text. TryStrToFloat is strict: it
 * checks the characters itself and then calls std::from_chars. LenientStrToFloat filters the text
 * and maps the decimal marks to '.' before calling it. Writing uses std::to_chars, whose possible
 * exponent ExpandExponent removes by moving the point. The decimal separator is one atomic
 * character, used only by lenient reading and FormatDisplayFloat.
 */
#include "common/Numbers.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace {
std::atomic<char16_t> gDecimalSeparator{u'.'};

// Rewrites to_chars' "[-]d[.ddd][e[+-]xx]" as plain decimal digits into `out`, without
// trailing fraction zeros or a lone point; returns the length. `out` has room for
// TFloatChars' capacity: 17 digits moved by at most 324 places.
qsizetype ExpandExponent(const char* sci, qsizetype n, char* out) {
  // When to_chars gives no exponent, e ends at n and exp stays 0.
  qsizetype e = 0;
  while (e < n && sci[e] != 'e' && sci[e] != 'E') ++e;
  int exp = 0;
  if (e < n) {
    const char* p = sci + e + 1;
    if (p < sci + n && *p == '+') ++p;
    // from_chars for int accepts '-' but not '+', so the '+' is skipped first.
    std::from_chars(p, sci + n, exp);
  }
  qsizetype i = 0, len = 0;
  if (i < e && sci[i] == '-') {
    out[len++] = '-';
    ++i;
  }
  char digits[32];
  int count = 0, pointPos = -1;
  for (; i < e && count < 32; ++i) {
    if (sci[i] == '.') pointPos = count;
    else digits[count++] = sci[i];
  }
  // With no point in the text, the point sits after the last digit.
  if (pointPos < 0) pointPos = count;
  // Example: "1.4025e+01" has digits 14025 and the point after 1; adding the exponent moves it to
  // 2, giving "14.025".
  pointPos += exp;
  // Example: "1e-05" gives pointPos 1 - 5 = -4, so the result is "0." followed by four zeros and
  // "1", which reads "0.00001".
  if (pointPos <= 0) {
    out[len++] = '0';
    out[len++] = '.';
    for (int z = 0; z < -pointPos; ++z) out[len++] = '0';
    for (int d = 0; d < count; ++d) out[len++] = digits[d];
  } else if (pointPos >= count) {
    for (int d = 0; d < count; ++d) out[len++] = digits[d];
    for (int z = count; z < pointPos; ++z) out[len++] = '0';
    return len;
  } else {
    for (int d = 0; d < pointPos; ++d) out[len++] = digits[d];
    out[len++] = '.';
    for (int d = pointPos; d < count; ++d) out[len++] = digits[d];
  }
  while (out[len - 1] == '0') --len;
  if (out[len - 1] == '.') --len;
  return len;
}

TFloatChars Special(const char* text) {
  TFloatChars c;
  while (text[c.size]) {
    c.data[c.size] = text[c.size];
    ++c.size;
  }
  return c;
}

// "-0" after rounding a tiny negative number reads "0".
void DropNegativeZero(TFloatChars& c) {
  if (c.size == 2 && c.data[0] == '-' && c.data[1] == '0') c = Special("0");
}
}  // namespace

QChar DecimalSeparator() { return QChar(gDecimalSeparator.load(std::memory_order_relaxed)); }

void SetDecimalSeparator(QChar c) { gDecimalSeparator.store(c.unicode(), std::memory_order_relaxed); }

bool TryStrToFloat(QStringView text, double* out) {
  std::string s;
  s.reserve(static_cast<size_t>(text.size()));
  int digits = 0;
  int points = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char('-')) {
      // A '-' is accepted only as the first character.
      if (i != 0) return false;
    } else if (c == QLatin1Char('.')) {
      if (++points > 1) return false;
    } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
      ++digits;
    } else {
      return false;
    }
    s.push_back(static_cast<char>(c.unicode()));
  }
  // Rejects "", "-", "." and "-.", which have no digit.
  if (digits == 0) return false;
  double v = 0;
  const char* first = s.data();
  const char* last = s.data() + s.size();
  // from_chars rejects a leading '.', so read "-.5" and ".5" with a zero before the point.
  std::string fixed;
  if (s.size() >= 1 && (s[0] == '.' || (s[0] == '-' && s.size() > 1 && s[1] == '.'))) {
    fixed = s[0] == '-' ? "-0" + s.substr(1) : "0" + s;
    first = fixed.data();
    last = fixed.data() + fixed.size();
  }
  const auto res = std::from_chars(first, last, v);
  // Leftover characters or a value out of double's range both fail.
  if (res.ec != std::errc() || res.ptr != last) return false;
  *out = v;
  return true;
}

double LenientStrToFloat(QStringView text, QChar separator) {
  QString kept;
  kept.reserve(text.size());
  for (const QChar c : text) {
    // Every other character is dropped, so "14,025 MHz" becomes "14.025". "1,234.5" becomes
    // "1.234.5", which has two points and reads 0.
    if (c == QLatin1Char('-') || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))) {
      kept.append(c);
    } else if (c == QLatin1Char('.') || c == QLatin1Char(',') || c == separator) {
      kept.append(QLatin1Char('.'));
    }
  }
  double v = 0;
  return TryStrToFloat(kept, &v) ? v : 0.0;
}

double LenientStrToFloat(QStringView text) { return LenientStrToFloat(text, DecimalSeparator()); }

TFloatChars FormatFloatChars(double value, int digits) {
  if (std::isnan(value)) return Special("NAN");
  if (std::isinf(value)) return Special(value > 0 ? "INF" : "-INF");
  if (value == 0) return Special("0");
  // Digits are clamped to 1..17; 17 significant digits identify any double.
  if (digits < 1) digits = 1;
  if (digits > 17) digits = 17;
  // to_chars with a precision gives printf's "%.*e" digits, without its format parsing.
  char buf[64];
  // The precision counts digits after the first, so 15 digits gives "1.40250000000000e+01" before
  // ExpandExponent trims the zeros.
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, digits - 1);
  TFloatChars c;
  c.size = ExpandExponent(buf, res.ptr - buf, c.data);
  DropNegativeZero(c);
  return c;
}

QString FormatFloat(double value, int digits) {
  const TFloatChars c = FormatFloatChars(value, digits);
  return QString::fromLatin1(c.data, c.size);
}

QString FormatFloatExact(double value) {
  if (std::isnan(value) || std::isinf(value)) return FormatFloat(value);
  char buf[64];
  // Without a format, to_chars gives the shortest text that reads back to the same double,
  // possibly with an exponent, which ExpandExponent then removes.
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  TFloatChars c;
  c.size = ExpandExponent(buf, res.ptr - buf, c.data);
  DropNegativeZero(c);
  return QString::fromLatin1(c.data, c.size);
}

QString FormatDisplayFloat(double value) {
  // Six fixed decimals round the value: 0.1234567 becomes "0.123457". A tiny negative number
  // becomes "-0.000000", which the trimming turns into "-0" and the check below turns into "0".
  QString s = QString::number(value, 'f', 6);
  if (s.contains(QLatin1Char('.'))) {
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
  }
  if (s == QLatin1String("-0")) s = QStringLiteral("0");
  // The separator is applied only after trimming, because the trimming looks for '.'.
  s.replace(QLatin1Char('.'), DecimalSeparator());
  return s;
}
