/*
 * Turns a filter expression into terms, binds them to a table's fields, and tests records against
 * them. ParseTarnFilter runs the shared tokenizer and reads comparisons joined by AND.
 * TTarnBoundFilter resolves field names once, converts each constant into a one-record
 * TTarnRecordData through AssignFilterConstant, and compiles LIKE constants into a TTarnMask.
 * Accepts then compares each record with CompareFieldValues or, for LIKE, with the text
 * FilterValueText produces, stopping at the first failing term. The bound filter keeps a pointer
 * to the field list, so that list must outlive it.
 */
#include "table/TarnFilter.h"

#include "common/CodePage.h"
#include "common/DateTime.h"
#include "common/FormatSettings.h"
#include "common/Numbers.h"
#include "table/TarnDatasetCompare.h"
#include "table/TarnError.h"
#include "table/TarnParser.h"
#include "table/TableText.h"

#include <cmath>

namespace {

// Every grammar fault in ParseTarnFilter ends here with the same message, whatever token caused
// it.
[[noreturn]] void SyntaxError() { throw ETarnError(QStringLiteral("Error in comparison expression")); }

// LIKE arrives as a reserved word and the rest as symbols; the tokenizer has already joined "<=",
// ">=" and "<>" into single tokens.
std::optional<TTarnCompareOp> OpOf(const TTarnToken& t) {
  if (t.kind == TTarnTokenKind::Reserved && t.text == QLatin1String("LIKE")) return TTarnCompareOp::Like;
  if (t.kind != TTarnTokenKind::Symbol) return std::nullopt;
  if (t.text == QLatin1String("=")) return TTarnCompareOp::Equal;
  if (t.text == QLatin1String("<>")) return TTarnCompareOp::NotEqual;
  if (t.text == QLatin1String(">")) return TTarnCompareOp::Greater;
  if (t.text == QLatin1String("<")) return TTarnCompareOp::Less;
  if (t.text == QLatin1String(">=")) return TTarnCompareOp::GreaterEqual;
  if (t.text == QLatin1String("<=")) return TTarnCompareOp::LessEqual;
  return std::nullopt;
}

// Compared after trimming and upper-casing, so " yes " and "t" count as true; any other text, the
// empty text included, is false.
bool IsBooleanTrueText(const QString& text) {
  const QString u = text.trimmed().toUpper();
  // "ДА" is the Russian word for yes.
  return u == QLatin1String("TRUE") || u == QLatin1String("YES") || u == QLatin1String("T") ||
         u == QLatin1String("1") || u == QStringLiteral("\u0414\u0410");
}

// The locale's decimal separator is turned into '.' before parsing, so with a comma separator
// "1,5" reads as 1.5.
bool ConvertFloat(const QString& text, double* out) {
  QString t = text.trimmed();
  t.replace(DecimalSeparator(), QLatin1Char('.'));
  return TryStrToFloat(t, out);
}

// Cuts the encoded bytes, not the characters, to the field's size; a size of 0 or less keeps
// everything.
QByteArray Truncated(const QString& text, int size) {
  QByteArray b = EncodeLegacy(text);
  if (size > 0 && b.size() > size) b.truncate(size);
  return b;
}

}  // namespace

