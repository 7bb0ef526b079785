#pragma once
// The byte layout of the table image, shared by its reader and its writer; not for other code.
//
// An image is the int32 total length, the kind byte ('S' plain, 'P' protected, 'E' an
// error text), for 'P' the 40-byte key block, the record count, field count and length of
// the field description section (int32 each), that section, then (encrypted for 'P') an
// optional comment ('*', int16 length, bytes) and the records: each a presence map of one
// byte per field followed by the values that are present.
#include "common/CodePage.h"
#include "table/TarnField.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace tableimage {

constexpr char kKindPlain = 'S';
constexpr char kKindProtected = 'P';
constexpr char kKindError = 'E';
constexpr char kSeparator = 0x12;   // ends each field descriptor
constexpr char kSectionEnd = 0x14;  // ends the field description section
constexpr char kCommentMark = '*';
// A protected image's key block: the key of its encrypted part (a GUID in braces, 38
// characters) encrypted with the password, then the CRC-16 of the plain key.
constexpr int kKeyTextLength = 38;
constexpr int kKeyBlockLength = 40;

template <typename T>
T Get(const char* p) {
  T v;
  std::memcpy(&v, p, sizeof(T));  // the image and the supported hosts are little-endian
  return v;
}

template <typename T>
void Put(char* p, T v) {
  std::memcpy(p, &v, sizeof(T));
}

// How a field's value is laid out in a record of the image.
enum class TWireKind : unsigned char { None, Int16, Int32, Int64, Float, SmallStr, String, Large };

inline TWireKind WireKind(TTarnFieldKind k) {
  switch (k) {
    case TTarnFieldKind::SmallInt:
    case TTarnFieldKind::Boolean:
      return TWireKind::Int16;
    case TTarnFieldKind::Integer:
    case TTarnFieldKind::Date:
    case TTarnFieldKind::Time:
    case TTarnFieldKind::AutoInc:
      return TWireKind::Int32;
    case TTarnFieldKind::Int64:
      return TWireKind::Int64;
    case TTarnFieldKind::Double:
    case TTarnFieldKind::Currency:
    case TTarnFieldKind::DateTime:
      return TWireKind::Float;
    case TTarnFieldKind::SmallStr:
      return TWireKind::SmallStr;
    case TTarnFieldKind::String:
      return TWireKind::String;
    case TTarnFieldKind::Blob:
    case TTarnFieldKind::Memo:
    case TTarnFieldKind::FmtMemo:
    case TTarnFieldKind::Graphic:
      return TWireKind::Large;
    case TTarnFieldKind::Unknown:
      break;
  }
  return TWireKind::None;
}

struct TFieldPlan {
  TWireKind wire;
  int offset;
  int slotSize;
  int longIndex;
};

inline std::vector<TFieldPlan> PlanFields(const TTarnFieldList& fields) {
  std::vector<TFieldPlan> plan;
  plan.reserve(static_cast<size_t>(fields.Count()));
  for (const TTarnField& f : fields.Fields()) plan.push_back({WireKind(f.kind), f.offset, f.slotSize, f.longIndex});
  return plan;
}

// Reports the rounded percentage each time it changes.
class TProgress {
 public:
  TProgress(const std::function<void(int)>& callback, qint64 total) : callback_(callback), total_(total) {}
  void Done(qint64 done) {
    if (!callback_) return;
    // A repair reads more records than the header declared: never past 100.
    const int pct = total_ <= 0 ? 100 : static_cast<int>(std::min<qint64>(100, (done * 100 + total_ / 2) / total_));
    if (pct != last_) {
      last_ = pct;
      callback_(pct);
    }
  }

 private:
  const std::function<void(int)>& callback_;
  qint64 total_;
  int last_ = -1;
};

inline QByteArray PasswordBytes(const QString& password) { return CurrentCodePage()->FromUnicode(password); }

}  // namespace tableimage
