#pragma once
// TQSORecord: one contact as ADIF fields, the record that every import format fills and
// the ADIF writer writes.
//
// Every field is named by its ADIF tag. The enumeration below lists them in the order in
// which the writer emits them, with the two read-only fields (MY_LAT, MY_LON) last. Each
// field has one kind:
//   text          any length, empty after a reset
//   word          unsigned 16-bit (AGE, CQZ, DXCC, ITUZ, RX_PWR, TEN_TEN, TX_PWR), 0
//   integer       signed 32-bit (A_INDEX, K_INDEX, SFI), -1 after a reset
//   float         double (DISTANCE in km, FREQ and FREQ_RX in MHz, MY_LAT, MY_LON), 0
//   flag          one character (the six QSL sent/received fields), "N" after a reset
//
// Values are set from ADIF text with Assign(), which applies the conversion rules of the
// reader: numbers through the lenient number rule (integers rounded), flags from the
// first character, GRIDSQUARE and IOTA upper-cased.
#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>

// clang-format off
enum class TAdifField : std::uint8_t {
  ADDRESS, AGE, ANT_AZ, ANT_EL, ANT_PATH, ARRL_SECT, BAND, BAND_RX, CALL, CHECK, CLASS, CNTY,
  COMMENT, CONT, CONTACTED_OP, CONTEST_ID, CONTEST_NR_SENT, CONTEST_NR_RCVD, COUNTRY,
  COUNTRY_PREFIX, CQZ, CREDIT_SUBMITTED, CREDIT_GRANTED, DISTANCE, DXCC, EMAIL, EQ_CALL,
  EQSL_QSLRDATE, EQSL_QSLSDATE, EQSL_QSL_SENT, EQSL_QSL_RCVD, FORCE_INIT, FREQ_RX, FREQ,
  GRIDSQUARE, GUEST_OP, IOTA, IOTA_ISLAND_ID, ITUZ, LOTW_QSLRDATE, LOTW_QSLSDATE,
  LOTW_QSL_SENT, LOTW_QSL_RCVD, MAX_BURSTS, MODE, SUBMODE, MS_SHOWER, MY_CITY, MY_CNTY,
  MY_COUNTRY, MY_CQ_ZONE, MY_GRIDSQUARE, MY_IOTA, MY_IOTA_ISLAND_ID, MY_ITU_ZONE, MY_NAME,
  MY_POSTAL_CODE, MY_RIG, MY_SIG, MY_SIG_INFO, MY_STATE, MY_STREET, MY_WFF, NAME, NOTES,
  NR_BURSTS, NR_PINGS, OPERATOR, OWNER_CALLSIGN, PFX, PRECEDENCE, PROGRAMID, PROGRAMVERSION,
  PROP_MODE, PUBLIC_KEY, QSLMSG, QSLRDATE, QSLSDATE, QSL_RCVD, QSL_RCVD_VIA, QSL_SENT,
  QSL_SENT_VIA, QSL_VIA, QSO_COMPLETE, QSO_DATE, QSO_DATE_OFF, QSO_RANDOM, QTH, RIG, RST_RCVD,
  RST_SENT, RX_PWR, SAT_MODE, SAT_NAME, SIG, SIG_INFO, SRX, SRX_STRING, STATE,
  STATION_CALLSIGN, STX, STX_STRING, SWL, TEN_TEN, TIME_ON, TIME_OFF, TX_PWR, VE_PROV, WEB,
  WFF, USER1, USER2, USER3, SFI, A_INDEX, K_INDEX,
  // Read, never written.
  MY_LAT, MY_LON,
};
// clang-format on
constexpr int kAdifFieldCount = static_cast<int>(TAdifField::MY_LON) + 1;
static_assert(kAdifFieldCount <= 128, "TQSORecord marks its text fields in two 64-bit words");

enum class TAdifKind : std::uint8_t { Text, Word, Integer, Float, Flag };

struct TAdifFieldInfo {
  TAdifField id;
  const char* name;  // the tag name; USER1..USER3 for the user fields
  TAdifKind kind;
  bool read;     // the reader fills it from a tag of this name
  bool written;  // the writer emits it
};

// The field's description; FieldInfo(TAdifField::CALL).name is "CALL".
const TAdifFieldInfo& FieldInfo(TAdifField field);
// Every field, in the writer's order.
const std::array<TAdifFieldInfo, kAdifFieldCount>& AdifFields();
// The field of an upper-case tag name (as the enumeration spells it), or nothing.
std::optional<TAdifField> AdifFieldByName(QByteArrayView upperName);

class TQSORecord {
 public:
  TQSORecord() { Reset(); }

  // Every field back to its reset value. Text fields keep their storage, so that a record
  // read again and again allocates only for longer values.
  void Reset();

  // Typed access. Text() of a non-text field is empty; the numeric getters of a field of
  // another kind return its stored number (0 for text).
  const QString& Text(TAdifField f) const { return text_[Index(f)]; }
  void SetText(TAdifField f, const QString& value) {
    text_[Index(f)] = value;
    Touch(f);
  }
  // The text field's storage, to be filled in place by the reader.
  QString& TextRef(TAdifField f) {
    Touch(f);
    return text_[Index(f)];
  }
  // A number stored out of the kind's range reads 0.
  std::uint16_t Word(TAdifField f) const {
    const double v = number_[Index(f)];
    return v >= 0 && v <= 65535 ? static_cast<std::uint16_t>(v) : 0;
  }
  std::int32_t Integer(TAdifField f) const {
    const double v = number_[Index(f)];
    return v >= -2147483648.0 && v <= 2147483647.0 ? static_cast<std::int32_t>(v) : 0;
  }
  double Float(TAdifField f) const { return number_[Index(f)]; }
  QChar Flag(TAdifField f) const { return flag_[Index(f)]; }
  void SetNumber(TAdifField f, double value) { number_[Index(f)] = value; }
  void SetFlag(TAdifField f, QChar value) { flag_[Index(f)] = value; }

  // Sets a field from ADIF text by the conversion rules of its kind (see the file
  // comment). A word outside 0-65535, an integer outside the 32-bit range and an empty
  // flag value leave the field as it was.
  void Assign(TAdifField f, const QString& value);
  // Assign() for a value given as the bytes of a file: ASCII and valid UTF-8 are read as
  // such, anything else through the legacy code page.
  void AssignBytes(TAdifField f, const char* data, qsizetype size);

  // The field's value as text: text as stored, numbers in decimal (floats in the
  // shortest exact form), a flag as its character.
  QString ValueText(TAdifField f) const;

  // The mode to log: SUBMODE when the file gave one (an FT4 contact arrives as MFSK plus
  // SUBMODE FT4), else MODE.
  QString ModeForLog() const;

 private:
  static constexpr size_t Index(TAdifField f) { return static_cast<size_t>(f); }
  void Touch(TAdifField f) { touched_[Index(f) / 64] |= std::uint64_t(1) << (Index(f) % 64); }

  std::array<QString, kAdifFieldCount> text_;
  std::array<double, kAdifFieldCount> number_{};
  std::array<QChar, kAdifFieldCount> flag_{};
  std::array<std::uint64_t, 2> touched_{};  // bit per text field that may hold a value
};

// A numeric value's bytes by the lenient number rule (LenientStrToFloat).
double AdifNumber(const char* data, qsizetype size);

// The text of a value read from a file: ASCII and valid UTF-8 as such, anything else
// through the process-wide legacy code page.
QString DecodeAdifValue(const char* data, qsizetype size);
