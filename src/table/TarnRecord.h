#pragma once
// One record's data as the table engine keeps it in memory.
//
// Fixed kinds and SmallStr live in slots of one byte block (little-endian, laid out by
// TTarnFieldList); String and the large objects live in a list of byte arrays. Text is
// kept in the bytes of the process code page, exactly as in the file, and decoded when
// asked for. A slot that is all zero is the field's empty value.
//
// Record data is immutable once a record holds it: an edit builds new data and swaps the
// pointer, so a background save can keep a snapshot of the pointers without copying rows.
#include "table/TarnField.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <memory>

class TTarnRecordData {
 public:
  TTarnRecordData() = default;
  explicit TTarnRecordData(const TTarnFieldList& fields);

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

  // Raw access for the image reader and writer.
  QByteArray& Fixed() { return fixed_; }
  const QByteArray& Fixed() const { return fixed_; }
  QList<QByteArray>& Longs() { return longs_; }
  const QList<QByteArray>& Longs() const { return longs_; }

  friend bool operator==(const TTarnRecordData& a, const TTarnRecordData& b) {
    return a.fixed_ == b.fixed_ && a.longs_ == b.longs_;
  }

 private:
  QByteArray fixed_;
  QList<QByteArray> longs_;
};

using TTarnRecordDataPtr = std::shared_ptr<const TTarnRecordData>;
