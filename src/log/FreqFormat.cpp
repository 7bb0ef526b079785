/*
 * Turns a frequency held in MHz into text scaled by the multiplier, parses such text back into
 * MHz, and formats distances in km. Grouped puts thousand marks into plain number text for each of
 * these formats except the dotted 100000 one.
 */
#include "log/FreqFormat.h"

#include "common/Numbers.h"

#include <cmath>

namespace {

// Groups the integer digits of a plain "1234567.89" text in threes.
QString Grouped(const QString& plain, QChar decimalSeparator, QChar thousandSeparator) {
  QString intPart = plain;
  QString frac;
  const qsizetype dot = plain.indexOf(QLatin1Char('.'));
  if (dot >= 0) {
    intPart = plain.left(dot);
    frac = plain.mid(dot + 1);
  }
  // The sign is set aside so that it is not counted as a digit when grouping.
  bool neg = intPart.startsWith(QLatin1Char('-'));
  if (neg) intPart.remove(0, 1);
  QString out;
  for (qsizetype i = 0; i < intPart.size(); ++i) {
    // A mark goes before digit i when the digits left are a multiple of three: "1234567" gets
    // marks before i=1 and i=4, giving "1,234,567"; a null separator leaves the digits ungrouped.
    if (i > 0 && (intPart.size() - i) % 3 == 0 && !thousandSeparator.isNull()) out += thousandSeparator;
    out += intPart[i];
  }
  if (neg) out.prepend(QLatin1Char('-'));
  if (dot >= 0) out += decimalSeparator + frac;
  return out;
}

}  // namespace

QString FormatLogFreq(double mhz, int multiplier, QChar decimalSeparator, QChar thousandSeparator) {
  const QString big = QStringLiteral("Big digit... change freq format");
  // NaN or infinity gives the big-digit text instead of digits.
  if (!std::isfinite(mhz)) return big;
  switch (multiplier) {
    case 1: return Grouped(QString::number(mhz, 'f', 3), decimalSeparator, thousandSeparator);
    case 1000: return Grouped(QString::number(mhz * 1000, 'f', 1), decimalSeparator, thousandSeparator);
    case 1000000: {
      const double hz = std::round(mhz * 1000000);
      // Rounded to whole Hz; values too large for qint64 give the big-digit text.
      if (std::fabs(hz) > 9.2e18) return big;
      return Grouped(QString::number(static_cast<qint64>(hz)), decimalSeparator, thousandSeparator);
    }
    case 100000: {
      const double v = std::round(mhz * 100000);
      if (v < 0 || v > 9.2e18) return big;
      QString digits = QString::number(static_cast<qint64>(v));
      while (digits.size() < 6) digits.prepend(QLatin1Char('0'));
      // Padded to six or more digits, then split 2+.3.2: 14.074 MHz gives 1407400, shown as
      // "14.074.00".
      const qsizetype n = digits.size();
      return digits.left(n - 5) + QLatin1Char('.') + digits.mid(n - 5, 3) + QLatin1Char('.') + digits.right(2);
    }
    default:
      return big;
  }
}

std::optional<double> ParseLogFreq(const QString& text, int multiplier, QChar decimalSeparator) {
  QString kept;
  // Every non-digit is dropped, so "14.074.00" becomes 1407400, and the division gives 14.074.
  if (multiplier == 100000) {
    for (QChar c : text)
      if (c.isDigit()) kept += c;
  } else {
    // Only the rightmost decimal mark counts; the others were group marks.
    qsizetype last = -1;
    for (qsizetype i = 0; i < text.size(); ++i)
      if (text[i] == decimalSeparator || text[i] == QLatin1Char('.')) last = i;
    // With ',' as the decimal mark and multiplier 1000, "14.074,5" keeps "14074.5", giving 14.0745
    // MHz.
    for (qsizetype i = 0; i < text.size(); ++i) {
      if (text[i].isDigit()) {
        kept += text[i];
      } else if (i == last) {
        kept += QLatin1Char('.');
      }
    }
  }
  double v = 0;
  if (!TryStrToFloat(kept, &v)) return std::nullopt;
  // An unsupported multiplier gives nullopt even when the text parsed.
  if (multiplier != 1 && multiplier != 1000 && multiplier != 1000000 && multiplier != 100000) return std::nullopt;
  return v / multiplier;
}

QString FormatDistance(double km, QChar decimalSeparator, QChar thousandSeparator) {
  // A distance of exactly -1 gives an empty text.
  if (km == -1) return QString();
  return Grouped(QString::number(km, 'f', 1), decimalSeparator, thousandSeparator) + QStringLiteral(" km.");
}
