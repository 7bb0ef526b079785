/*
 * Describes every ADIF field in a constexpr table indexed by TAdifField and implements
 * TQSORecord's reset and the conversion of ADIF values by field kind. Assign() takes decoded text,
 * AssignBytes() the raw bytes of a file, and both apply the same rules: text copied with
 * GRIDSQUARE and IOTA upper-cased, a flag from the first character, and numbers through the
 * lenient rule, range-checked in AssignNumber(). DecodeAdifValue() tries ASCII, then strict UTF-8,
 * then the legacy code page. Reset() clears only the text fields marked in touched_, so a record
 * reused for many rows does little work per row.
 */
#include "exchange/QsoRecord.h"

#include "common/CodePage.h"
#include "common/Numbers.h"

#include <QHash>

#include <bit>
#include <cmath>
#include <limits>

namespace {

using F = TAdifField;
using K = TAdifKind;

// Shorthands for entries that are both read and written; the four entries spelt out in full are
// MY_CITY and STATION_CALLSIGN, not read, and MY_LAT and MY_LON, not written.
constexpr TAdifFieldInfo Text(F id, const char* name) { return {id, name, K::Text, true, true}; }
constexpr TAdifFieldInfo Of(F id, const char* name, K kind) { return {id, name, kind, true, true}; }

// clang-format off
constexpr std::array<TAdifFieldInfo, kAdifFieldCount> kFields = {{
    Text(F::ADDRESS, "ADDRESS"), Of(F::AGE, "AGE", K::Word), Text(F::ANT_AZ, "ANT_AZ"),
    Text(F::ANT_EL, "ANT_EL"), Text(F::ANT_PATH, "ANT_PATH"), Text(F::ARRL_SECT, "ARRL_SECT"),
    Text(F::BAND, "BAND"), Text(F::BAND_RX, "BAND_RX"), Text(F::CALL, "CALL"),
    Text(F::CHECK, "CHECK"), Text(F::CLASS, "CLASS"), Text(F::CNTY, "CNTY"),
    Text(F::COMMENT, "COMMENT"), Text(F::CONT, "CONT"), Text(F::CONTACTED_OP, "CONTACTED_OP"),
    Text(F::CONTEST_ID, "CONTEST_ID"), Text(F::CONTEST_NR_SENT, "CONTEST_NR_SENT"),
    Text(F::CONTEST_NR_RCVD, "CONTEST_NR_RCVD"), Text(F::COUNTRY, "COUNTRY"),
    Text(F::COUNTRY_PREFIX, "COUNTRY_PREFIX"), Of(F::CQZ, "CQZ", K::Word),
    Text(F::CREDIT_SUBMITTED, "CREDIT_SUBMITTED"), Text(F::CREDIT_GRANTED, "CREDIT_GRANTED"),
    Of(F::DISTANCE, "DISTANCE", K::Float), Of(F::DXCC, "DXCC", K::Word), Text(F::EMAIL, "EMAIL"),
    Text(F::EQ_CALL, "EQ_CALL"), Text(F::EQSL_QSLRDATE, "EQSL_QSLRDATE"),
    Text(F::EQSL_QSLSDATE, "EQSL_QSLSDATE"), Of(F::EQSL_QSL_SENT, "EQSL_QSL_SENT", K::Flag),
    Of(F::EQSL_QSL_RCVD, "EQSL_QSL_RCVD", K::Flag), Text(F::FORCE_INIT, "FORCE_INIT"),
    Of(F::FREQ_RX, "FREQ_RX", K::Float), Of(F::FREQ, "FREQ", K::Float),
    Text(F::GRIDSQUARE, "GRIDSQUARE"), Text(F::GUEST_OP, "GUEST_OP"), Text(F::IOTA, "IOTA"),
    Text(F::IOTA_ISLAND_ID, "IOTA_ISLAND_ID"), Of(F::ITUZ, "ITUZ", K::Word),
    Text(F::LOTW_QSLRDATE, "LOTW_QSLRDATE"), Text(F::LOTW_QSLSDATE, "LOTW_QSLSDATE"),
    Of(F::LOTW_QSL_SENT, "LOTW_QSL_SENT", K::Flag), Of(F::LOTW_QSL_RCVD, "LOTW_QSL_RCVD", K::Flag),
    Text(F::MAX_BURSTS, "MAX_BURSTS"), Text(F::MODE, "MODE"), Text(F::SUBMODE, "SUBMODE"),
    Text(F::MS_SHOWER, "MS_SHOWER"), {F::MY_CITY, "MY_CITY", K::Text, false, true},
    Text(F::MY_CNTY, "MY_CNTY"), Text(F::MY_COUNTRY, "MY_COUNTRY"),
    Text(F::MY_CQ_ZONE, "MY_CQ_ZONE"), Text(F::MY_GRIDSQUARE, "MY_GRIDSQUARE"),
    Text(F::MY_IOTA, "MY_IOTA"), Text(F::MY_IOTA_ISLAND_ID, "MY_IOTA_ISLAND_ID"),
    Text(F::MY_ITU_ZONE, "MY_ITU_ZONE"), Text(F::MY_NAME, "MY_NAME"),
    Text(F::MY_POSTAL_CODE, "MY_POSTAL_CODE"), Text(F::MY_RIG, "MY_RIG"), Text(F::MY_SIG, "MY_SIG"),
    Text(F::MY_SIG_INFO, "MY_SIG_INFO"), Text(F::MY_STATE, "MY_STATE"),
    Text(F::MY_STREET, "MY_STREET"), Text(F::MY_WFF, "MY_WFF"), Text(F::NAME, "NAME"),
    Text(F::NOTES, "NOTES"), Text(F::NR_BURSTS, "NR_BURSTS"), Text(F::NR_PINGS, "NR_PINGS"),
    Text(F::OPERATOR, "OPERATOR"), Text(F::OWNER_CALLSIGN, "OWNER_CALLSIGN"), Text(F::PFX, "PFX"),
    Text(F::PRECEDENCE, "PRECEDENCE"), Text(F::PROGRAMID, "PROGRAMID"),
    Text(F::PROGRAMVERSION, "PROGRAMVERSION"), Text(F::PROP_MODE, "PROP_MODE"),
    Text(F::PUBLIC_KEY, "PUBLIC_KEY"), Text(F::QSLMSG, "QSLMSG"), Text(F::QSLRDATE, "QSLRDATE"),
    Text(F::QSLSDATE, "QSLSDATE"), Of(F::QSL_RCVD, "QSL_RCVD", K::Flag),
    Text(F::QSL_RCVD_VIA, "QSL_RCVD_VIA"), Of(F::QSL_SENT, "QSL_SENT", K::Flag),
    Text(F::QSL_SENT_VIA, "QSL_SENT_VIA"), Text(F::QSL_VIA, "QSL_VIA"),
    Text(F::QSO_COMPLETE, "QSO_COMPLETE"), Text(F::QSO_DATE, "QSO_DATE"),
    Text(F::QSO_DATE_OFF, "QSO_DATE_OFF"), Text(F::QSO_RANDOM, "QSO_RANDOM"), Text(F::QTH, "QTH"),
    Text(F::RIG, "RIG"), Text(F::RST_RCVD, "RST_RCVD"), Text(F::RST_SENT, "RST_SENT"),
    Of(F::RX_PWR, "RX_PWR", K::Word), Text(F::SAT_MODE, "SAT_MODE"), Text(F::SAT_NAME, "SAT_NAME"),
    Text(F::SIG, "SIG"), Text(F::SIG_INFO, "SIG_INFO"), Text(F::SRX, "SRX"),
    Text(F::SRX_STRING, "SRX_STRING"), Text(F::STATE, "STATE"),
    {F::STATION_CALLSIGN, "STATION_CALLSIGN", K::Text, false, true}, Text(F::STX, "STX"),
    Text(F::STX_STRING, "STX_STRING"), Text(F::SWL, "SWL"), Of(F::TEN_TEN, "TEN_TEN", K::Word),
    Text(F::TIME_ON, "TIME_ON"), Text(F::TIME_OFF, "TIME_OFF"), Of(F::TX_PWR, "TX_PWR", K::Word),
    Text(F::VE_PROV, "VE_PROV"), Text(F::WEB, "WEB"), Text(F::WFF, "WFF"),
    Text(F::USER1, "USER1"), Text(F::USER2, "USER2"), Text(F::USER3, "USER3"),
    Of(F::SFI, "SFI", K::Integer), Of(F::A_INDEX, "A_INDEX", K::Integer),
    Of(F::K_INDEX, "K_INDEX", K::Integer),
    {F::MY_LAT, "MY_LAT", K::Float, true, false}, {F::MY_LON, "MY_LON", K::Float, true, false},
}};
// clang-format on

constexpr bool TableFollowsEnumeration() {
  // Each entry's id must equal its index, because KindOf() and FieldInfo() index kFields directly
  // by the enumeration value; the static_assert stops the build otherwise.
  for (int i = 0; i < kAdifFieldCount; ++i)
    if (static_cast<int>(kFields[static_cast<size_t>(i)].id) != i) return false;
  return true;
}
static_assert(TableFollowsEnumeration(), "the field table must list the fields in enumeration order");

bool IsAscii(const char* data, qsizetype size) {
  // The same OR of all bytes: the top bit is set only when some byte is outside ASCII.
  unsigned char any = 0;
  for (qsizetype i = 0; i < size; ++i) any |= static_cast<unsigned char>(data[i]);
  return any < 0x80;
}

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(const unsigned char* s, qsizetype size) {
  qsizetype i = 0;
  while (i < size) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    int extra = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    // C2 to DF lead two-byte sequences; C0 and C1 could only form overlong encodings and fall to
    // the failing branch.
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      // After E0 the next byte must be A0 or more, else the form is overlong; after ED at most 9F,
      // which excludes the surrogates D800 to DFFF.
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      // After F0 the next byte must be 90 or more, else overlong; after F4 at most 8F, else above
      // U+10FFFF. Lead bytes above F4 fail outright.
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    // The whole sequence must fit: E2 followed by only one more byte fails here.
    if (size - i <= extra) return false;
    // Only the second byte has the narrowed range; the later ones need just the 10xxxxxx pattern.
    if (s[i + 1] < lo || s[i + 1] > hi) return false;
    for (int k = 2; k <= extra; ++k)
      if ((s[i + k] & 0xC0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

// Fills `out` with ASCII bytes in place, reusing its storage.
void FillAscii(QString& out, const char* data, qsizetype size) {
  out.resize(size);
  // Writes UTF-16 units straight into the string's buffer; correct only for ASCII input, where
  // each byte is its own code point.
  char16_t* d = reinterpret_cast<char16_t*>(out.data());
  for (qsizetype i = 0; i < size; ++i) d[i] = static_cast<unsigned char>(data[i]);
}

TAdifKind KindOf(TAdifField f) { return kFields[static_cast<size_t>(f)].kind; }

bool UpperCased(TAdifField f) { return f == TAdifField::GRIDSQUARE || f == TAdifField::IOTA; }

}  // namespace

const std::array<TAdifFieldInfo, kAdifFieldCount>& AdifFields() { return kFields; }

const TAdifFieldInfo& FieldInfo(TAdifField field) { return kFields[static_cast<size_t>(field)]; }

// The table is built once, on the first call; the lookup matches bytes exactly, so a lower-case
// name finds nothing.
std::optional<TAdifField> AdifFieldByName(QByteArrayView upperName) {
  static const QHash<QByteArray, TAdifField> byName = [] {
    QHash<QByteArray, TAdifField> h;
    for (const TAdifFieldInfo& info : kFields) h.insert(QByteArray(info.name), info.id);
    return h;
  }();
  const auto it = byName.constFind(upperName.toByteArray());
  if (it == byName.cend()) return std::nullopt;
  return *it;
}

QString DecodeAdifValue(const char* data, qsizetype size) {
  // Latin-1 decoding is exact for ASCII, and invalid UTF-8 goes to DecodeLegacy() as a whole.
  if (IsAscii(data, size)) return QString::fromLatin1(data, size);
  if (IsValidUtf8(reinterpret_cast<const unsigned char*>(data), size)) return QString::fromUtf8(data, size);
  return DecodeLegacy(data, size);
}

void TQSORecord::Reset() {
  for (size_t w = 0; w < touched_.size(); ++w) {
    // Visits only the set bits: countr_zero gives the lowest one's index and bits &= bits - 1
    // clears it, so bit 3 of word 1 is field 67.
    for (std::uint64_t bits = touched_[w]; bits != 0; bits &= bits - 1) {
      QString& text = text_[w * 64 + static_cast<size_t>(std::countr_zero(bits))];
      if (!text.isEmpty()) text.truncate(0);  // most fields of a contact are empty already
    }
    touched_[w] = 0;
  }
  // Every number goes to 0 and then the three solar indices to -1.
  number_.fill(0.0);
  number_[Index(F::SFI)] = number_[Index(F::A_INDEX)] = number_[Index(F::K_INDEX)] = -1;
  // These six are every Flag field in kFields.
  for (F f : {F::QSL_RCVD, F::QSL_SENT, F::LOTW_QSL_RCVD, F::LOTW_QSL_SENT, F::EQSL_QSL_RCVD, F::EQSL_QSL_SENT})
    flag_[Index(f)] = QLatin1Char('N');
}

namespace {

// A numeric field from its number; integers are rounded, halves away from zero, so
// "100.0" is 100 and "1.5" is 2.
void AssignNumber(TQSORecord& r, TAdifField f, double v) {
  // A Word or Integer out of range leaves the field untouched, so 70000 for TX_PWR keeps its
  // previous value. The default case is Text and Flag, which Assign() handles itself.
  switch (KindOf(f)) {
    case K::Float:
      r.SetNumber(f, v);
      return;
    case K::Word: {
      const double n = std::round(v);
      if (n >= 0 && n <= 65535) r.SetNumber(f, n);
      return;
    }
    case K::Integer: {
      const double n = std::round(v);
      if (n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max())
        r.SetNumber(f, n);
      return;
    }
    default:
      return;
  }
}

}  // namespace

double AdifNumber(const char* data, qsizetype size) {
  // The lenient rule of LenientStrToFloat, applied to the bytes on the stack: the reader
  // converts millions of numbers and a heap string for each would dominate its time.
  constexpr qsizetype kShort = 64;
  // Values over 64 bytes or not ASCII take the general path through a decoded QString.
  if (size > kShort || !IsAscii(data, size)) return LenientStrToFloat(DecodeAdifValue(data, size));
  const char16_t separator = DecimalSeparator().unicode();
  char16_t kept[kShort];
  qsizetype n = 0;
  // Only minus signs, digits and decimal marks are kept; ',', '.' and the DecimalSeparator()
  // character all become '.', and every other byte is dropped, so "1,5 MHz" keeps "1.5".
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t c = static_cast<unsigned char>(data[i]);
    if (c == u'-' || (c >= u'0' && c <= u'9')) kept[n++] = c;
    else if (c == u'.' || c == u',' || c == separator) kept[n++] = u'.';
  }
  // A whole number of up to 15 digits is exact in a double: no conversion call needed.
  const bool negative = n > 0 && kept[0] == u'-';
  if (n > (negative ? 1 : 0) && n <= 15) {
    std::int64_t whole = 0;
    qsizetype i = negative ? 1 : 0;
    for (; i < n && kept[i] >= u'0' && kept[i] <= u'9'; ++i) whole = whole * 10 + (kept[i] - u'0');
    // i == n means only digits followed an optional leading minus, so "-42" returns -42.0; a '.'
    // or a later '-' stops the loop and leaves the text to TryStrToFloat().
    if (i == n) return negative ? -static_cast<double>(whole) : static_cast<double>(whole);
  }
  double v = 0;
  // A kept text that TryStrToFloat() rejects gives 0.
  return TryStrToFloat(QStringView(kept, n), &v) ? v : 0.0;
}

void TQSORecord::Assign(TAdifField f, const QString& value) {
  switch (KindOf(f)) {
    case K::Text:
      SetText(f, UpperCased(f) ? value.toUpper() : value);
      return;
    case K::Flag:
      // Only the first character is kept, so "Yes" sets Y; an empty value leaves the flag as it
      // was.
      if (!value.isEmpty()) SetFlag(f, value.front());
      return;
    default:
      AssignNumber(*this, f, LenientStrToFloat(value));
  }
}

void TQSORecord::AssignBytes(TAdifField f, const char* data, qsizetype size) {
  // ASCII text is widened in place into the field's existing storage and, for GRIDSQUARE and IOTA,
  // upper-cased byte by byte; other text is decoded and upper-cased with QString::toUpper().
  const bool ascii = IsAscii(data, size);
  switch (KindOf(f)) {
    case K::Text: {
      QString& s = TextRef(f);
      if (ascii) {
        FillAscii(s, data, size);
        if (UpperCased(f)) {
          char16_t* d = reinterpret_cast<char16_t*>(s.data());
          for (qsizetype i = 0; i < size; ++i)
            if (d[i] >= u'a' && d[i] <= u'z') d[i] = static_cast<char16_t>(d[i] - u'a' + u'A');
        }
      } else {
        s = DecodeAdifValue(data, size);
        if (UpperCased(f)) s = s.toUpper();
      }
      return;
    }
    case K::Flag:
      if (size > 0) {
        // An ASCII flag is its first byte; any other value is decoded first and its first UTF-16
        // unit kept.
        if (ascii) SetFlag(f, QLatin1Char(data[0]));
        else SetFlag(f, DecodeAdifValue(data, size).front());
      }
      return;
    default:
      AssignNumber(*this, f, AdifNumber(data, size));
  }
}

QString TQSORecord::ValueText(TAdifField f) const {
  // Numbers go through the typed getters, so a stored number outside the kind's range prints 0; a
  // null flag gives an empty text.
  switch (KindOf(f)) {
    case K::Text:
      return Text(f);
    case K::Word:
      return QString::number(Word(f));
    case K::Integer:
      return QString::number(Integer(f));
    case K::Float:
      return FormatFloatExact(Float(f));
    case K::Flag:
      return Flag(f).isNull() ? QString() : QString(Flag(f));
  }
  return QString();
}

QString TQSORecord::ModeForLog() const {
  const QString& sub = Text(F::SUBMODE);
  return sub.isEmpty() ? Text(F::MODE) : sub;
}
