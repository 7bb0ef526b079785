#pragma once
// Comparison of field values, used by index order, insert in order, ranges, key checks and
// filter comparisons. Text is compared on the code-page bytes as stored.
#include "table/TarnField.h"
#include "table/TarnRecord.h"

#include <QByteArray>

#include <string_view>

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
int CompareText(std::string_view a, std::string_view b, bool caseInsensitive);
inline int CompareText(const QByteArray& a, const QByteArray& b, bool caseInsensitive) {
  return CompareText(std::string_view(a.constData(), static_cast<size_t>(a.size())),
                     std::string_view(b.constData(), static_cast<size_t>(b.size())), caseInsensitive);
}
// The stored characters of a text or large-object field, without copying them.
std::string_view RawText(const TTarnField& f, const TTarnRecordData& r);
// Upper-cases code-page bytes the way the case-insensitive comparison sees them.
QByteArray UpperBytes(const QByteArray& bytes);

#include <array>
#include <vector>

// Index keys pulled out of many records into one flat array, so sorting a large view
// compares values that sit side by side instead of following each record's pointers.
class TTarnSortKeys {
 public:
  // `fields` are the index fields (in order) with their right-alignment flags.
  TTarnSortKeys(const TTarnFieldList& list, const std::vector<int>& fields, const std::vector<bool>& rightAligned,
                bool caseInsensitive, bool descending);
  void Add(const TTarnRecordData& record);
  // <0, 0, >0 between the records added as number a and number b.
  int Compare(size_t a, size_t b) const;

 private:
  struct Part {
    union {
      qint64 i;
      double d;
    };
    const char* text;
    size_t size;
    quint64 prefix;  // the first 8 bytes, big-endian (upper-cased when case-insensitive)
  };
  const TTarnFieldList& list_;
  std::vector<int> fields_;
  std::vector<bool> right_;
  bool ci_, desc_;
  std::array<unsigned char, 256> upper_{};
  std::vector<Part> parts_;
};
