#include "exchange/LogRowToAdif.h"

#include "callsign/CountryList.h"
#include "common/CodePage.h"
#include "common/Numbers.h"
#include "exchange/AdifModes.h"
#include "exchange/CountySplit.h"
#include "qso/BandModeData.h"
#include "table/TarnDataset.h"
#include "table/TarnRecord.h"
#include "table/TarnValues.h"

#include <cmath>
#include <optional>

using F = TAdifField;

namespace {

// The integer rule of the reader for a log text holding a number (PWR, MyPower): the
// lenient number, rounded; nullopt when it lies outside 0-65535. An empty text is 0.
std::optional<int> WordOf(const QString& text) {
  if (text.trimmed().isEmpty()) return 0;
  const double v = std::round(LenientStrToFloat(text));
  if (!(v >= 0 && v <= 65535)) return std::nullopt;
  return static_cast<int>(v);
}

// "YYYYMMDD" and "HHMMSS", written digit by digit into the record's storage: the export
// does this for every contact, and QDate::toString parses its format each time.
void PutDigits(QString* out, std::initializer_list<int> pairs, int firstWidth) {
  out->resize(firstWidth + 2 * (static_cast<qsizetype>(pairs.size()) - 1));
  QChar* d = out->data();
  bool first = true;
  for (int v : pairs) {
    const int width = first ? firstWidth : 2;
    for (int i = width - 1; i >= 0; --i, v /= 10) d[i] = QLatin1Char(char('0' + v % 10));
    d += width;
    first = false;
  }
}

}  // namespace

TLogRowToAdif::TLogRowToAdif(TTarnDataset& log, const TBandModeDataModule* plan, const TCountryList* countries,
                             TTarnDataset* secondaryAreas)
    : log_(log), plan_(plan), countries_(countries), secondaryAreas_(secondaryAreas), codePage_(CurrentCodePage()) {
  pwr_ = Column("PWR");
  myPower_ = Column("MyPower");
  call_ = Column("Call");
  date_ = Column("DateQSO");
  time_ = Column("TimeQSO");
  freq_ = Column("Freq");
  band_ = Column("Band");
  mode_ = Column("Mode");
  qslr_ = Column("QSLR");
  qslRequest_ = Column("QSLRequest");
  country_ = Column("Country");
  county_ = Column("County");
  distance_ = Column("Distance");
  const std::pair<F, const char*> texts[] = {
      {F::RST_RCVD, "RSTR"},  {F::RST_SENT, "RSTS"},   {F::NAME, "Name"},        {F::QTH, "QTH"},
      {F::NOTES, "Info"},     {F::QSL_VIA, "Via"},     {F::ADDRESS, "Address"},  {F::GRIDSQUARE, "LOC"},
      {F::RIG, "RIG"},        {F::ANT_EL, "Ant"},      {F::IOTA, "IOTA"},        {F::EMAIL, "EMail"},
      {F::USER1, "User1"},    {F::USER2, "User2"},     {F::USER3, "User3"},      {F::SAT_MODE, "SATMode"},
      {F::SAT_NAME, "SATName"}, {F::CONTEST_ID, "ContestName"}, {F::CONTEST_NR_SENT, "ContestNrSend"},
      {F::CONTEST_NR_RCVD, "ContestNrReceive"}, {F::PROP_MODE, "PropagationMode"}, {F::OPERATOR, "Operator"},
      {F::MY_STATE, "MyState"}, {F::MY_CNTY, "MyCounty"}, {F::MY_IOTA, "MyIOTA"}, {F::MY_GRIDSQUARE, "MyLocator"},
      {F::MY_WFF, "MyWFF"},   {F::MY_RIG, "MyRIG"},    {F::WFF, "WFF"},          {F::PFX, "Prefix"},
      {F::STATE, "State"}};
  for (const auto& [adif, name] : texts) texts_.emplace_back(adif, Column(name));
  const std::pair<F, const char*> yesNo[] = {{F::QSL_SENT, "QSLS"},         {F::LOTW_QSL_RCVD, "LoTWR"},
                                             {F::LOTW_QSL_SENT, "LoTWS"},   {F::EQSL_QSL_RCVD, "eQSLR"},
                                             {F::EQSL_QSL_SENT, "eQSLS"}};
  for (const auto& [adif, name] : yesNo) yesNo_.emplace_back(adif, Column(name));
  const std::pair<F, const char*> integers[] = {
      {F::ITUZ, "ITU"}, {F::CQZ, "WAZ"}, {F::A_INDEX, "Aindex"}, {F::K_INDEX, "Kindex"}, {F::SFI, "SFIindex"}};
  for (const auto& [adif, name] : integers) integers_.emplace_back(adif, Column(name));
}

TLogRowToAdif::~TLogRowToAdif() = default;

TLogRowToAdif::TColumn TLogRowToAdif::Column(const char* name) const {
  TColumn c;
  c.field = log_.FieldByName(QLatin1String(name));
  c.slot = c.field->StoreField();
  return c;
}

