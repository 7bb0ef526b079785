#include "table/TarnDatasetCompare.h"

#include "common/CodePage.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <bit>
#include <future>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

enum class Group { Int, Float, Bool, SmallStr, String, Memo, Opaque };

Group GroupOf(TTarnFieldKind k) {
  switch (k) {
    case TTarnFieldKind::SmallInt:
    case TTarnFieldKind::Integer:
    case TTarnFieldKind::Int64:
    case TTarnFieldKind::Date:
    case TTarnFieldKind::Time:
    case TTarnFieldKind::AutoInc:
      return Group::Int;
    case TTarnFieldKind::Double:
    case TTarnFieldKind::Currency:
    case TTarnFieldKind::DateTime:
      return Group::Float;
    case TTarnFieldKind::Boolean:
      return Group::Bool;
    case TTarnFieldKind::SmallStr:
      return Group::SmallStr;
    case TTarnFieldKind::String:
      return Group::String;
    case TTarnFieldKind::Memo:
    case TTarnFieldKind::FmtMemo:
      return Group::Memo;
    default:
      return Group::Opaque;
  }
}

qint64 IntValue(const TTarnField& f, const TTarnRecordData& r) {
  switch (f.kind) {
    case TTarnFieldKind::SmallInt: return r.GetInt16(f);
    case TTarnFieldKind::Int64: return r.GetInt64(f);
    default: return r.GetInt32(f);
  }
}

// Upper-case table of the current code page, rebuilt when the code page changes.
struct UpperTable {
  std::shared_ptr<const TCodePage> page;
  std::array<unsigned char, 256> map{};
};

const UpperTable& CurrentUpperTable() {
  static std::mutex mutex;
  static std::shared_ptr<UpperTable> table;
  const auto page = CurrentCodePage();
  std::lock_guard<std::mutex> lock(mutex);
  if (!table || table->page != page) {
    auto t = std::make_shared<UpperTable>();
    t->page = page;
    for (int b = 0; b < 256; ++b) {
      const char c = static_cast<char>(b);
      const QString s = page->ToUnicode(&c, 1).toUpper();
      bool lost = false;
      const QByteArray up = page->FromUnicode(s, &lost);
      t->map[static_cast<size_t>(b)] = (!lost && up.size() == 1) ? static_cast<unsigned char>(up[0]) : static_cast<unsigned char>(b);
    }
    table = t;
  }
  return *table;
}

