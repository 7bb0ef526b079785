#pragma once
// One record's data as the table engine keeps it in memory.
//
// All of a record lives in one byte block: the fixed slots first (fixed kinds and SmallStr,
// little-endian, laid out by TTarnFieldList), then where each long value starts, then the
// String and large-object values one after the other. One block a record keeps a large log
// to one allocation per record and its bytes together. Text is kept in the bytes of the
// process code page, exactly as in the file, and decoded when asked for. A slot that is all
// zero is the field's empty value.
//
// Record data is immutable once a record holds it: an edit builds new data and swaps the
// pointer, so a background save can keep a snapshot of the pointers without copying rows.
#include "table/TarnField.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <memory>

class TTarnRecordData {
 public:
  TTarnRecordData() = default;
  explicit TTarnRecordData(const TTarnFieldList& fields);
  // A record of `fixedSize` slot bytes (copied from `fixed`) and `longCount` long values,
  // as the image reader finds them. Throws ETarnError when the values exceed what one
  // record can hold (4 GB).
  TTarnRecordData(const char* fixed, int fixedSize, const QByteArrayView* longs, int longCount);

  // Empty: every slot zero and no long value.
  bool IsEmpty(const TTarnField& f) const;
  void Clear(const TTarnField& f);

  std::int16_t GetInt16(const TTarnField& f) const;
  std::int32_t GetInt32(const TTarnField& f) const;
  std::int64_t GetInt64(const TTarnField& f) const;
  double GetDouble(const TTarnField& f) const;
  // The characters of a SmallStr or String, or the bytes of a large object.
  QByteArray GetBytes(const TTarnField& f) const;
  // The same bytes without a copy; valid while this data lives and is not changed.
  QByteArrayView BytesView(const TTarnField& f) const;

  void SetInt16(const TTarnField& f, std::int16_t v);
  void SetInt32(const TTarnField& f, std::int32_t v);
  void SetInt64(const TTarnField& f, std::int64_t v);
  void SetDouble(const TTarnField& f, double v);
  // SmallStr keeps at most `size` characters; String stores up to the first NUL.
  // The caller enforces the field's size limits (see TarnValue.h).
  void SetBytes(const TTarnField& f, const QByteArray& bytes);

  // Copies own their bytes: a record the image reader built may keep its block in memory
  // that the reader's arena owns (see FromBlock), which lives only as long as that arena.
  TTarnRecordData(const TTarnRecordData& other);
  TTarnRecordData& operator=(const TTarnRecordData& other);
  TTarnRecordData(TTarnRecordData&&) noexcept = default;
  TTarnRecordData& operator=(TTarnRecordData&&) noexcept = default;

  // A record whose block the image reader laid out itself as described above: `fixedSize`
  // slot bytes, then longCount + 1 starts, then the long values. The block may be raw data
  // (QByteArray::fromRawData) in memory owned by whoever owns this record object; a change
  // to the record then copies it first, as QByteArray does.
  static TTarnRecordData FromBlock(QByteArray block, int fixedSize, int longCount);

  // Raw access for the image reader and writer.
  QByteArrayView Fixed() const { return QByteArrayView(block_.constData(), fixedSize_); }
  int LongCount() const { return longCount_; }
  // Long value i (empty for an index out of range).
  QByteArrayView Long(int i) const;
  // Sets long value i to exactly these bytes (a NUL included).
  void SetLong(int i, QByteArrayView bytes);

  friend bool operator==(const TTarnRecordData& a, const TTarnRecordData& b) {
    return a.fixedSize_ == b.fixedSize_ && a.longCount_ == b.longCount_ && a.block_ == b.block_;
  }

 private:
  // Where long value i starts in the long area (i == longCount_: where the area ends).
  std::uint32_t Start(int i) const;
  const char* LongArea() const { return block_.constData() + fixedSize_ + 4 * (longCount_ + 1); }

  QByteArray block_;  // fixed slots, longCount_ + 1 starts (uint32, from LongArea()), long values
  int fixedSize_ = 0;
  int longCount_ = 0;
};

using TTarnRecordDataPtr = std::shared_ptr<const TTarnRecordData>;
