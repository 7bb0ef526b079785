/*
 * Builds, reads and edits a record's single byte block: the fixed slots, then a table of uint32
 * starts, then the long values. BuildBlock lays out every block, both for the constructors and for
 * SetLong, which rebuilds the whole block to change one long value; fixed slots are written in
 * place. Getters and setters reach a field through its offset and slotSize, or through its
 * longIndex for long kinds. Copies go through OwnedBlock, so a copy never shares a block borrowed
 * from raw memory.
 */
#include "table/TarnRecord.h"

#include "table/TarnError.h"

#include <cstring>
#include <limits>
#include <vector>

namespace {
// memcpy rather than a pointer cast reads from any alignment, since slot offsets need not be
// multiples of sizeof(T).
template <typename T>
T ReadLE(const char* p) {
  T v{};
  std::memcpy(&v, p, sizeof(T));  // x86-64 and ARM64 are little-endian
  return v;
}

// The block of a record: `fixed` slot bytes (zeros when null), then the starts, then the
// long values.
QByteArray BuildBlock(const char* fixed, int fixedSize, const QByteArrayView* longs, int longCount) {
  qint64 longBytes = 0;
  for (int i = 0; i < longCount; ++i) longBytes += longs[i].size();
  // Starts are uint32 offsets into the long area, so the sum of all long values must fit in one.
  if (longBytes > std::numeric_limits<std::uint32_t>::max())
    throw ETarnError(QStringLiteral("Record is too large (%1 bytes of long values)").arg(longBytes));
  // fixedSize + 4 * (longCount + 1) + long bytes: for example, 8 slot bytes and two values "ab"
  // and "" give 8 + 12 + 2 = 22 bytes, with starts 0, 2, 2.
  const qint64 total = fixedSize + 4 * (qint64{longCount} + 1) + longBytes;
  QByteArray block(static_cast<qsizetype>(total), Qt::Uninitialized);
  char* out = block.data();
  if (fixed) {
    std::memcpy(out, fixed, static_cast<size_t>(fixedSize));
  } else {
    // With no fixed bytes every slot is zero, which is the empty value of each field.
    std::memset(out, 0, static_cast<size_t>(fixedSize));
  }
  char* starts = out + fixedSize;
  char* values = starts + 4 * (longCount + 1);
  std::uint32_t at = 0;
  // The loop runs longCount + 1 times: the last start, written before the break, marks where the
  // area ends, so Long(i) can take Start(i + 1) - Start(i) as its length.
  for (int i = 0; i <= longCount; ++i) {
    std::memcpy(starts + 4 * i, &at, 4);
    if (i == longCount) break;
    if (!longs[i].isEmpty()) std::memcpy(values + at, longs[i].data(), static_cast<size_t>(longs[i].size()));
    at += static_cast<std::uint32_t>(longs[i].size());
  }
  return block;
}
}  // namespace

TTarnRecordData::TTarnRecordData(const TTarnFieldList& fields)
    : TTarnRecordData(nullptr, fields.FixedSize(), nullptr, fields.LongCount()) {}

TTarnRecordData::TTarnRecordData(const char* fixed, int fixedSize, const QByteArrayView* longs, int longCount)
    : fixedSize_(fixedSize), longCount_(longCount) {
  if (longs) {
    block_ = BuildBlock(fixed, fixedSize, longs, longCount);
  } else {
    std::vector<QByteArrayView> none(static_cast<size_t>(longCount));
    block_ = BuildBlock(fixed, fixedSize, none.data(), longCount);
  }
}

namespace {
// The block itself when it owns its bytes (shared, as QByteArray shares), else a copy.
QByteArray OwnedBlock(const QByteArray& block) {
  // A QByteArray made by fromRawData has no allocated data header, so a null d_ptr marks a
  // borrowed block; only that one is copied, and an owning block is shared.
  if (block.isEmpty() || const_cast<QByteArray&>(block).data_ptr().d_ptr()) return block;
  return QByteArray(block.constData(), block.size());
}
}  // namespace

TTarnRecordData::TTarnRecordData(const TTarnRecordData& other)
    : block_(OwnedBlock(other.block_)), fixedSize_(other.fixedSize_), longCount_(other.longCount_) {}

TTarnRecordData& TTarnRecordData::operator=(const TTarnRecordData& other) {
  if (this != &other) {
    block_ = OwnedBlock(other.block_);
    fixedSize_ = other.fixedSize_;
    longCount_ = other.longCount_;
  }
  return *this;
}

// Takes the block as it is: fixedSize and longCount must match its layout, because Start and
// LongArea compute every offset from them alone.
TTarnRecordData TTarnRecordData::FromBlock(QByteArray block, int fixedSize, int longCount) {
  TTarnRecordData r;
  r.block_ = std::move(block);
  r.fixedSize_ = fixedSize;
  r.longCount_ = longCount;
  return r;
}