// An empty or blank expression yields no terms, which accepts every record. Each term needs a
// field, an operator and a value, and after a value only AND, GROUP BY or the end may follow.
std::vector<TTarnFilterTerm> ParseTarnFilter(const QString& expression) {
  const std::vector<TTarnToken> tokens = TTarnParser::Tokenize(expression);
  std::vector<TTarnFilterTerm> terms;
  size_t i = 0;
  const size_t n = tokens.size();
  if (n == 0) return terms;
  while (true) {
    TTarnFilterTerm term;
    // [table "."] field
    if (i >= n) SyntaxError();
    if (tokens[i].kind != TTarnTokenKind::Identifier && tokens[i].kind != TTarnTokenKind::String) SyntaxError();
    term.field = tokens[i++].text;
    // In "t.f" the table part is dropped and only the field name kept; a lone trailing "." is left
    // to fail the operator check.
    if (i + 1 < n && tokens[i].kind == TTarnTokenKind::Symbol && tokens[i].text == QLatin1String(".")) {
      if (tokens[i + 1].kind != TTarnTokenKind::Identifier && tokens[i + 1].kind != TTarnTokenKind::String) SyntaxError();
      term.field = tokens[i + 1].text;
      i += 2;
    }
    if (i >= n) SyntaxError();
    const auto op = OpOf(tokens[i++]);
    if (!op) SyntaxError();
    term.op = *op;
    if (i >= n) SyntaxError();
    const TTarnToken& v = tokens[i++];
    // Quoted text and numbers both stay Constant; the tokenizer has already turned a number's
    // decimal separator into '.'.
    if (v.kind == TTarnTokenKind::String) {
      term.value = v.text;
    } else if (v.kind == TTarnTokenKind::Number) {
      term.value = v.text;
    } else if (v.kind == TTarnTokenKind::Symbol && v.text == QLatin1String("-")) {
      // The tokenizer emits "-" as its own symbol, so a negative number is rebuilt here: "- 5"
      // becomes the constant "-5".
      if (i >= n || tokens[i].kind != TTarnTokenKind::Number) SyntaxError();
      term.value = QLatin1Char('-') + tokens[i++].text;
    } else if (v.kind == TTarnTokenKind::Identifier) {
      // A bare identifier is taken as another field's name and resolved only when the filter is
      // bound.
      term.valueKind = TTarnFilterTerm::Value::Field;
      term.value = v.text;
    } else if (v.kind == TTarnTokenKind::Reserved && v.text == QLatin1String("NULL")) {
      term.valueKind = TTarnFilterTerm::Value::Null;
    } else if (v.kind == TTarnTokenKind::Reserved && v.text == QLatin1String("TRUE")) {
      term.valueKind = TTarnFilterTerm::Value::True;
    } else if (v.kind == TTarnTokenKind::Reserved && v.text == QLatin1String("FALSE")) {
      term.valueKind = TTarnFilterTerm::Value::False;
    } else {
      SyntaxError();
    }
    terms.push_back(term);
    if (i >= n) break;
    if (tokens[i].kind == TTarnTokenKind::Reserved && tokens[i].text == QLatin1String("AND")) {
      ++i;
      continue;
    }
    // GROUP BY ends the term list like the end of input; any other token here, such as OR or a
    // bracket, is an error.
    if (tokens[i].kind == TTarnTokenKind::Reserved && tokens[i].text == QLatin1String("GROUP") && i + 1 < n &&
        tokens[i + 1].kind == TTarnTokenKind::Reserved && tokens[i + 1].text == QLatin1String("BY"))
      break;  // the rest is ignored
    SyntaxError();
  }
  return terms;
}

