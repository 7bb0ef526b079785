#include "exchange/AdifLogMapping.h"

#include "callsign/CountryList.h"
#include "exchange/CountySplit.h"
#include "qso/BandModeData.h"
#include "table/TarnDataset.h"

#include <cmath>

using F = TAdifField;

namespace {

TField* Fld(TLogFields& log, const char* name) { return log(name); }

// A text value into a log field, cut to the field's size.
void Put(TLogFields& log, const char* name, const QString& value) {
  TField* f = Fld(log, name);
  f->SetAsString(f->Size() > 0 ? value.left(f->Size()) : value);
}

// A value for a new record: its fields start empty, so an empty value writes nothing
// (every write of a field runs the log's calculated fields again).
void PutNew(TLogFields& log, const char* name, const QString& value) {
  if (!value.isEmpty()) Put(log, name, value);
}

// Fills the field only when the log's value is empty and the file has one.
void PutIfEmpty(TLogFields& log, const char* name, const QString& value) {
  if (value.isEmpty() || !Fld(log, name)->AsString().isEmpty()) return;
  Put(log, name, value);
}

bool Yes(const TQSORecord& r, F f) { return r.Flag(f) == QLatin1Char('Y'); }

QString ProgramId(const TQSORecord& r, const TAdifImportRules& rules) {
  const QString& own = r.Text(F::PROGRAMID);
  return own.isEmpty() ? rules.headerProgramId : own;
}

// The QSL flags of the append table. With `merge`, rules that only set a flag never clear
// one the log already has; the QSL_RCVD rule decides QSLR and QSLRequest either way, but a
// paper confirmation already in the log is not taken back by a file that lacks it.
void PutQslFlags(TLogFields& log, const TQSORecord& r, const TAdifImportRules& rules, bool merge) {
  auto set = [&](const char* name, bool on) {
    if (on || !merge) Fld(log, name)->SetAsBoolean(on);
  };
  const bool lotw = ProgramId(r, rules).compare(QLatin1String("LoTW"), Qt::CaseInsensitive) == 0;
  const QChar rcvd = r.Flag(F::QSL_RCVD);
  bool qslr = false, request = false;
  if (rcvd == QLatin1Char('Y') && !lotw) qslr = true;
  if (rcvd == QLatin1Char('R')) request = true;
  if (merge && Fld(log, "QSLR")->AsBoolean()) {
    // A confirmation the log holds stays; a request no longer stands once confirmed.
    qslr = true;
    request = false;
  }
  Fld(log, "QSLR")->SetAsBoolean(qslr);
  Fld(log, "QSLRequest")->SetAsBoolean(request);
  if (!merge) {
    Fld(log, "LoTWR")->SetAsBoolean(false);
    Fld(log, "LoTWS")->SetAsBoolean(false);
  }
  if (rcvd == QLatin1Char('Y') && lotw) {
    set("LoTWR", true);
    set("LoTWS", true);
  }
  set("QSLS", Yes(r, F::QSL_SENT));
  if (Yes(r, F::LOTW_QSL_RCVD)) set("LoTWR", true);
  if (Yes(r, F::LOTW_QSL_SENT) || lotw) set("LoTWS", true);
  set("eQSLR", Yes(r, F::EQSL_QSL_RCVD));
  set("eQSLS", Yes(r, F::EQSL_QSL_SENT));
}

QString ContestName(const TQSORecord& r, const TAdifImportRules& rules) {
  return rules.contestName.isEmpty() ? r.Text(F::CONTEST_ID) : rules.contestName;
}

// Text fields of the append table that merge fills only when empty: log field, ADIF field.
const std::pair<const char*, F> kFilledTexts[] = {
    {"RSTR", F::RST_RCVD},       {"RSTS", F::RST_SENT},
    {"Name", F::NAME},           {"QTH", F::QTH},
    {"Via", F::QSL_VIA},         {"LOC", F::GRIDSQUARE},
    {"ContestNrSend", F::CONTEST_NR_SENT}, {"ContestNrReceive", F::CONTEST_NR_RCVD},
    {"IOTA", F::IOTA},           {"Info", F::NOTES},
    {"Prefix", F::PFX},          {"Address", F::ADDRESS},
    {"EMail", F::EMAIL},         {"Operator", F::OPERATOR},
    {"User1", F::USER1},         {"User2", F::USER2},
    {"User3", F::USER3},         {"PropagationMode", F::PROP_MODE},
    {"MyState", F::MY_STATE},    {"MyCounty", F::MY_CNTY}};

// Text fields the append table copies besides those above.
const std::pair<const char*, F> kAppendOnlyTexts[] = {
    {"RIG", F::RIG},         {"Ant", F::ANT_EL},          {"SATMode", F::SAT_MODE}, {"SATName", F::SAT_NAME},
    {"MyIOTA", F::MY_IOTA},  {"MyLocator", F::MY_GRIDSQUARE}, {"MyWFF", F::MY_WFF}, {"MyRIG", F::MY_RIG},
    {"WFF", F::WFF}};

}  // namespace