template <typename T>
int Cmp(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

bool KindsCompatible(TTarnFieldKind a, TTarnFieldKind b) {
  if (a == b) return true;
  auto intish = [](TTarnFieldKind k) {
    return k == TTarnFieldKind::Integer || k == TTarnFieldKind::Date || k == TTarnFieldKind::Time ||
           k == TTarnFieldKind::AutoInc;
  };
  auto floatish = [](TTarnFieldKind k) {
    return k == TTarnFieldKind::Double || k == TTarnFieldKind::Currency || k == TTarnFieldKind::DateTime;
  };
  return (intish(a) && intish(b)) || (floatish(a) && floatish(b));
}

QByteArray UpperBytes(const QByteArray& bytes) {
  const auto& t = CurrentUpperTable();
  QByteArray out(bytes.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < bytes.size(); ++i) out[i] = static_cast<char>(t.map[static_cast<unsigned char>(bytes[i])]);
  return out;
}

std::string_view RawText(const TTarnField& f, const TTarnRecordData& r) {
  if (IsLongKind(f.kind)) {
    const QByteArrayView b = r.Long(f.longIndex);
    return std::string_view(b.data(), static_cast<size_t>(b.size()));
  }
  const char* p = r.Fixed().constData() + f.offset;
  return std::string_view(p, strnlen(p, static_cast<size_t>(f.slotSize)));
}

int CompareText(std::string_view a, std::string_view b, bool caseInsensitive) {
  const size_t n = std::min(a.size(), b.size());
  if (caseInsensitive) {
    const auto& t = CurrentUpperTable();
    for (size_t i = 0; i < n; ++i) {
      const unsigned char x = t.map[static_cast<unsigned char>(a[i])];
      const unsigned char y = t.map[static_cast<unsigned char>(b[i])];
      if (x != y) return x < y ? -1 : 1;
    }
  } else if (n > 0) {
    const int c = std::memcmp(a.data(), b.data(), n);
    if (c != 0) return c < 0 ? -1 : 1;
  }
  return Cmp(a.size(), b.size());
}

int CompareFieldValues(const TTarnField& fa, const TTarnRecordData& a, const TTarnField& fb,
                       const TTarnRecordData& b, bool caseInsensitive, bool rightAligned) {
  switch (GroupOf(fa.kind)) {
    case Group::Int:
      if (GroupOf(fb.kind) == Group::Float) return Cmp(static_cast<double>(IntValue(fa, a)), b.GetDouble(fb));
      return Cmp(IntValue(fa, a), IntValue(fb, b));
    case Group::Float:
      if (GroupOf(fb.kind) == Group::Int) return Cmp(a.GetDouble(fa), static_cast<double>(IntValue(fb, b)));
      return Cmp(a.GetDouble(fa), b.GetDouble(fb));
    case Group::Bool: {
      const bool x = a.GetInt16(fa) != 0;
      const bool y = b.GetInt16(fb) != 0;
      if (x == y) return 0;
      return x ? -1 : 1;  // true sorts before false
    }
    case Group::SmallStr: {
      const std::string_view x = RawText(fa, a);
      const std::string_view y = RawText(fb, b);
      if (rightAligned && x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
      return CompareText(x, y, caseInsensitive);
    }
    case Group::String: {
      const bool ex = a.IsEmpty(fa);
      const bool ey = b.IsEmpty(fb);
      if (ex || ey) return Cmp(!ex, !ey);
      return CompareText(RawText(fa, a), RawText(fb, b), caseInsensitive);
    }
    case Group::Memo: {
      const std::string_view x = RawText(fa, a);
      const std::string_view y = RawText(fb, b);
      if (x.empty() || y.empty()) return Cmp(x.size(), y.size());
      return CompareText(x, y, caseInsensitive);
    }
    case Group::Opaque:
      return 0;
  }
  return 0;
}

TTarnSortKeys::TTarnSortKeys(const TTarnFieldList& list, const std::vector<int>& fields,
                             const std::vector<bool>& rightAligned, bool caseInsensitive, bool descending)
    : ci_(caseInsensitive), desc_(descending), upper_(CurrentUpperTable().map) {
  for (int idx : fields) {
    const TTarnField& f = list[idx];
    Part p{Part::None, f.offset, f.slotSize, f.longIndex};
    switch (f.kind) {
      case TTarnFieldKind::SmallInt: p.kind = Part::Int16; break;
      case TTarnFieldKind::Int64: p.kind = Part::Int64; break;
      case TTarnFieldKind::Boolean: p.kind = Part::Bool; break;
      case TTarnFieldKind::String: p.kind = Part::LongText; break;
      default:
        switch (GroupOf(f.kind)) {
          case Group::Int: p.kind = Part::Int32; break;
          case Group::Float: p.kind = Part::Double; break;
          case Group::SmallStr:
            p.kind = rightAligned[static_cast<size_t>(idx)] ? Part::RightText : Part::Text;
            break;
          case Group::Memo: p.kind = Part::LongBinary; break;
          default: break;
        }
    }
    parts_.push_back(p);
  }
}

void TTarnSortKeys::Reserve(size_t records) {
  prefixes_.reserve(records);
  offsets_.reserve(records + 1);
  Grow(records * 32);
}

void TTarnSortKeys::Grow(size_t bytes) {
  const size_t capacity = std::max(capacity_ * 2, used_ + bytes);
  auto grown = std::make_unique<TBigBuffer>(capacity);
  if (used_) std::memcpy(grown->Data(), Bytes(), used_);
  bytes_ = std::move(grown);
  capacity_ = capacity;
}

namespace {

void PutBigEndian(char* out, quint64 v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) *out++ = static_cast<char>((v >> (8 * i)) & 0xFF);
}

template <typename T>
T ReadFixed(const char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);  // the fixed area is little-endian, as this machine
  return v;
}

}  // namespace

