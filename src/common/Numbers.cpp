#include "common/Numbers.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace {
std::atomic<char16_t> gDecimalSeparator{u'.'};

// Removes trailing zeros of a fixed-point text, and the point itself when nothing follows.
void TrimFraction(std::string& s) {
  if (s.find('.') == std::string::npos) return;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
}

// Rewrites "d.ddde[+-]xx" as plain decimal digits.
std::string ExpandExponent(const std::string& sci) {
  const auto e = sci.find_first_of("eE");
  if (e == std::string::npos) return sci;
  std::string mant = sci.substr(0, e);
  const int exp = std::stoi(sci.substr(e + 1));
  bool neg = false;
  if (!mant.empty() && mant[0] == '-') {
    neg = true;
    mant.erase(0, 1);
  }
  std::string digits;
  int pointPos = static_cast<int>(mant.size());
  const auto dot = mant.find('.');
  if (dot != std::string::npos) {
    pointPos = static_cast<int>(dot);
    digits = mant.substr(0, dot) + mant.substr(dot + 1);
  } else {
    digits = mant;
  }
  pointPos += exp;
  std::string out;
  if (pointPos <= 0) {
    out = "0." + std::string(static_cast<size_t>(-pointPos), '0') + digits;
  } else if (pointPos >= static_cast<int>(digits.size())) {
    out = digits + std::string(static_cast<size_t>(pointPos) - digits.size(), '0');
  } else {
    out = digits.substr(0, static_cast<size_t>(pointPos)) + "." + digits.substr(static_cast<size_t>(pointPos));
  }
  TrimFraction(out);
  return neg ? "-" + out : out;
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
  if (res.ec != std::errc() || res.ptr != last) return false;
  *out = v;
  return true;
}

double LenientStrToFloat(QStringView text, QChar separator) {
  QString kept;
  kept.reserve(text.size());
  for (const QChar c : text) {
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

QString FormatFloat(double value, int digits) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  if (value == 0) return QStringLiteral("0");
  if (digits < 1) digits = 1;
  if (digits > 17) digits = 17;
  // to_chars with a precision gives printf's "%.*e" digits, without its format parsing.
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, digits - 1);
  std::string s = ExpandExponent(std::string(buf, res.ptr));
  if (s == "-0") s = "0";
  return QString::fromLatin1(s.c_str());
}

QString FormatFloatExact(double value) {
  if (std::isnan(value) || std::isinf(value)) return FormatFloat(value);
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  std::string s = ExpandExponent(std::string(buf, res.ptr));
  if (s == "-0") s = "0";
  return QString::fromLatin1(s.c_str());
}

QString FormatDisplayFloat(double value) {
  QString s = QString::number(value, 'f', 6);
  if (s.contains(QLatin1Char('.'))) {
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
  }
  if (s == QLatin1String("-0")) s = QStringLiteral("0");
  s.replace(QLatin1Char('.'), DecimalSeparator());
  return s;
}
