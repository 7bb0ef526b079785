#pragma once
// The log's frequency column in the format chosen in the main menu, by the multiplier
// stored as [MainSetup] FreqFormatMult: 1 MHz ("14.250"), 1000 kHz ("14,250.0"),
// 1000000 Hz ("14,250,000"), 100000 dotted ("14.250.10").
#include <QString>

#include <optional>

// The text of a frequency in MHz; "Big digit... change freq format" when it cannot be shown.
QString FormatLogFreq(double mhz, int multiplier, QChar decimalSeparator = QLatin1Char('.'),
                      QChar thousandSeparator = QLatin1Char(','));
// A typed frequency back to MHz: for 1, 1000 and 1000000 the digits and the rightmost
// decimal separator are kept and the number divided by the multiplier; for 100000 every
// "." is a group mark, so the digits alone are read and divided by 100000.
std::optional<double> ParseLogFreq(const QString& text, int multiplier, QChar decimalSeparator = QLatin1Char('.'));
// "1,234.5 km." style; empty for -1.
QString FormatDistance(double km, QChar decimalSeparator = QLatin1Char('.'), QChar thousandSeparator = QLatin1Char(','));