void TTarnSortKeys::AddText(std::string_view text, bool escapeNul) {
  char* out = Room(2 * text.size() + 2);
  if (!ci_ && !escapeNul) {
    std::memcpy(out, text.data(), text.size());
    out += text.size();
  } else {
    for (const char ch : text) {
      const unsigned char c = ci_ ? upper_[static_cast<unsigned char>(ch)] : static_cast<unsigned char>(ch);
      *out++ = static_cast<char>(c);
      // Only a large object can hold a NUL; written as 00 FF it still sorts below every
      // other byte but above the end mark 00 00.
      if (c == 0 && escapeNul) *out++ = static_cast<char>(0xFF);
    }
  }
  *out++ = '\0';
  *out++ = '\0';
  used_ = static_cast<size_t>(out - Bytes());
}

void TTarnSortKeys::Add(const TTarnRecordData& r) {
  static_assert(std::endian::native == std::endian::little);
  const size_t start = used_;
  const char* fixed = r.Fixed().constData();
  auto longText = [&r](int i) {
    const QByteArrayView b = r.Long(i);
    return std::string_view(b.data(), static_cast<size_t>(b.size()));
  };
  auto putInt = [this](qint64 v) {
    PutBigEndian(Room(8), static_cast<quint64>(v) ^ (quint64{1} << 63), 8);
    used_ += 8;
  };
  for (const Part& p : parts_) {
    switch (p.kind) {
      case Part::Int16: putInt(ReadFixed<qint16>(fixed + p.offset)); break;
      case Part::Int32: putInt(ReadFixed<qint32>(fixed + p.offset)); break;
      case Part::Int64: putInt(ReadFixed<qint64>(fixed + p.offset)); break;
      case Part::Double: {
        double d = ReadFixed<double>(fixed + p.offset);
        if (d == 0) d = 0;  // -0 and +0 are equal
        quint64 bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        bits = (bits >> 63) ? ~bits : bits | (quint64{1} << 63);
        PutBigEndian(Room(8), bits, 8);
        used_ += 8;
        break;
      }
      case Part::Bool:
        *Room(1) = ReadFixed<qint16>(fixed + p.offset) != 0 ? '\0' : '\1';  // true sorts before false
        ++used_;
        break;
      case Part::Text:
      case Part::RightText: {
        const char* text = fixed + p.offset;
        const size_t size = strnlen(text, static_cast<size_t>(p.slotSize));
        if (p.kind == Part::RightText) {  // the shorter first
          PutBigEndian(Room(2), size, 2);
          used_ += 2;
        }
        AddText(std::string_view(text, size), false);
        break;
      }
      // A String is empty exactly when its text is: the end mark alone sorts it first.
      case Part::LongText: AddText(longText(p.longIndex), false); break;
      case Part::LongBinary: AddText(longText(p.longIndex), true); break;
      case Part::None: break;
    }
  }
  offsets_.push_back(used_);
  // The first eight bytes as one big-endian number, zero-padded past the key's end.
  unsigned char first[8] = {};
  std::memcpy(first, Bytes() + start, std::min<size_t>(8, used_ - start));
  quint64 prefix = 0;
  std::memcpy(&prefix, first, 8);
  prefixes_.push_back(qFromBigEndian(prefix));
}

TTarnSortKeys TTarnSortKeys::EmptyLike() const {
  TTarnSortKeys keys;
  keys.parts_ = parts_;
  keys.ci_ = ci_;
  keys.desc_ = desc_;
  keys.upper_ = upper_;
  return keys;
}

