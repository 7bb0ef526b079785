#pragma once
// Comparison of field values, used by index order, insert in order, ranges, key checks and
// filter comparisons. Text is compared on the code-page bytes as stored.
#include "table/BigBuffer.h"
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
#include <functional>
#include <memory>
#include <vector>

// Index keys pulled out of many records into one flat buffer, so sorting a large view
// compares bytes that sit side by side instead of following each record's pointers.
//
// Each record's key is one byte string whose plain byte order (memcmp, then the shorter
// first) is the index order of CompareFieldValues: integers big-endian with the sign bit
// flipped, doubles by their ordered bit pattern, true before false, text upper-cased when
// case-insensitive and ended by 00 00 (a NUL in a large object is written 00 FF), a
// right-aligned SmallStr preceded by its length. Integers take their own width (2, 4 or 8
// bytes), so a date and a time fill the first eight bytes together.
class TTarnSortKeys {
 public:
  // `fields` are the index fields (in order); `rightAligned` is indexed by field number.
  TTarnSortKeys(const TTarnFieldList& list, const std::vector<int>& fields, const std::vector<bool>& rightAligned,
                bool caseInsensitive, bool descending);
  void Reserve(size_t records);
  void Add(const TTarnRecordData& record);
  // Adds `count` records, record(i) giving the i-th. A large set is keyed in two halves on
  // two threads, which only read the records meanwhile.
  void AddAll(size_t count, const std::function<const TTarnRecordData&(size_t)>& record);
  size_t Count() const { return offsets_.size() - 1; }
  // <0, 0, >0 between the records added as number a and number b.
  int Compare(size_t a, size_t b) const;
  // Whether the records are in index order as added.
  bool InOrder() const;
  // The record numbers in index order; records with equal keys keep the order they were
  // added in. Large sets are sorted in two halves on two threads and merged.
  std::vector<uint32_t> SortedOrder() const;

 private:
  // Room for `bytes` more key bytes at used_; returns where they go.
  char* Room(size_t bytes) {
    if (capacity_ - used_ < bytes) Grow(bytes);
    return Bytes() + used_;
  }
  TTarnSortKeys() = default;
  // An empty set keyed the same way as this one.
  TTarnSortKeys EmptyLike() const;
  // Puts `other`'s keys after these.
  void Append(const TTarnSortKeys& other);
  void Grow(size_t bytes);
  // Writes a text part (see above) at `out`, which has room for 2 * size + 2 bytes.
  char* PutText(char* out, std::string_view text, bool escapeNul);
  int CompareKeys(size_t a, size_t b) const;  // ascending, ignoring `desc_`
  // The sort's entry for record `index` at key byte 8 * `depth`, and the sorts of runs
  // whose first 8 * depth bytes are equal (see SortedOrder).
  struct SortEntry;
  struct EntryLess;
  void SetChunk(SortEntry& e, uint32_t index, size_t depth) const;
  void SortDeeper(SortEntry* first, SortEntry* last) const;

  // How one index field goes into the key, worked out once from its description.
  struct Part {
    enum Kind : unsigned char { Int16, Int32, Int64, Double, Bool, Text, RightText, LongText, LongBinary, None } kind;
    int offset;    // in the fixed area
    int slotSize;  // Text, RightText
    int longIndex; // LongText, LongBinary
  };
  std::vector<Part> parts_;
  bool ci_ = false, desc_ = false;
  size_t boundedRoom_ = 0;  // the most bytes the parts of bounded size take together
  std::array<unsigned char, 256> upper_{};
  char* Bytes() const { return bytes_ ? bytes_->Data() : nullptr; }
  std::unique_ptr<TBigBuffer> bytes_;  // every key, one after the other, in [0, used_)
  size_t used_ = 0, capacity_ = 0;
  std::vector<size_t> offsets_{0};    // key i is bytes_[offsets_[i], offsets_[i + 1])
};