// Clearing first is what leaves the empty value for text that does not convert, because each case
// below writes only on success. Kinds not listed (Blob, Graphic, Unknown) always stay empty.
void AssignFilterConstant(const TTarnField& f, const QString& text, TTarnRecordData& rec) {
  rec.Clear(f);
  bool ok = false;
  switch (f.kind) {
    case TTarnFieldKind::SmallInt: {
      const int v = text.trimmed().toInt(&ok);
      // An out-of-range value such as "40000" leaves the slot empty instead of wrapping.
      if (ok && v >= -32768 && v <= 32767) rec.SetInt16(f, static_cast<qint16>(v));
      break;
    }
    case TTarnFieldKind::Integer:
    case TTarnFieldKind::AutoInc: {
      const int v = text.trimmed().toInt(&ok);
      if (ok) rec.SetInt32(f, v);
      break;
    }
    case TTarnFieldKind::Int64: {
      const qlonglong v = text.trimmed().toLongLong(&ok);
      if (ok) rec.SetInt64(f, v);
      break;
    }
    case TTarnFieldKind::Boolean:
      rec.SetInt16(f, IsBooleanTrueText(text) ? kBooleanTrue : 0);
      break;
    case TTarnFieldKind::Double:
    case TTarnFieldKind::Currency: {
      double v;
      if (ConvertFloat(text, &v)) rec.SetDouble(f, v);
      break;
    }
    case TTarnFieldKind::Date: {
      const QDate d = ParseShortDate(text);
      // Stores the date's day number plus kDateDelta, the same shift FilterValueText removes when
      // reading it back.
      if (d.isValid()) rec.SetInt32(f, static_cast<qint32>(FromQDate(d).value) + kDateDelta);
      break;
    }
    case TTarnFieldKind::Time: {
      const QTime t = ParseTime(text);
      // Milliseconds since midnight: "01:00:00" stores 3600000.
      if (t.isValid()) rec.SetInt32(f, t.msecsSinceStartOfDay());
      break;
    }
    // The date is the text before the first space and the time the text after it; without a space
    // the time is midnight, and a bad time discards the whole value.
    case TTarnFieldKind::DateTime: {
      const QString t = text.trimmed();
      const qsizetype sp = t.indexOf(QLatin1Char(' '));
      const QDate d = ParseShortDate(sp < 0 ? t : t.left(sp));
      if (!d.isValid()) break;
      QTime tm(0, 0);
      if (sp >= 0) {
        tm = ParseTime(t.mid(sp + 1));
        if (!tm.isValid()) break;
      }
      const double day = FromQDate(d).value + kDateDelta;
      // Shifted day times kMSecsPerDay plus the time's milliseconds: noon on shifted day D stores
      // D * kMSecsPerDay + 43200000.
      rec.SetDouble(f, day * kMSecsPerDay + tm.msecsSinceStartOfDay());
      break;
    }
    case TTarnFieldKind::SmallStr:
    case TTarnFieldKind::String:
      // The constant is cut to the field's size in legacy-encoded bytes before it is stored.
      rec.SetBytes(f, Truncated(text, f.size));
      break;
    case TTarnFieldKind::Memo:
    case TTarnFieldKind::FmtMemo:
      rec.SetBytes(f, EncodeLegacy(text));
      break;
    default:
      break;
  }
}

// Produces the text a LIKE mask is tested against; Blob, Graphic and Unknown fields give the empty
// text.
QString FilterValueText(const TTarnField& f, const TTarnRecordData& rec) {
  switch (f.kind) {
    case TTarnFieldKind::SmallInt: return QString::number(rec.GetInt16(f));
    case TTarnFieldKind::Integer:
    case TTarnFieldKind::AutoInc: return QString::number(rec.GetInt32(f));
    case TTarnFieldKind::Int64: return QString::number(rec.GetInt64(f));
    case TTarnFieldKind::Boolean: return rec.GetInt16(f) ? QStringLiteral("Yes") : QStringLiteral("No");
    case TTarnFieldKind::Double:
    case TTarnFieldKind::Currency:
      return FormatDisplayFloat(rec.GetDouble(f));
    case TTarnFieldKind::Date: {
      const qint32 day = rec.GetInt32(f);
      // A zero day is the empty date and shows as empty text, not as a date.
      if (day == 0) return QString();
      return ToQDate(TDateTime(day - kDateDelta)).toString(QStringLiteral("yyyy/MM/dd"));
    }
    case TTarnFieldKind::Time:
      return QTime::fromMSecsSinceStartOfDay(rec.GetInt32(f)).toString(QStringLiteral("HH:mm:ss"));
    case TTarnFieldKind::DateTime: {
      const double v = rec.GetDouble(f);
      if (v == 0) return QString();
      // Splits the stored milliseconds into whole days and time of day: v = 3.5 * kMSecsPerDay
      // gives days 3 and ms 43200000, shown as "12:00:00".
      const double days = std::floor(v / kMSecsPerDay);
      const int ms = static_cast<int>(v - days * kMSecsPerDay);
      return ToQDate(TDateTime(days - kDateDelta)).toString(QStringLiteral("yyyy/MM/dd")) + QLatin1Char(' ') +
             QTime::fromMSecsSinceStartOfDay(ms).toString(QStringLiteral("HH:mm:ss"));
    }
    case TTarnFieldKind::SmallStr:
    case TTarnFieldKind::String:
    case TTarnFieldKind::Memo:
    case TTarnFieldKind::FmtMemo:
      return DecodeLegacy(rec.GetBytes(f));
    default:
      return QString();
  }
}

