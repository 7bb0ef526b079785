#pragma once
// Process-wide display formats chosen in the main window's date and time menus and read
// from the main settings at start: the short date format ("dd-MM-yyyy"), the time format
// ("HH:mm") and their separators. The decimal separator lives in Numbers.h.
//
// Formats use Qt's date/time pattern letters (dd, MM, MMM, yyyy, HH, mm, ss). Typed dates
// and times (filter constants, entry fields) are read with these formats.
#include <QDate>
#include <QString>
#include <QTime>

QString ShortDateFormat();
void SetShortDateFormat(const QString& format);
QString TimeFormat();
void SetTimeFormat(const QString& format);

// A date typed in the short date format; an invalid QDate when it does not match.
// A two-digit year is taken in 1950..2049.
QDate ParseShortDate(const QString& text);
// A time typed as H:m[:s[.zzz]] or in the current time format; invalid when it does not match.
QTime ParseTime(const QString& text);
