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
    switch (p.kind) {
      case Part::Int16: boundedRoom_ += 2; break;
      case Part::Int32: boundedRoom_ += 4; break;
      case Part::Int64:
      case Part::Double: boundedRoom_ += 8; break;
      case Part::Bool: boundedRoom_ += 1; break;
      case Part::Text: boundedRoom_ += static_cast<size_t>(p.slotSize) + 2; break;
      case Part::RightText: boundedRoom_ += static_cast<size_t>(p.slotSize) + 4; break;
      default: break;
    }
  }
}

void TTarnSortKeys::Reserve(size_t records) {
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

// Writes `v` big-endian at `out`; returns the end.
template <typename T>
char* PutBigEndian(char* out, T v) {
  const T big = qToBigEndian(v);
  std::memcpy(out, &big, sizeof big);
  return out + sizeof big;
}

template <typename T>
T ReadFixed(const char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);  // the fixed area is little-endian, as this machine
  return v;
}

}  // namespace

char* TTarnSortKeys::PutText(char* out, std::string_view text, bool escapeNul) {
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
  return out;
}

void TTarnSortKeys::Add(const TTarnRecordData& r) {
  static_assert(std::endian::native == std::endian::little);
  const char* fixed = r.Fixed().constData();
  // Room for every part of bounded size at once; a long value asks for its own on top.
  char* out = Room(boundedRoom_);
  for (const Part& p : parts_) {
    switch (p.kind) {
      // An integer takes its own width, so a date and a time share the first eight bytes.
      case Part::Int16: out = PutBigEndian<quint16>(out, ReadFixed<quint16>(fixed + p.offset) ^ 0x8000u); break;
      case Part::Int32: out = PutBigEndian<quint32>(out, ReadFixed<quint32>(fixed + p.offset) ^ 0x80000000u); break;
      case Part::Int64: out = PutBigEndian<quint64>(out, ReadFixed<quint64>(fixed + p.offset) ^ (quint64{1} << 63)); break;
      case Part::Double: {
        double d = ReadFixed<double>(fixed + p.offset);
        if (d == 0) d = 0;  // -0 and +0 are equal
        quint64 bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        out = PutBigEndian<quint64>(out, (bits >> 63) ? ~bits : bits | (quint64{1} << 63));
        break;
      }
      case Part::Bool:
        *out++ = ReadFixed<qint16>(fixed + p.offset) != 0 ? '\0' : '\1';  // true sorts before false
        break;
      case Part::Text: {
        // Copied up to its NUL in one loop: slot texts are short (calls, modes, countries).
        const char* text = fixed + p.offset;
        if (ci_) {
          for (int i = 0; i < p.slotSize && text[i]; ++i) *out++ = static_cast<char>(upper_[static_cast<unsigned char>(text[i])]);
        } else {
          for (int i = 0; i < p.slotSize && text[i]; ++i) *out++ = text[i];
        }
        *out++ = '\0';
        *out++ = '\0';
        break;
      }
      case Part::RightText: {
        const char* text = fixed + p.offset;
        const size_t size = strnlen(text, static_cast<size_t>(p.slotSize));
        out = PutBigEndian<quint16>(out, static_cast<quint16>(size));  // the shorter first
        out = PutText(out, std::string_view(text, size), false);
        break;
      }
      // A String is empty exactly when its text is: the end mark alone sorts it first.
      case Part::LongText:
      case Part::LongBinary: {
        const QByteArrayView b = r.Long(p.longIndex);
        const size_t at = static_cast<size_t>(out - Bytes());
        used_ = at;
        out = Room(2 * static_cast<size_t>(b.size()) + 2 + boundedRoom_);
        out = PutText(out, std::string_view(b.data(), static_cast<size_t>(b.size())), p.kind == Part::LongBinary);
        break;
      }
      case Part::None: break;
    }
  }
  used_ = static_cast<size_t>(out - Bytes());
  offsets_.push_back(used_);
}

TTarnSortKeys TTarnSortKeys::EmptyLike() const {
  TTarnSortKeys keys;
  keys.parts_ = parts_;
  keys.ci_ = ci_;
  keys.desc_ = desc_;
  keys.upper_ = upper_;
  keys.boundedRoom_ = boundedRoom_;
  return keys;
}

void TTarnSortKeys::Append(const TTarnSortKeys& other) {
  const size_t base = used_;
  if (other.used_) std::memcpy(Room(other.used_), other.Bytes(), other.used_);
  used_ += other.used_;
  offsets_.reserve(offsets_.size() + other.Count());
  for (size_t i = 1; i < other.offsets_.size(); ++i) offsets_.push_back(base + other.offsets_[i]);
}