// Names are resolved here, once and case-insensitively, so Accepts works with indices only; an
// unknown name or an incompatible field pair throws before any record is tested.
TTarnBoundFilter::TTarnBoundFilter(const std::vector<TTarnFilterTerm>& terms, const TTarnFieldList& fields,
                                   bool caseInsensitive, const std::vector<bool>& rightAligned)
    : fields_(&fields), caseInsensitive_(caseInsensitive), rightAligned_(rightAligned) {
  for (const auto& t : terms) {
    Bound b;
    b.field = fields.IndexOf(t.field);
    if (b.field < 0) throw ETarnError(QStringLiteral("Field %1 is not found").arg(t.field));
    b.op = t.op;
    const TTarnField& f = fields[b.field];
    if (t.valueKind == TTarnFilterTerm::Value::Field) {
      b.otherField = fields.IndexOf(t.value);
      if (b.otherField < 0) throw ETarnError(QStringLiteral("Field %1 is not found").arg(t.value));
      if (!KindsCompatible(f.kind, fields[b.otherField].kind))
        throw ETarnError(QStringLiteral("Types of compared fields are not equal"));
    } else {
      // Each non-field term gets its own record holding the constant in the slot of the term's own
      // field, so CompareFieldValues compares two values of the same field layout.
      b.constant = std::make_shared<TTarnRecordData>(fields);
      if (t.valueKind == TTarnFilterTerm::Value::Constant) {
        if (t.op == TTarnCompareOp::Like) {
          b.mask.emplace(t.value);
        } else {
          AssignFilterConstant(f, t.value, *b.constant);
        }
      } else if (t.valueKind == TTarnFilterTerm::Value::True && f.kind == TTarnFieldKind::Boolean) {
        // kBooleanTrue is the same value AssignFilterConstant stores for true text.
        b.constant->SetInt16(f, kBooleanTrue);
      } else if (t.op == TTarnCompareOp::Like) {
        b.mask.emplace(QString());  // NULL/TRUE/FALSE as a mask: the empty text
      }
      // NULL and FALSE (and TRUE for a non-boolean field) compare as the empty value.
    }
    terms_.push_back(std::move(b));
  }
}

// All terms must pass, as they are joined by AND; the first failing term ends the test.
bool TTarnBoundFilter::Accepts(const TTarnRecordData& rec) const {
  for (const Bound& b : terms_) {
    const TTarnField& f = (*fields_)[b.field];
    if (b.op == TTarnCompareOp::Like) {
      const QString text = FilterValueText(f, rec);
      if (b.mask) {
        if (!b.mask->Matches(text)) return false;
      } else {
        // For "f LIKE g" the mask is compiled from g's text for each record, and throws ETarnError
        // if that text holds more than 30 "%" or "*".
        const TTarnMask m(FilterValueText((*fields_)[b.otherField], rec));
        if (!m.Matches(text)) return false;
      }
      continue;
    }
    int c;
    // The right-aligned flag is looked up by the left field's index; a flag list shorter than the
    // field list counts as false.
    if (b.otherField >= 0) {
      c = CompareFieldValues(f, rec, (*fields_)[b.otherField], rec, caseInsensitive_,
                             rightAligned_.size() > static_cast<size_t>(b.field) && rightAligned_[static_cast<size_t>(b.field)]);
    } else {
      c = CompareFieldValues(f, rec, f, *b.constant, caseInsensitive_,
                             rightAligned_.size() > static_cast<size_t>(b.field) && rightAligned_[static_cast<size_t>(b.field)]);
    }
    bool pass = false;
    switch (b.op) {
      case TTarnCompareOp::Equal: pass = c == 0; break;
      case TTarnCompareOp::NotEqual: pass = c != 0; break;
      case TTarnCompareOp::Greater: pass = c > 0; break;
      case TTarnCompareOp::Less: pass = c < 0; break;
      case TTarnCompareOp::GreaterEqual: pass = c >= 0; break;
      case TTarnCompareOp::LessEqual: pass = c <= 0; break;
      // LIKE terms continue before this switch, so this case is never taken.
      case TTarnCompareOp::Like: break;
    }
    if (!pass) return false;
  }
  return true;
}

// For example a"b becomes "a""b", which the tokenizer reads back as a"b.
QString QuoteFilterValue(const QString& value) {
  QString q = value;
  q.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + q + QLatin1Char('"');
}
