/*
 * Turns the log's current row into one ADIF record, either as a TQSORecord through Fill() or as
 * bytes appended by AppendLine(). The constructor looks up every log column once as a TColumn and
 * builds one step per ADIF field or field group, sorted by TAdifField so that Emit() produces
 * fields in that order. Emit() takes the active row's stored data, checks both power texts before
 * any output, then walks the steps and hands each value to an output object; TRecordOut and
 * TAdifRecordOut answer the same Text, Utf8, Word, Float, Flag, Mode and SolarIndices calls.
 * Readers prefer the row's raw slot bytes and fall back to the field object, and the mode and DXCC
 * lookups are cached by their UTF-8 key.
 */
#include "exchange/LogRowToAdif.h"

#include "callsign/CountryList.h"
#include "common/CodePage.h"
#include "common/Numbers.h"
#include "exchange/AdifModes.h"
#include "exchange/AdifWriter.h"
#include "exchange/CountySplit.h"
#include "qso/BandModeData.h"
#include "table/TarnDataset.h"
#include "table/TarnRecord.h"
#include "table/TarnValues.h"

#include <QDate>
#include <QTime>
#include <QVariant>

#include <algorithm>
#include <cmath>

using F = TAdifField;

namespace {

// The integer rule of the reader for a log text holding a number (PWR, MyPower): the
// lenient number, rounded; nullopt when it lies outside 0-65535. An empty text is 0.
std::optional<int> WordOf(const QString& text) {
  // A blank or whitespace-only text counts as 0, so an empty power still exports. Otherwise
  // "100.4" rounds to 100, while "-3" or "70000" gives nullopt; the range test is negated so that
  // a NaN also fails it.
  if (text.trimmed().isEmpty()) return 0;
  const double v = std::round(LenientStrToFloat(text));
  if (!(v >= 0 && v <= 65535)) return std::nullopt;
  return static_cast<int>(v);
}

bool IsAscii(QByteArrayView b) {
  // ORs all bytes together: the result has its top bit set exactly when some byte is 0x80 or
  // above, found in one pass without branches.
  unsigned char any = 0;
  for (const char c : b) any |= static_cast<unsigned char>(c);
  return any < 0x80;
}

// `width` decimal digits of `v` at `d`.
char* PutDigits(char* d, int v, int width) {
  // Fills from the rightmost digit leftwards, so 7 with width 2 gives "07" and digits beyond the
  // width are dropped; returning the end lets calls chain.
  for (int i = width - 1; i >= 0; --i, v /= 10) d[i] = static_cast<char>('0' + v % 10);
  return d + width;
}

// Fill(): the values into a TQSORecord, with the names of TAdifRecordOut.
class TRecordOut {
 public:
  explicit TRecordOut(TQSORecord& r) : r_(r) {}
  // Empty values are not set, so the field keeps its reset value.
  void Text(F f, QStringView v) {
    if (!v.isEmpty()) r_.SetText(f, v.toString());
  }
  void Utf8(F f, QByteArrayView v) {
    if (!v.isEmpty()) r_.SetText(f, QString::fromUtf8(v));
  }
  void Mode(QStringView mode, QStringView submode) {
    Text(F::MODE, mode);
    Text(F::SUBMODE, submode);
  }
  // Every number goes into the record as a double whatever its kind; TQSORecord's getters apply
  // the kind's range when it is read.
  void Word(F f, qint64 v) { r_.SetNumber(f, static_cast<double>(v)); }
  void Float(F f, double v) { r_.SetNumber(f, v); }
  void Flag(F f, QChar c) { r_.SetFlag(f, c); }
  // Set every time, so the row's stored indices replace the -1 that Reset() leaves.
  void SolarIndices(qint32 sfi, qint32 a, qint32 k) {
    r_.SetNumber(F::SFI, sfi);
    r_.SetNumber(F::A_INDEX, a);
    r_.SetNumber(F::K_INDEX, k);
  }

 private:
  TQSORecord& r_;
};

}  // namespace