int TTarnSortKeys::CompareKeys(size_t a, size_t b) const {
  const std::string_view x(Bytes() + offsets_[a], offsets_[a + 1] - offsets_[a]);
  const std::string_view y(Bytes() + offsets_[b], offsets_[b + 1] - offsets_[b]);
  const size_t n = std::min(x.size(), y.size());
  if (n > 0) {
    const int c = std::memcmp(x.data(), y.data(), n);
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

// One record in a sort: sixteen key bytes from the depth being sorted, as two big-endian
// numbers (zero past the key's end), then how many key bytes there are from that depth on
// (capped at 16) above the record number. Comparing the three numbers compares the keys at
// that depth: a key that ends inside the sixteen bytes sorts before a longer one with the
// same bytes, and equal keys go by record number. Sixteen bytes hold a call with a date and
// a time, or a date, a time and a frequency, so most sorts never read a key again.
struct TTarnSortKeys::SortEntry {
  quint64 high;
  quint64 low;
  quint64 rest;
};

// A function object, so that the sorts inline the comparison.
struct TTarnSortKeys::EntryLess {
  bool operator()(const SortEntry& a, const SortEntry& b) const {
    if (a.high != b.high) return a.high < b.high;
    return a.low != b.low ? a.low < b.low : a.rest < b.rest;
  }
};

namespace {
constexpr size_t kEntryBytes = 16;  // key bytes an entry holds
}  // namespace

void TTarnSortKeys::SetChunk(SortEntry& e, uint32_t index, size_t depth) const {
  const size_t from = offsets_[index] + kEntryBytes * depth;
  const size_t left = offsets_[index + 1] - from;
  unsigned char bytes[kEntryBytes] = {};
  std::memcpy(bytes, Bytes() + from, std::min(left, kEntryBytes));
  quint64 high = 0, low = 0;
  std::memcpy(&high, bytes, 8);
  std::memcpy(&low, bytes + 8, 8);
  high = qFromBigEndian(high);
  low = qFromBigEndian(low);
  const quint64 tail = std::min(left, kEntryBytes);
  // Descending turns the numbers round; equal keys still go by record number.
  e.high = desc_ ? ~high : high;
  e.low = desc_ ? ~low : low;
  e.rest = ((desc_ ? kEntryBytes - tail : tail) << 32) | index;
}

void TTarnSortKeys::SortDeeper(SortEntry* first, SortEntry* last) const {
  // Entries equal in their sixteen bytes whose keys go on are sorted again on the next
  // sixteen bytes, and so on. Each key is read once per depth it needs, not once per
  // comparison, which matters when the first bytes (a country, a call) are often shared.
  const quint64 goesOn = quint64{desc_ ? 0u : kEntryBytes} << 32;
  const quint64 tailMask = quint64{0xFF} << 32;
  struct Range {
    SortEntry* first;
    SortEntry* last;
    size_t depth;
  };
  std::vector<Range> todo{{first, last, 0}};
  while (!todo.empty()) {
    const Range r = todo.back();
    todo.pop_back();
    for (SortEntry* run = r.first; run < r.last;) {
      SortEntry* end = run + 1;
      if ((run->rest & tailMask) == goesOn)
        while (end < r.last && end->high == run->high && end->low == run->low && (end->rest & tailMask) == goesOn) ++end;
      if (end - run > 1) {
        for (SortEntry* e = run; e < end; ++e) SetChunk(*e, static_cast<uint32_t>(e->rest), r.depth + 1);
        std::sort(run, end, EntryLess{});
        todo.push_back({run, end, r.depth + 1});
      }
      run = end;
    }
  }
}

std::vector<uint32_t> TTarnSortKeys::SortedOrder() const {
  const size_t n = Count();
  std::vector<uint32_t> order(n);
  // Entries for the sort and, for a large set, the merge of its two sorted halves.
  const bool parallel = n >= kParallelSortMinimum;
  TBigBuffer buffer((parallel ? 2 : 1) * n * sizeof(SortEntry));
  auto* entries = reinterpret_cast<SortEntry*>(buffer.Data());
  auto fill = [&](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) SetChunk(entries[i], static_cast<uint32_t>(i), 0);
  };
  if (!parallel) {
    fill(0, n);
    std::sort(entries, entries + n, EntryLess{});
    SortDeeper(entries, entries + n);
    for (size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(entries[i].rest);
    return order;
  }
  // A large log opens with four sorts (its view and three clones): each sorts its two
  // halves at once on two threads and merges them, then the deeper sorts of the first and
  // second part of the merged entries run on two threads. The keys are only read meanwhile.
  const size_t half = n / 2;
  auto firstHalf = std::async(std::launch::async, [&] {
    fill(0, half);
    std::sort(entries, entries + half, EntryLess{});
  });
  fill(half, n);
  std::sort(entries + half, entries + n, EntryLess{});
  firstHalf.get();
  SortEntry* merged = entries + n;
  std::merge(entries, entries + half, entries + half, entries + n, merged, EntryLess{});
  // The parts meet where one run of equal first bytes ends, so no run is split.
  size_t cut = half;
  while (cut < n && merged[cut].high == merged[cut - 1].high && merged[cut].low == merged[cut - 1].low) ++cut;
  auto firstPart = std::async(std::launch::async, [&] { SortDeeper(merged, merged + cut); });
  SortDeeper(merged + cut, merged + n);
  firstPart.get();
  for (size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(merged[i].rest);
  return order;
}