TField* TLogFields::operator()(const char* name) {
  const auto it = fields_.find(name);
  if (it != fields_.end()) return it->second;
  TField* f = log_.FieldByName(QLatin1String(name));
  fields_.emplace(name, f);
  return f;
}

std::optional<TAdifWhen> AdifDateTime(const TQSORecord& r) {
  const QString& d = r.Text(F::QSO_DATE);
  const QString& t = r.Text(F::TIME_ON);
  if (d.size() < 8 || t.size() < 4) return std::nullopt;
  bool ok[5] = {};
  const int year = d.left(4).toInt(&ok[0]);
  const int month = d.mid(4, 2).toInt(&ok[1]);
  const int day = d.mid(6, 2).toInt(&ok[2]);
  const int hour = t.left(2).toInt(&ok[3]);
  const int minute = t.mid(2, 2).toInt(&ok[4]);
  int second = 0;
  bool secondOk = true;
  if (t.size() == 6) second = t.mid(4, 2).toInt(&secondOk);
  for (bool b : ok)
    if (!b) return std::nullopt;
  if (!secondOk) return std::nullopt;
  const QDate date(year, month, day);
  const QTime time(hour, minute, second);
  if (!date.isValid() || !time.isValid()) return std::nullopt;
  return TAdifWhen{date, time};
}

TLogBandMode LogBandMode(const TQSORecord& r, const TBandModeDataModule* plan) {
  TLogBandMode out{r.Text(F::BAND), r.ModeForLog()};
  if (!plan) return out;
  out.band = out.band.trimmed().isEmpty() ? plan->BandOfFreq(r.Float(F::FREQ)) : plan->PlanBandName(out.band);
  out.mode = plan->PlanModeName(out.mode);
  return out;
}