TLogRowToAdif::TLogRowToAdif(TTarnDataset& log, const TBandModeDataModule* plan, const TCountryList* countries,
                             TTarnDataset* secondaryAreas)
    : log_(log), plan_(plan), countries_(countries), secondaryAreas_(secondaryAreas), codePage_(CurrentCodePage()) {
  // Decodes the bytes 0 to 127 through the code page once; asciiSame_ is true only if each maps to
  // the code point of the same value, which lets Utf8Of() hand ASCII slot bytes out directly as
  // UTF-8.
  char ascii[128];
  for (int i = 0; i < 128; ++i) ascii[i] = static_cast<char>(i);
  const QString decoded = codePage_->ToUnicode(ascii, 128);
  asciiSame_ = true;
  for (int i = 0; i < 128; ++i) asciiSame_ = asciiSame_ && decoded[i] == QChar(i);

  // Columns read by dedicated steps rather than the generic tables. Column() dereferences the
  // field it finds, so each name here and below must exist in the log.
  pwr_ = Column("PWR");
  myPower_ = Column("MyPower");
  mode_ = Column("Mode");
  qslr_ = Column("QSLR");
  qslRequest_ = Column("QSLRequest");
  country_ = Column("Country");
  state_ = Column("State");
  county_ = Column("County");
  using M = TMake;
  // Columns copied as text, each pair naming the ADIF field and the log column that feeds it.
  const std::pair<F, const char*> texts[] = {
      {F::CALL, "Call"},      {F::BAND, "Band"},       {F::RST_RCVD, "RSTR"},    {F::RST_SENT, "RSTS"},
      {F::NAME, "Name"},      {F::QTH, "QTH"},         {F::NOTES, "Info"},       {F::QSL_VIA, "Via"},
      {F::ADDRESS, "Address"}, {F::GRIDSQUARE, "LOC"}, {F::RIG, "RIG"},          {F::ANT_EL, "Ant"},
      {F::IOTA, "IOTA"},      {F::EMAIL, "EMail"},     {F::USER1, "User1"},      {F::USER2, "User2"},
      {F::USER3, "User3"},    {F::SAT_MODE, "SATMode"}, {F::SAT_NAME, "SATName"}, {F::CONTEST_ID, "ContestName"},
      {F::CONTEST_NR_SENT, "ContestNrSend"}, {F::CONTEST_NR_RCVD, "ContestNrReceive"},
      {F::PROP_MODE, "PropagationMode"}, {F::OPERATOR, "Operator"}, {F::MY_STATE, "MyState"},
      {F::MY_CNTY, "MyCounty"}, {F::MY_IOTA, "MyIOTA"}, {F::MY_GRIDSQUARE, "MyLocator"}, {F::MY_WFF, "MyWFF"},
      {F::MY_RIG, "MyRIG"},   {F::WFF, "WFF"},         {F::PFX, "Prefix"},       {F::STATE, "State"}};
  for (const auto& [adif, name] : texts) steps_.push_back({adif, M::Text, Column(name)});
  // Boolean columns written as a Y or N flag.
  const std::pair<F, const char*> yesNo[] = {{F::QSL_SENT, "QSLS"},         {F::LOTW_QSL_RCVD, "LoTWR"},
                                             {F::LOTW_QSL_SENT, "LoTWS"},   {F::EQSL_QSL_RCVD, "eQSLR"},
                                             {F::EQSL_QSL_SENT, "eQSLS"}};
  for (const auto& [adif, name] : yesNo) steps_.push_back({adif, M::YesNo, Column(name)});
  steps_.push_back({F::ITUZ, M::Number, Column("ITU")});
  steps_.push_back({F::CQZ, M::Number, Column("WAZ")});
  // QSL_RCVD has no column of its own: Emit() combines qslr_ and qslRequest_ into one flag.
  steps_.push_back({F::QSL_RCVD, M::QslRcvd, {}});
  steps_.push_back({F::QSO_DATE, M::Date, Column("DateQSO")});
  steps_.push_back({F::TIME_ON, M::Time, Column("TimeQSO")});
  steps_.push_back({F::FREQ, M::Freq, Column("Freq")});
  steps_.push_back({F::DISTANCE, M::Distance, Column("Distance")});
  steps_.push_back({F::MODE, M::Mode, {}});
  // Only with a country list, since Dxcc() dereferences countries_ without a check.
  if (countries_) steps_.push_back({F::DXCC, M::Dxcc, {}});
  steps_.push_back({F::CNTY, M::County, {}});
  steps_.push_back({F::RX_PWR, M::RxPwr, {}});
  steps_.push_back({F::TX_PWR, M::TxPwr, {}});
  // SFI, A_INDEX and K_INDEX go together at SFI's place, the first of them.
  sfi_ = Column("SFIindex");
  aIndex_ = Column("Aindex");
  kIndex_ = Column("Kindex");
  steps_.push_back({F::SFI, M::Solar, {}});
  // Sorting by field puts the output in TAdifField order whatever the push order; the sort is
  // stable, so steps with equal fields keep the order in which they were pushed.
  std::stable_sort(steps_.begin(), steps_.end(), [](const TStep& a, const TStep& b) { return a.field < b.field; });
}

TLogRowToAdif::~TLogRowToAdif() = default;

// slot is the field's place in the stored row, or null when StoreField() gives none, in which case
// every reader uses the field object. text covers the text kinds plus both memo kinds.
TLogRowToAdif::TColumn TLogRowToAdif::Column(const char* name) const {
  TColumn c;
  c.field = log_.FieldByName(QLatin1String(name));
  c.slot = c.field->StoreField();
  const TTarnFieldKind kind = c.field->DataType();
  c.text = IsTextKind(kind) || kind == TTarnFieldKind::Memo || kind == TTarnFieldKind::FmtMemo;
  return c;
}

