#pragma once
// Conversion between a QVariant and a field's slot in a record, by the field's kind: what
// the fields of a data set read and write, and what searches and ranges compare against.
#include "table/TarnField.h"
#include "table/TarnRecord.h"

#include <QVariant>

// The value of `f` in `d`: int for the integer kinds, bool, double, QDate, QTime, QDateTime
// (UTC), QString for text and QByteArray for large objects. A zero Int64, Date or DateTime
// and empty text or large object read as a null QVariant.
QVariant ReadStoredValue(const TTarnField& f, const TTarnRecordData& d);

// Stores a value into a record's slot, converting it to the field's kind. A null value, and
// blank text for a field that does not hold text, clear the slot. Throws ETarnError when the
// value does not convert to the kind or does not fit the field.
void StoreValue(const TTarnField& f, TTarnRecordData& d, const QVariant& v);
