/*
 * Describes the columns of a table: their kind names, one-character type codes, byte sizes, and
 * their places in a record. MakeField normalises a requested kind and size, FieldFromTypeCode
 * reads a stored code back, and TTarnFieldList::Add places each field in the list in order. A
 * field whose kind the list treats as long gets a running long index. Every other field gets a
 * slot in the fixed part of the record at the current end.
 */
#include "table/TarnField.h"

namespace {
// Indexed by the kind's numeric value, so the order must follow TTarnFieldKind.
const char* const kKindNames[] = {"Unknown", "SmallInt", "Integer", "Int64",   "Boolean", "Double",
                                  "Currency", "Date",    "Time",    "DateTime", "AutoInc", "SmallStr",
                                  "String",  "BLOB",     "Memo",    "FmtMemo", "Graphic"};

// Returns 0 for kinds kept outside the fixed slots. A SmallStr of size 20 takes 21 bytes.
int FixedSlotSize(TTarnFieldKind k, int size) {
  switch (k) {
    case TTarnFieldKind::SmallInt:
    case TTarnFieldKind::Boolean:
      return 2;
    case TTarnFieldKind::Integer:
    case TTarnFieldKind::Date:
    case TTarnFieldKind::Time:
    case TTarnFieldKind::AutoInc:
      return 4;
    case TTarnFieldKind::Int64:
    case TTarnFieldKind::Double:
    case TTarnFieldKind::Currency:
    case TTarnFieldKind::DateTime:
      return 8;
    case TTarnFieldKind::SmallStr:
      return size + 1;
    default:
      return 0;
  }
}
}  // namespace

const char* FieldKindName(TTarnFieldKind kind) { return kKindNames[static_cast<int>(kind)]; }

char TTarnField::TypeCode() const {
  switch (kind) {
    case TTarnFieldKind::SmallInt: return 'l';
    case TTarnFieldKind::Integer: return 'i';
    case TTarnFieldKind::Int64: return 'e';
    case TTarnFieldKind::Boolean: return 'b';
    case TTarnFieldKind::Double: return 'f';
    case TTarnFieldKind::Currency: return 'c';
    case TTarnFieldKind::Date: return 'd';
    case TTarnFieldKind::Time: return 'v';
    case TTarnFieldKind::DateTime: return 't';
    case TTarnFieldKind::AutoInc: return 'a';
    // Sizes 0 to 9 become digits and larger ones become letters, so size 12 gives 'C'.
    // FieldFromTypeCode decodes these codes the same way.
    case TTarnFieldKind::SmallStr: return size < 10 ? static_cast<char>('0' + size) : static_cast<char>('A' + size - 10);
    case TTarnFieldKind::String: return 's';
    case TTarnFieldKind::Blob: return 'o';
    case TTarnFieldKind::Memo: return 'm';
    case TTarnFieldKind::FmtMemo: return 'r';
    case TTarnFieldKind::Graphic: return 'g';
    case TTarnFieldKind::Unknown: break;
  }
  return 's';  // a field of no storable kind is written as a String without size
}

TTarnField MakeField(const QString& name, TTarnFieldKind kind, int size) {
  TTarnField f;
  f.name = name;
  // Spaces become underscores, so "Unit price" is stored as "Unit_price".
  f.name.replace(QLatin1Char(' '), QLatin1Char('_'));
  if (IsTextKind(kind)) {
    if (size < 0) size = 0;
    // A negative size counts as 0. Text up to kMaxSmallStrSize becomes SmallStr; anything longer
    // becomes String.
    kind = size <= kMaxSmallStrSize ? TTarnFieldKind::SmallStr : TTarnFieldKind::String;
  } else if (kind == TTarnFieldKind::Unknown) {
    kind = TTarnFieldKind::String;
    size = kDefaultStringSize;
  } else {
    // Non-text kinds ignore the requested size.
    size = 0;
  }
  f.kind = kind;
  f.size = size;
  f.slotSize = FixedSlotSize(kind, size);
  return f;
}

// Returns nothing for an unknown code or a bad size. The name is kept as given, unlike in
// MakeField.
std::optional<TTarnField> FieldFromTypeCode(const QString& name, char code, const QString& sizeText) {
  TTarnFieldKind kind;
  int size = 0;
  switch (code) {
    case 'l': kind = TTarnFieldKind::SmallInt; break;
    case 'i': kind = TTarnFieldKind::Integer; break;
    case 'e': kind = TTarnFieldKind::Int64; break;
    case 'b': kind = TTarnFieldKind::Boolean; break;
    case 'f': kind = TTarnFieldKind::Double; break;
    case 'c': kind = TTarnFieldKind::Currency; break;
    case 'd': kind = TTarnFieldKind::Date; break;
    case 'v': kind = TTarnFieldKind::Time; break;
    case 't': kind = TTarnFieldKind::DateTime; break;
    case 'a': kind = TTarnFieldKind::AutoInc; break;
    case 'o': kind = TTarnFieldKind::Blob; break;
    case 'm': kind = TTarnFieldKind::Memo; break;
    case 'r': kind = TTarnFieldKind::FmtMemo; break;
    case 'g': kind = TTarnFieldKind::Graphic; break;
    case 's': {
      kind = TTarnFieldKind::String;
      // A missing size means the default size; "abc" or "-1" is rejected.
      if (sizeText.isEmpty()) {
        size = kDefaultStringSize;
      } else {
        bool ok = false;
        size = sizeText.toInt(&ok);
        if (!ok || size < 0) return std::nullopt;
      }
      break;
    }
    default:
      if (code >= '0' && code <= '9') {
        kind = TTarnFieldKind::SmallStr;
        // For example, '7' gives a SmallStr of size 7, and 'C' gives size 12.
        size = code - '0';
      } else if (code >= 'A' && code <= 'Z') {
        kind = TTarnFieldKind::SmallStr;
        size = code - 'A' + 10;
      } else {
        return std::nullopt;
      }
  }
  TTarnField f;
  f.name = name;
  f.kind = kind;
  f.size = size;
  f.slotSize = FixedSlotSize(kind, size);
  return f;
}

void TTarnFieldList::Add(TTarnField field) {
  // A long field takes no fixed bytes, so its offset equals the offset of the next fixed field.
  // For example, an Integer at offset 0 followed by a Double leaves the Double at offset 4 and
  // fixedSize_ at 12.
  if (IsLongKind(field.kind)) {
    field.slotSize = 0;
    field.offset = fixedSize_;
    field.longIndex = longCount_++;
  } else {
    field.offset = fixedSize_;
    field.longIndex = -1;
    fixedSize_ += field.slotSize;
  }
  fields_.push_back(std::move(field));
}

void TTarnFieldList::Clear() {
  // Resetting both counters makes the next Add start again at offset 0 and long index 0.
  fields_.clear();
  fixedSize_ = 0;
  longCount_ = 0;
}

int TTarnFieldList::IndexOf(const QString& name) const {
  for (size_t i = 0; i < fields_.size(); ++i) {
    // Names match without regard to case; the first match wins, and -1 means no field has the
    // name.
    if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  }
  return -1;
}