// The fast path decodes the slot bytes straight into `out`, reusing its storage; without a row, a
// slot or a text kind it uses the field's AsString().
void TLogRowToAdif::ReadText(const TColumn& c, QString* out) const {
  if (c.text && row_ && c.slot) {
    const QByteArrayView b = row_->BytesView(*c.slot);
    codePage_->ToUnicode(b.data(), b.size(), out);
  } else {
    *out = c.field->AsString();
  }
}

QByteArrayView TLogRowToAdif::Utf8Of(const TColumn& c, QByteArray* scratch) const {
  // The row's own bytes are returned only for a text slot whose bytes are all ASCII in a code page
  // that keeps ASCII unchanged; no copy is made then.
  if (c.text && row_ && c.slot && asciiSame_) {
    const TTarnField& f = *c.slot;
    if (IsLongKind(f.kind)) {
      // A long value is checked whole as the row stores it.
      const QByteArrayView b = row_->Long(f.longIndex);
      if (IsAscii(b)) return b;
    } else {
      // The slot's characters up to its first zero (as BytesView() reads them), looked at
      // once for their end and for a byte outside ASCII.
      const char* const p = row_->Fixed().data() + f.offset;
      unsigned char any = 0;
      qsizetype n = 0;
      while (n < f.slotSize && p[n] != 0) any |= static_cast<unsigned char>(p[n++]);
      // n stops at slotSize when the slot holds no zero byte.
      if (any < 0x80) return QByteArrayView(p, n);
    }
  }
  // Every other case decodes through ReadText() into decoded_ and converts to UTF-8 in `scratch`;
  // the returned view lives only until that scratch is reused.
  ReadText(c, &decoded_);
  *scratch = decoded_.toUtf8();
  return *scratch;
}

bool TLogRowToAdif::ReadBoolean(const TColumn& c) const {
  // A stored Boolean is a 16-bit value, and any nonzero one is true.
  if (row_ && c.slot && c.field->DataType() == TTarnFieldKind::Boolean) return row_->GetInt16(*c.slot) != 0;
  return c.field->AsBoolean();
}

int TLogRowToAdif::ReadInteger(const TColumn& c) const {
  if (row_ && c.slot) {
    // Only SmallInt and Integer are read straight from the slot; any other kind goes through
    // AsInteger().
    if (c.field->DataType() == TTarnFieldKind::SmallInt) return row_->GetInt16(*c.slot);
    if (c.field->DataType() == TTarnFieldKind::Integer) return row_->GetInt32(*c.slot);
  }
  return c.field->AsInteger();
}

double TLogRowToAdif::ReadFloat(const TColumn& c) const {
  if (row_ && c.slot && c.field->DataType() == TTarnFieldKind::Double) return row_->GetDouble(*c.slot);
  return c.field->AsFloat();
}