std::uint32_t TTarnRecordData::Start(int i) const {
  return ReadLE<std::uint32_t>(block_.constData() + fixedSize_ + 4 * i);
}

QByteArrayView TTarnRecordData::Long(int i) const {
  if (i < 0 || i >= longCount_) return {};
  const std::uint32_t from = Start(i);
  return QByteArrayView(LongArea() + from, static_cast<qsizetype>(Start(i + 1) - from));
}

void TTarnRecordData::SetLong(int i, QByteArrayView bytes) {
  if (i < 0 || i >= longCount_) return;
  std::vector<QByteArrayView> longs(static_cast<size_t>(longCount_));
  // Every value is gathered as a view into the current block, because BuildBlock writes all of
  // them again in order.
  for (int k = 0; k < longCount_; ++k) longs[static_cast<size_t>(k)] = k == i ? bytes : Long(k);
  // The new block is built before the old one goes: `bytes` may point into it.
  QByteArray block = BuildBlock(block_.constData(), fixedSize_, longs.data(), longCount_);
  block_.swap(block);
}

bool TTarnRecordData::IsEmpty(const TTarnField& f) const {
  if (IsLongKind(f.kind)) return Long(f.longIndex).isEmpty();
  const char* p = block_.constData() + f.offset;
  // Any nonzero byte makes the slot non-empty, so a value stored as all zero bytes reads as empty.
  for (int i = 0; i < f.slotSize; ++i) {
    if (p[i] != 0) return false;
  }
  return true;
}

void TTarnRecordData::Clear(const TTarnField& f) {
  if (IsLongKind(f.kind)) {
    SetLong(f.longIndex, {});
  } else {
    std::memset(block_.data() + f.offset, 0, static_cast<size_t>(f.slotSize));
  }
}

std::int16_t TTarnRecordData::GetInt16(const TTarnField& f) const { return ReadLE<std::int16_t>(block_.constData() + f.offset); }
std::int32_t TTarnRecordData::GetInt32(const TTarnField& f) const { return ReadLE<std::int32_t>(block_.constData() + f.offset); }
std::int64_t TTarnRecordData::GetInt64(const TTarnField& f) const { return ReadLE<std::int64_t>(block_.constData() + f.offset); }
double TTarnRecordData::GetDouble(const TTarnField& f) const { return ReadLE<double>(block_.constData() + f.offset); }

QByteArray TTarnRecordData::GetBytes(const TTarnField& f) const { return BytesView(f).toByteArray(); }

QByteArrayView TTarnRecordData::BytesView(const TTarnField& f) const {
  if (IsLongKind(f.kind)) return Long(f.longIndex);
  const char* p = block_.constData() + f.offset;
  // strnlen bounded by slotSize stops at the first NUL or at the slot's end, whichever comes
  // first.
  const size_t len = strnlen(p, static_cast<size_t>(f.slotSize));
  return QByteArrayView(p, static_cast<qsizetype>(len));
}

namespace {
template <typename T>
void WriteLE(QByteArray& block, int offset, T v) {
  std::memcpy(block.data() + offset, &v, sizeof(T));
}
}  // namespace

void TTarnRecordData::SetInt16(const TTarnField& f, std::int16_t v) { WriteLE(block_, f.offset, v); }
void TTarnRecordData::SetInt32(const TTarnField& f, std::int32_t v) { WriteLE(block_, f.offset, v); }
void TTarnRecordData::SetInt64(const TTarnField& f, std::int64_t v) { WriteLE(block_, f.offset, v); }
void TTarnRecordData::SetDouble(const TTarnField& f, double v) { WriteLE(block_, f.offset, v); }

void TTarnRecordData::SetBytes(const TTarnField& f, const QByteArray& bytes) {
  if (IsLongKind(f.kind)) {
    QByteArrayView value(bytes);
    if (f.kind == TTarnFieldKind::String) {
      const qsizetype nul = bytes.indexOf('\0');
      // A String keeps only the bytes before the first NUL; the other long kinds keep every byte.
      if (nul >= 0) value = value.first(nul);
    }
    SetLong(f.longIndex, value);
    return;
  }
  char* p = block_.data() + f.offset;
  std::memset(p, 0, static_cast<size_t>(f.slotSize));
  // After zeroing, at most slotSize - 1 bytes are copied, so a NUL always ends the value: in a
  // 21-byte slot, a 30-byte value keeps its first 20 bytes.
  const qsizetype n = std::min<qsizetype>(bytes.size(), f.slotSize - 1);
  if (n > 0) std::memcpy(p, bytes.constData(), static_cast<size_t>(n));
}
