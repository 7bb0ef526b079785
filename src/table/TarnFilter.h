#pragma once
// The filter expression language: comparisons joined by AND, each "[table.]field op value"
// with op one of = <> > < >= <= LIKE and value a quoted string, a number (optionally with a
// leading "-"), another field, or NULL, TRUE, FALSE.
#include "table/TarnField.h"
#include "table/TarnMask.h"
#include "table/TarnRecord.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

enum class TTarnCompareOp { Equal, NotEqual, Greater, Less, GreaterEqual, LessEqual, Like };

// One comparison as written; names are bound to fields when the view is built.
struct TTarnFilterTerm {
  QString field;
  TTarnCompareOp op = TTarnCompareOp::Equal;
  enum class Value { Constant, Field, Null, True, False } valueKind = Value::Constant;
  QString value;  // the constant's text or the other field's name
};

// Parses a filter; throws ETarnError ("Error in comparison expression" or a tokenizer message).
std::vector<TTarnFilterTerm> ParseTarnFilter(const QString& expression);

// Converts a constant text to a field's kind the way filters and ranges do, into `record`'s
// slot for that field (a text that does not convert leaves the empty value).
void AssignFilterConstant(const TTarnField& field, const QString& text, TTarnRecordData& record);

// The text a field's value shows to a LIKE mask: dates "yyyy/mm/dd", date-times
// "yyyy/mm/dd hh:nn:ss", booleans "Yes"/"No", floats "0.######".
QString FilterValueText(const TTarnField& field, const TTarnRecordData& record);

// A filter bound to a table's fields, ready to test records.
class TTarnBoundFilter {
 public:
  // Throws ETarnError "Field %s is not found" / "Types of compared fields are not equal".
  // `rightAligned(i)` tells whether field i is displayed right-aligned.
  TTarnBoundFilter(const std::vector<TTarnFilterTerm>& terms, const TTarnFieldList& fields, bool caseInsensitive,
                   const std::vector<bool>& rightAligned);
  bool Accepts(const TTarnRecordData& record) const;

 private:
  struct Bound {
    int field = -1;
    int otherField = -1;
    TTarnCompareOp op;
    std::shared_ptr<TTarnRecordData> constant;
    std::optional<TTarnMask> mask;
  };
  const TTarnFieldList* fields_;
  bool caseInsensitive_;
  std::vector<bool> rightAligned_;
  std::vector<Bound> terms_;
};

// Quotes a value for a filter expression: in double quotes, every double quote doubled.
// Every filter built from user or file data goes through this.
QString QuoteFilterValue(const QString& value);
