#include "table/TarnDatasetCompare.h"

#include "common/CodePage.h"

#include <array>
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
    if (f.longIndex < 0 || f.longIndex >= r.Longs().size()) return {};
    const QByteArray& b = r.Longs()[f.longIndex];
    return std::string_view(b.constData(), static_cast<size_t>(b.size()));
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
    : list_(list), fields_(fields), right_(rightAligned), ci_(caseInsensitive), desc_(descending),
      upper_(CurrentUpperTable().map) {}

void TTarnSortKeys::Add(const TTarnRecordData& r) {
  for (int idx : fields_) {
    const TTarnField& f = list_[idx];
    Part p{};
    p.text = nullptr;
    p.size = 0;
    switch (GroupOf(f.kind)) {
      case Group::Int: p.i = IntValue(f, r); break;
      case Group::Float: p.d = r.GetDouble(f); break;
      case Group::Bool: p.i = r.GetInt16(f) != 0 ? 1 : 0; break;
      case Group::SmallStr:
      case Group::String:
      case Group::Memo: {
        const std::string_view s = RawText(f, r);
        p.text = s.data();
        p.size = s.size();
        p.prefix = 0;
        for (size_t i = 0; i < 8; ++i) {
          unsigned char c = i < s.size() ? static_cast<unsigned char>(s[i]) : 0;
          if (ci_) c = upper_[c];
          p.prefix = (p.prefix << 8) | c;
        }
        break;
      }
      case Group::Opaque: break;
    }
    parts_.push_back(p);
  }
}

int TTarnSortKeys::Compare(size_t a, size_t b) const {
  const size_t k = fields_.size();
  const Part* x = &parts_[a * k];
  const Part* y = &parts_[b * k];
  for (size_t j = 0; j < k; ++j) {
    const int idx = fields_[j];
    int c = 0;
    switch (GroupOf(list_[idx].kind)) {
      case Group::Int: c = Cmp(x[j].i, y[j].i); break;
      case Group::Float: c = Cmp(x[j].d, y[j].d); break;
      case Group::Bool: c = x[j].i == y[j].i ? 0 : (x[j].i ? -1 : 1); break;
      case Group::SmallStr:
        if (right_[static_cast<size_t>(idx)] && x[j].size != y[j].size) {
          c = x[j].size < y[j].size ? -1 : 1;
        } else if (x[j].prefix != y[j].prefix) {
          c = x[j].prefix < y[j].prefix ? -1 : 1;  // text holds no NUL: the padding sorts first
        } else if (x[j].size <= 8 && y[j].size <= 8) {
          c = Cmp(x[j].size, y[j].size);
        } else {
          c = CompareText(std::string_view(x[j].text, x[j].size), std::string_view(y[j].text, y[j].size), ci_);
        }
        break;
      case Group::String:
      case Group::Memo:
        if (x[j].size == 0 || y[j].size == 0) {
          c = Cmp(x[j].size, y[j].size);
        } else if (x[j].prefix != y[j].prefix) {
          c = x[j].prefix < y[j].prefix ? -1 : 1;
        } else {
          c = CompareText(std::string_view(x[j].text, x[j].size), std::string_view(y[j].text, y[j].size), ci_);
        }
        break;
      case Group::Opaque: break;
    }
    if (c != 0) return desc_ ? -c : c;
  }
  return 0;
}