void TLogRowToAdif::ReadText(const TColumn& c, QString* out) const {
  const TTarnFieldKind kind = c.field->DataType();
  const bool text = IsTextKind(kind) || kind == TTarnFieldKind::Memo || kind == TTarnFieldKind::FmtMemo;
  if (text && row_ && c.slot) {
    const QByteArrayView b = row_->BytesView(*c.slot);
    codePage_->ToUnicode(b.data(), b.size(), out);
  } else {
    *out = c.field->AsString();
  }
}

bool TLogRowToAdif::ReadBoolean(const TColumn& c) const {
  if (row_ && c.slot && c.field->DataType() == TTarnFieldKind::Boolean) return row_->GetInt16(*c.slot) != 0;
  return c.field->AsBoolean();
}

int TLogRowToAdif::ReadInteger(const TColumn& c) const {
  if (row_ && c.slot) {
    if (c.field->DataType() == TTarnFieldKind::SmallInt) return row_->GetInt16(*c.slot);
    if (c.field->DataType() == TTarnFieldKind::Integer) return row_->GetInt32(*c.slot);
  }
  return c.field->AsInteger();
}

double TLogRowToAdif::ReadFloat(const TColumn& c) const {
  if (row_ && c.slot && c.field->DataType() == TTarnFieldKind::Double) return row_->GetDouble(*c.slot);
  return c.field->AsFloat();
}

const QString& TLogRowToAdif::AdifModeFor(const QString& mode) {
  auto it = adifModes_.constFind(mode);
  if (it == adifModes_.cend()) {
    // The writer sends a mode that ADIF knows only as a submode as its parent MODE plus
    // SUBMODE, so FT4 comes back as FT4. Other modes go by the plan's ADIF name.
    const QString adif = !AdifSubmodeParent(mode).isEmpty() ? mode : plan_ ? plan_->AdifModeOf(mode) : mode;
    it = adifModes_.insert(mode, adif);
  }
  return *it;
}

int TLogRowToAdif::DxccOf(const QString& mainPrefix) {
  auto it = dxcc_.constFind(mainPrefix);
  if (it == dxcc_.cend()) {
    const TCountryData c = countries_->CountryByPrefix(mainPrefix);
    it = dxcc_.insert(mainPrefix, c.IsFound() ? c.ADIF : 0);
  }
  return *it;
}

bool TLogRowToAdif::Fill(TQSORecord& r) {
  r.Reset();
  row_ = log_.ActiveRecordData();
  ReadText(pwr_, &scratch_);
  const auto pwr = WordOf(scratch_);
  ReadText(myPower_, &scratch_);
  const auto myPower = WordOf(scratch_);
  if (!pwr || !myPower) return false;

  ReadText(call_, &r.TextRef(F::CALL));
  // Date and time through the stored value's own reading (a zero date is no date).
  const QVariant date = row_ && date_.slot ? ReadStoredValue(*date_.slot, *row_) : date_.field->Value();
  const QDate d = date.toDate();
  if (d.isValid() && d.year() >= 0 && d.year() <= 9999) PutDigits(&r.TextRef(F::QSO_DATE), {d.year(), d.month(), d.day()}, 4);
  else if (d.isValid()) r.SetText(F::QSO_DATE, d.toString(QStringLiteral("yyyyMMdd")));
  const QVariant time = row_ && time_.slot ? ReadStoredValue(*time_.slot, *row_) : time_.field->Value();
  const QTime t = time.toTime();
  if (t.isValid()) PutDigits(&r.TextRef(F::TIME_ON), {t.hour(), t.minute(), t.second()}, 2);
  r.SetNumber(F::FREQ, ReadFloat(freq_));
  ReadText(band_, &r.TextRef(F::BAND));
  ReadText(mode_, &modeText_);
  r.SetText(F::MODE, AdifModeFor(modeText_));
  for (const auto& [adif, column] : texts_) ReadText(column, &r.TextRef(adif));
  r.SetNumber(F::RX_PWR, *pwr);
  r.SetNumber(F::TX_PWR, *myPower);

  const bool qslr = ReadBoolean(qslr_);
  r.SetFlag(F::QSL_RCVD, qslr ? QLatin1Char('Y') : ReadBoolean(qslRequest_) ? QLatin1Char('R') : QLatin1Char('N'));
  for (const auto& [adif, column] : yesNo_) r.SetFlag(adif, ReadBoolean(column) ? QLatin1Char('Y') : QLatin1Char('N'));
  for (const auto& [adif, column] : integers_) r.SetNumber(adif, ReadInteger(column));
  r.SetNumber(F::DISTANCE, ReadFloat(distance_));

  ReadText(country_, &countryText_);
  if (countries_) r.SetNumber(F::DXCC, DxccOf(countryText_));
  ReadText(county_, &countyText_);
  if (!countyText_.isEmpty())
    r.SetText(F::CNTY, JoinCounty(secondaryAreas_, countryText_, r.Text(F::STATE), countyText_));
  return true;
}
