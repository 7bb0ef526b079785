#pragma once
// Comparison of field values, used by index order, insert in order, ranges, key checks and
// filter comparisons. Text is compared on the code-page bytes as stored.
#include "table/TarnField.h"
#include "table/TarnRecord.h"

#include <QByteArray>

// Returns <0, 0 or >0. Both fields must be of compatible kinds (see KindsCompatible).
// `rightAligned` applies to SmallStr fields shown right-aligned: the shorter text sorts first.
int CompareFieldValues(const TTarnField& fa, const TTarnRecordData& a, const TTarnField& fb,
                       const TTarnRecordData& b, bool caseInsensitive, bool rightAligned = false);
inline int CompareField(const TTarnField& f, const TTarnRecordData& a, const TTarnRecordData& b,
                        bool caseInsensitive, bool rightAligned = false) {
  return CompareFieldValues(f, a, f, b, caseInsensitive, rightAligned);
}

// Whether two fields may be compared with each other in a filter.
bool KindsCompatible(TTarnFieldKind a, TTarnFieldKind b);

// Code-page text comparison: the first min(length) characters, then the shorter first.
int CompareText(const QByteArray& a, const QByteArray& b, bool caseInsensitive);
// Upper-cases code-page bytes the way the case-insensitive comparison sees them.
QByteArray UpperBytes(const QByteArray& bytes);
