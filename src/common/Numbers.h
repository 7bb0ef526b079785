#pragma once
// Numbers typed by people or stored in files.
//
// Lenient reading keeps "-" and the digits, reads ".", "," and the current decimal
// separator all as the decimal mark, drops every other character, and converts what is
// left; text that still does not convert reads as 0. "14,025 MHz" reads 14.025; a value
// with both a thousands mark and a decimal mark ("1,234.5") no longer converts and reads 0.
// Numbers are always written with ".", in general format without an exponent, so that
// what is written reads back through the lenient rule.
#include <QChar>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The process-wide decimal separator used for display and for lenient reading
// ([MainSetup] DecimalSeparator). Defaults to ".".
QChar DecimalSeparator();
void SetDecimalSeparator(QChar c);

// Lenient reading as described above, with `separator` as the extra decimal mark.
double LenientStrToFloat(QStringView text, QChar separator);
double LenientStrToFloat(QStringView text);

// Strict conversion of "[-]digits[.digits]" (at least one digit); false when it does not convert.
bool TryStrToFloat(QStringView text, double* out);

// General format with up to `digits` significant digits, "." as decimal mark, no exponent,
// no trailing zeros: 14.025, 0.00001, -3, 1234567890123450000.
QString FormatFloat(double value, int digits = 15);
// The same text as Latin-1 characters in a buffer: for writers that format a number for
// every record and should not allocate for it.
struct TFloatChars {
  char data[384];
  qsizetype size = 0;
  QByteArrayView View() const { return QByteArrayView(data, size); }
};
TFloatChars FormatFloatChars(double value, int digits = 15);
// Shortest text that reads back to exactly the same double (for dumps and round trips).
QString FormatFloatExact(double value);

// A float as the grids show it by default ("0.######"): at most six decimals, no trailing
// zeros, with the current decimal separator.
QString FormatDisplayFloat(double value);
