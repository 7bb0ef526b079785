#pragma once
// Field values as text, in the forms the table dump prints and table creation reads:
// dates yyyy-mm-dd, times hh:nn:ss.zzz, date-times yyyy-mm-dd hh:nn:ss.zzz, booleans
// True/False, floats in the shortest form that reads back exactly, BLOB and Graphic as
// lower-case hex, text decoded from the code page with backslash, tab, CR and LF escaped
// as \\, \t, \r and \n (so one record stays one tab-separated line). A value that reads
// as null (an empty SmallStr, String or large object, a zero Date, DateTime or Int64) is
// the empty text; the other kinds print their zero ("0", "False", "00:00:00.000").
//
// Dates are the image's day numbers (1 = 0001-01-01), times milliseconds since midnight,
// date-times day number x 86400000 + milliseconds. A stored number that is no calendar
// date or time of day (only a damaged or foreign file has one) prints as the plain number,
// which reads back to the same value.
#include "table/TarnField.h"
#include "table/TarnRecord.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

// The int16 written for a true Boolean; any non-zero value reads as true.
constexpr qint16 kBooleanTrue = -1;

QString FormatDayNumber(qint32 day);
bool ParseDayNumber(QStringView text, qint32* day);
QString FormatTimeOfDay(qint32 ms);
bool ParseTimeOfDay(QStringView text, qint32* ms);
QString FormatDateTimeValue(double value);
bool ParseDateTimeValue(QStringView text, double* value);

QString EscapeText(const QString& text);
QString UnescapeText(QStringView text);
QString FormatHex(const QByteArray& bytes);
bool ParseHex(QStringView text, QByteArray* bytes);

// The field's value in the record as text.
QString FormatFieldValue(const TTarnField& field, const TTarnRecordData& record);
// Sets the field's value in the record from text (the empty text clears it); false with
// *error naming the field when the text does not convert or the value does not fit.
bool ParseFieldValue(const TTarnField& field, QStringView text, TTarnRecordData* record, QString* error);