void TTarnSortKeys::Append(const TTarnSortKeys& other) {
  const size_t base = used_;
  if (other.used_) std::memcpy(Room(other.used_), other.Bytes(), other.used_);
  used_ += other.used_;
  offsets_.reserve(offsets_.size() + other.Count());
  for (size_t i = 1; i < other.offsets_.size(); ++i) offsets_.push_back(base + other.offsets_[i]);
  prefixes_.insert(prefixes_.end(), other.prefixes_.begin(), other.prefixes_.end());
}

int TTarnSortKeys::CompareKeys(size_t a, size_t b) const {
  if (prefixes_[a] != prefixes_[b]) return prefixes_[a] < prefixes_[b] ? -1 : 1;
  const std::string_view x(Bytes() + offsets_[a], offsets_[a + 1] - offsets_[a]);
  const std::string_view y(Bytes() + offsets_[b], offsets_[b + 1] - offsets_[b]);
  // The first eight bytes are equal (or are padding of a shorter key).
  const size_t n = std::min(x.size(), y.size());
  if (n > 8) {
    const int c = std::memcmp(x.data() + 8, y.data() + 8, n - 8);
    if (c != 0) return c < 0 ? -1 : 1;
  }
  return Cmp(x.size(), y.size());
}

int TTarnSortKeys::Compare(size_t a, size_t b) const {
  const int c = CompareKeys(a, b);
  return desc_ ? -c : c;
}

bool TTarnSortKeys::InOrder() const {
  for (size_t i = 1; i < Count(); ++i)
    if (Compare(i - 1, i) > 0) return false;
  return true;
}

namespace {
// Below this many records one thread sorts: a thread costs more than it saves.
constexpr size_t kParallelSortMinimum = 16384;
}  // namespace

void TTarnSortKeys::AddAll(size_t count, const std::function<const TTarnRecordData&(size_t)>& record) {
  if (count < kParallelSortMinimum) {
    Reserve(Count() + count);
    for (size_t i = 0; i < count; ++i) Add(record(i));
    return;
  }
  // Building the keys costs as much as sorting them: the second half is keyed on its own
  // thread into a set of its own, then copied after the first.
  const size_t half = count / 2;
  TTarnSortKeys second = EmptyLike();
  auto secondHalf = std::async(std::launch::async, [&] {
    second.Reserve(count - half);
    for (size_t i = half; i < count; ++i) second.Add(record(i));
  });
  Reserve(Count() + count);
  for (size_t i = 0; i < half; ++i) Add(record(i));
  secondHalf.get();
  Append(second);
}

std::vector<uint32_t> TTarnSortKeys::SortedOrder() const {
  // Each entry carries its key's first eight bytes, so most comparisons stay inside the
  // array being sorted; only a tie there reads the rest of the two keys.
  struct Entry {
    quint64 prefix;
    uint32_t index;
  };
  std::vector<Entry> entries(Count());
  for (size_t i = 0; i < entries.size(); ++i) entries[i] = {desc_ ? ~prefixes_[i] : prefixes_[i], static_cast<uint32_t>(i)};
  // Ties go to the record added first, so an unstable sort gives the stable order.
  const auto less = [this](const Entry& a, const Entry& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    const int c = Compare(a.index, b.index);
    return c != 0 ? c < 0 : a.index < b.index;
  };
  std::vector<uint32_t> order(entries.size());
  if (entries.size() < kParallelSortMinimum) {
    std::sort(entries.begin(), entries.end(), less);
    for (size_t i = 0; i < entries.size(); ++i) order[i] = entries[i].index;
    return order;
  }
  // A large log opens with four sorts (its view and three clones): each sorts its two
  // halves at once on two threads and merges them. The keys are only read meanwhile.
  const auto middle = entries.begin() + static_cast<std::ptrdiff_t>(entries.size() / 2);
  auto firstHalf = std::async(std::launch::async, [&] { std::sort(entries.begin(), middle, less); });
  std::sort(middle, entries.end(), less);
  firstHalf.get();
  auto a = entries.begin(), b = middle;
  for (uint32_t& out : order) {
    if (b == entries.end() || (a != middle && !less(*b, *a))) {
      out = (a++)->index;
    } else {
      out = (b++)->index;
    }
  }
  return order;
}
