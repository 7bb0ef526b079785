#pragma once
// Field descriptions of the table engine: the kinds a table can store, their type codes
// in a table image, and where each field's value lives in an in-memory record.
#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

enum class TTarnFieldKind : unsigned char {
  Unknown,
  SmallInt,
  Integer,
  Int64,
  Boolean,
  Double,
  Currency,
  Date,
  Time,
  DateTime,
  AutoInc,
  SmallStr,
  String,
  Blob,
  Memo,
  FmtMemo,
  Graphic,
};

// "Unknown", "SmallInt", ... in the order of the enumeration.
const char* FieldKindName(TTarnFieldKind kind);

// Whether the kind keeps its value outside the fixed slot area (String and the large objects).
constexpr bool IsLongKind(TTarnFieldKind k) {
  return k == TTarnFieldKind::String || k == TTarnFieldKind::Blob || k == TTarnFieldKind::Memo ||
         k == TTarnFieldKind::FmtMemo || k == TTarnFieldKind::Graphic;
}
constexpr bool IsLargeObjectKind(TTarnFieldKind k) { return IsLongKind(k) && k != TTarnFieldKind::String; }
constexpr bool IsTextKind(TTarnFieldKind k) { return k == TTarnFieldKind::SmallStr || k == TTarnFieldKind::String; }

// Longest text a SmallStr field holds; longer string fields are stored as String.
constexpr int kMaxSmallStrSize = 35;
// Size of a String field whose descriptor gives none.
constexpr int kDefaultStringSize = 100;
// Longest String value the reader accepts; the writer refuses longer values.
constexpr int kMaxStringValueLength = 8191;
// Longest large-object value the reader accepts.
constexpr qint64 kMaxBlobValueLength = 1073741823;

struct TTarnField {
  QString name;                   // as in the file: spaces already turned into "_"
  QString origin = QStringLiteral("XXX");
  TTarnFieldKind kind = TTarnFieldKind::Unknown;
  int size = 0;                   // SmallStr and String: maximum length in characters; else 0
  QString defaultText;            // "~<default>~" of the descriptor
  QString extraText;              // "~<extra>", kept and written back unchanged
  int slotSize = 0;               // bytes in the fixed area (0 for long kinds)
  int offset = 0;                 // offset of the slot in the fixed area
  int longIndex = -1;             // index into a record's long values (long kinds only)

  // The one-character type code of the kind ("l", "i", "0".."Z", "s", ...).
  char TypeCode() const;
};

// A field of the given kind and size, with its slot size set (offset and long index are set
// by TTarnFieldList::Add). A string field of size <= 35 becomes SmallStr, else String.
TTarnField MakeField(const QString& name, TTarnFieldKind kind, int size = 0);
// The kind and size a type code stands for; std::nullopt for an unknown code.
// `sizeText` is what follows "s" in a descriptor (empty means 100).
std::optional<TTarnField> FieldFromTypeCode(const QString& name, char code, const QString& sizeText = {});

// The ordered fields of a table with their layout in a record.
class TTarnFieldList {
 public:
  void Add(TTarnField field);  // lays the field out after the ones already there
  void Clear();
  int Count() const { return static_cast<int>(fields_.size()); }
  const TTarnField& operator[](int i) const { return fields_[static_cast<size_t>(i)]; }
  const std::vector<TTarnField>& Fields() const { return fields_; }
  // Index of the field with that name (case-insensitive), or -1.
  int IndexOf(const QString& name) const;
  int FixedSize() const { return fixedSize_; }
  int LongCount() const { return longCount_; }

 private:
  std::vector<TTarnField> fields_;
  int fixedSize_ = 0;
  int longCount_ = 0;
};