void FillAppendedRecord(TLogFields& log, const TQSORecord& r, const TAdifWhen& when, const TAdifImportRules& rules) {
  Put(log, "Call", r.Text(F::CALL));
  Fld(log, "DateQSO")->SetValue(when.date);
  Fld(log, "TimeQSO")->SetValue(when.time);
  const TBandModeDataModule* plan = rules.plan;
  const TLogBandMode names = LogBandMode(r, plan);
  const double freq = r.Float(F::FREQ);
  if (freq != 0) {
    Fld(log, "Freq")->SetAsFloat(freq);
  } else {
    Fld(log, "Freq")->SetAsFloat(!names.band.isEmpty() && plan ? plan->NumberOfBand(names.band) : 0);
  }
  PutNew(log, "Band", names.band);
  if (plan || !names.band.isEmpty()) Fld(log, "BandType")->SetAsFloat(plan ? plan->NumberOfBand(names.band) : 0);
  Put(log, "Mode", names.mode);
  for (const auto& [field, adif] : kFilledTexts) PutNew(log, field, r.Text(adif));
  for (const auto& [field, adif] : kAppendOnlyTexts) PutNew(log, field, r.Text(adif));
  if (r.Word(F::RX_PWR) != 0) Put(log, "PWR", QString::number(r.Word(F::RX_PWR)));
  if (r.Word(F::TX_PWR) != 0) Put(log, "MyPower", QString::number(r.Word(F::TX_PWR)));
  PutNew(log, "ContestName", ContestName(r, rules));
  PutQslFlags(log, r, rules, false);
  Fld(log, "Aindex")->SetAsInteger(r.Integer(F::A_INDEX));
  Fld(log, "Kindex")->SetAsInteger(r.Integer(F::K_INDEX));
  Fld(log, "SFIindex")->SetAsInteger(r.Integer(F::SFI));
  Fld(log, "Distance")->SetAsFloat(r.Float(F::DISTANCE));
  Fld(log, "SelectField")->SetAsBoolean(false);
  Fld(log, "Spec")->SetAsBoolean(false);

  // The country of the call; a DXCC entity the file names instead wins and is marked.
  TCountryData country;
  if (rules.countries) {
    country = rules.countries->FindCountry(r.Text(F::CALL).toUpper());
    const int dxcc = r.Word(F::DXCC);
    if (dxcc != 0 && dxcc != country.ADIF) {
      const TCountryData byAdif = rules.countries->CountryByAdif(dxcc);
      if (byAdif.IsFound()) {
        country = byAdif;
        Fld(log, "Spec")->SetAsBoolean(true);
      }
    }
  }
  if (country.IsFound()) {
    Put(log, "Country", country.MainPrefix);
    Fld(log, "WAZ")->SetAsInteger(country.WAZ);
    Fld(log, "ITU")->SetAsInteger(country.ITU);
    Fld(log, "FlagNumer")->SetAsInteger(country.Flag);
  }
  if (!r.Text(F::CNTY).isEmpty()) {
    const TStateCounty sc = SplitCounty(rules.secondaryAreas, country.MainPrefix, r.Text(F::CNTY));
    Put(log, "State", sc.state);
    Put(log, "County", sc.county);
  }
  if (!r.Text(F::STATE).isEmpty()) Put(log, "State", r.Text(F::STATE));
}

void MergeIntoRecord(TLogFields& log, const TQSORecord& r, const TAdifImportRules& rules) {
  for (const auto& [field, adif] : kFilledTexts) PutIfEmpty(log, field, r.Text(adif));
  if (!rules.contestName.isEmpty()) Put(log, "ContestName", rules.contestName);
  else PutIfEmpty(log, "ContestName", r.Text(F::CONTEST_ID));
  PutQslFlags(log, r, rules, true);
  if (r.Word(F::RX_PWR) != 0) Put(log, "PWR", QString::number(r.Word(F::RX_PWR)));
  const std::pair<const char*, F> indices[] = {{"Aindex", F::A_INDEX}, {"Kindex", F::K_INDEX}, {"SFIindex", F::SFI}};
  for (const auto& [field, adif] : indices)
    if (Fld(log, field)->AsInteger() == -1) Fld(log, field)->SetAsInteger(r.Integer(adif));
  if (Fld(log, "Distance")->AsFloat() == 0) Fld(log, "Distance")->SetAsFloat(r.Float(F::DISTANCE));
  if (Fld(log, "County")->AsString().isEmpty() && !r.Text(F::CNTY).isEmpty()) {
    const TStateCounty sc = SplitCounty(rules.secondaryAreas, Fld(log, "Country")->AsString(), r.Text(F::CNTY));
    Put(log, "State", sc.state);
    Put(log, "County", sc.county);
  }
  PutIfEmpty(log, "State", r.Text(F::STATE));
}
