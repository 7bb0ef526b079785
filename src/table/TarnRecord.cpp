#include "table/TarnRecord.h"

#include <cstring>

namespace {
template <typename T>
T ReadLE(const QByteArray& block, int offset) {
  T v{};
  std::memcpy(&v, block.constData() + offset, sizeof(T));  // x86-64 and ARM64 are little-endian
  return v;
}

template <typename T>
void WriteLE(QByteArray& block, int offset, T v) {
  std::memcpy(block.data() + offset, &v, sizeof(T));
}
}  // namespace

TTarnRecordData::TTarnRecordData(const TTarnFieldList& fields)
    : fixed_(fields.FixedSize(), '\0') {
  longs_.resize(fields.LongCount());
}

bool TTarnRecordData::IsEmpty(const TTarnField& f) const {
  if (IsLongKind(f.kind)) return longs_.value(f.longIndex).isEmpty();
  const char* p = fixed_.constData() + f.offset;
  for (int i = 0; i < f.slotSize; ++i) {
    if (p[i] != 0) return false;
  }
  return true;
}

void TTarnRecordData::Clear(const TTarnField& f) {
  if (IsLongKind(f.kind)) {
    longs_[f.longIndex].clear();
  } else {
    std::memset(fixed_.data() + f.offset, 0, static_cast<size_t>(f.slotSize));
  }
}

std::int16_t TTarnRecordData::GetInt16(const TTarnField& f) const { return ReadLE<std::int16_t>(fixed_, f.offset); }
std::int32_t TTarnRecordData::GetInt32(const TTarnField& f) const { return ReadLE<std::int32_t>(fixed_, f.offset); }
std::int64_t TTarnRecordData::GetInt64(const TTarnField& f) const { return ReadLE<std::int64_t>(fixed_, f.offset); }
double TTarnRecordData::GetDouble(const TTarnField& f) const { return ReadLE<double>(fixed_, f.offset); }

QByteArray TTarnRecordData::GetBytes(const TTarnField& f) const {
  if (IsLongKind(f.kind)) return longs_.value(f.longIndex);
  return BytesView(f).toByteArray();
}

QByteArrayView TTarnRecordData::BytesView(const TTarnField& f) const {
  if (IsLongKind(f.kind)) {
    if (f.longIndex < 0 || f.longIndex >= longs_.size()) return {};
    return QByteArrayView(longs_[f.longIndex]);
  }
  const char* p = fixed_.constData() + f.offset;
  const size_t len = strnlen(p, static_cast<size_t>(f.slotSize));
  return QByteArrayView(p, static_cast<qsizetype>(len));
}

void TTarnRecordData::SetInt16(const TTarnField& f, std::int16_t v) { WriteLE(fixed_, f.offset, v); }
void TTarnRecordData::SetInt32(const TTarnField& f, std::int32_t v) { WriteLE(fixed_, f.offset, v); }
void TTarnRecordData::SetInt64(const TTarnField& f, std::int64_t v) { WriteLE(fixed_, f.offset, v); }
void TTarnRecordData::SetDouble(const TTarnField& f, double v) { WriteLE(fixed_, f.offset, v); }

void TTarnRecordData::SetBytes(const TTarnField& f, const QByteArray& bytes) {
  if (IsLongKind(f.kind)) {
    if (f.kind == TTarnFieldKind::String) {
      const qsizetype nul = bytes.indexOf('\0');
      longs_[f.longIndex] = nul < 0 ? bytes : bytes.left(nul);
    } else {
      longs_[f.longIndex] = bytes;
    }
    return;
  }
  char* p = fixed_.data() + f.offset;
  std::memset(p, 0, static_cast<size_t>(f.slotSize));
  const qsizetype n = std::min<qsizetype>(bytes.size(), f.slotSize - 1);
  if (n > 0) std::memcpy(p, bytes.constData(), static_cast<size_t>(n));
}