std::optional<int> TLogRowToAdif::PowerOf(const TColumn& c) {
  // Shares utf8_ with the Text steps, so the view is used at once, before the next read.
  const QByteArrayView b = Utf8Of(c, &utf8_);
  // Plain digits, the usual power, are their own number.
  if (b.size() <= 9 && std::all_of(b.begin(), b.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
    int v = 0;
    for (const char ch : b) v = v * 10 + (ch - '0');
    if (v > 65535) return std::nullopt;
    return v;
  }
  return WordOf(QString::fromUtf8(b));
}

const QString& TLogRowToAdif::AdifMode() {
  const QByteArrayView b = Utf8Of(mode_, &keyScratch_);
  // key_ copies the bytes because the view may point into the row or into keyScratch_, both of
  // which change with every row.
  key_.assign(b.data(), static_cast<size_t>(b.size()));
  auto it = adifModes_.find(key_);
  if (it == adifModes_.end()) {
    // The writer sends a mode that ADIF knows only as a submode as its parent MODE plus
    // SUBMODE, so FT4 comes back as FT4. Other modes go by the plan's ADIF name.
    const QString mode = QString::fromUtf8(b);
    const QString adif = !AdifSubmodeParent(mode).isEmpty() ? mode : plan_ ? plan_->AdifModeOf(mode) : mode;
    it = adifModes_.emplace(key_, adif).first;
  }
  // The returned reference stays valid across later inserts, since an unordered_map does not move
  // its elements when it rehashes.
  return it->second;
}

// Cached per country text; a text that CountryByPrefix() does not find is cached and written as 0.
int TLogRowToAdif::Dxcc() {
  const QByteArrayView b = Utf8Of(country_, &keyScratch_);
  key_.assign(b.data(), static_cast<size_t>(b.size()));
  auto it = dxcc_.find(key_);
  if (it == dxcc_.end()) {
    const TCountryData c = countries_->CountryByPrefix(QString::fromUtf8(b));
    it = dxcc_.emplace(key_, c.IsFound() ? c.ADIF : 0).first;
  }
  return it->second;
}

template <typename Out>
bool TLogRowToAdif::Emit(Out& out) {
  // Taken fresh on each call, as the active record changes between rows; a null row makes every
  // reader fall back to the field objects.
  row_ = log_.ActiveRecordData();
  // Both powers are checked before the first output call, so a refused row produces no output at
  // all.
  const auto pwr = PowerOf(pwr_);
  const auto myPower = PowerOf(myPower_);
  if (!pwr || !myPower) return false;
  for (const TStep& s : steps_) {
    switch (s.make) {
      case TMake::Text: out.Utf8(s.field, Utf8Of(s.column, &utf8_)); break;
      case TMake::YesNo: out.Flag(s.field, ReadBoolean(s.column) ? QLatin1Char('Y') : QLatin1Char('N')); break;
      case TMake::QslRcvd:
        // Y when received, else R when requested, else N.
        out.Flag(s.field, ReadBoolean(qslr_) ? QLatin1Char('Y') : ReadBoolean(qslRequest_) ? QLatin1Char('R') : QLatin1Char('N'));
        break;
      case TMake::Number: out.Word(s.field, ReadInteger(s.column)); break;
      case TMake::Date: {
        // Through the stored value's own reading (a zero date is no date).
        const QVariant value = row_ && s.column.slot ? ReadStoredValue(*s.column.slot, *row_) : s.column.field->Value();
        const QDate d = value.toDate();
        int year = 0, month = 0, day = 0;
        d.getDate(&year, &month, &day);
        // Years 0 to 9999 are built as eight digits directly, so a year of 5 becomes "0005"; other
        // valid dates use QDate's formatting, and an invalid date writes nothing.
        if (d.isValid() && year >= 0 && year <= 9999) {
          char digits[8];
          PutDigits(PutDigits(PutDigits(digits, year, 4), month, 2), day, 2);
          out.Utf8(s.field, QByteArrayView(digits, 8));
        } else if (d.isValid()) {
          out.Text(s.field, d.toString(QStringLiteral("yyyyMMdd")));
        }
        break;
      }
      case TMake::Time: {
        // A stored time is its milliseconds since midnight (ReadStoredValue() reads it so).
        const QTime t = !row_ || !s.column.slot ? s.column.field->Value().toTime()
                        : s.column.field->DataType() == TTarnFieldKind::Time
                            ? QTime::fromMSecsSinceStartOfDay(row_->GetInt32(*s.column.slot))
                            : ReadStoredValue(*s.column.slot, *row_).toTime();
        // An invalid time writes nothing. Milliseconds are dropped: 45296000 ms is 12:34:56 and
        // writes "123456".
        if (t.isValid()) {
          char digits[6];
          PutDigits(PutDigits(PutDigits(digits, t.hour(), 2), t.minute(), 2), t.second(), 2);
          out.Utf8(s.field, QByteArrayView(digits, 6));
        }
        break;
      }
      case TMake::Freq:
      case TMake::Distance: out.Float(s.field, ReadFloat(s.column)); break;
      case TMake::Mode: out.Mode(AdifMode(), {}); break;
      case TMake::Dxcc: out.Word(F::DXCC, Dxcc()); break;
      case TMake::County:
        ReadText(county_, &countyText_);
        // CNTY is written only when the county is non-empty; JoinCounty() then combines it with
        // the country and state texts and the secondaryAreas_ dataset. The member buffers are
        // reused from row to row.
        if (!countyText_.isEmpty()) {
          ReadText(country_, &countryText_);
          ReadText(state_, &stateText_);
          out.Text(F::CNTY, JoinCounty(secondaryAreas_, countryText_, stateText_, countyText_));
        }
        break;
      // Both values were checked for presence at the top of Emit().
      case TMake::RxPwr: out.Word(F::RX_PWR, *pwr); break;
      case TMake::TxPwr: out.Word(F::TX_PWR, *myPower); break;
      case TMake::Solar: out.SolarIndices(ReadInteger(sfi_), ReadInteger(aIndex_), ReadInteger(kIndex_)); break;
    }
  }
  return true;
}

bool TLogRowToAdif::Fill(TQSORecord& r) {
  // Reset first, so fields this row does not set keep their reset values instead of the previous
  // row's.
  r.Reset();
  TRecordOut out(r);
  return Emit(out);
}

bool TLogRowToAdif::AppendLine(QByteArray& out, const TAdifSettings& settings) {
  TAdifRecordOut line(out, settings);
  // Emit() refuses before its first output call, and End() runs only after it succeeds.
  if (!Emit(line)) return false;
  line.End();
  return true;
}
