/*
 * Holds the log's field list and the auxiliary data tables as static tables. LogFieldSpecs is the
 * single source for the log: LogFieldDefs turns it into field definitions. SetUpLogFields applies
 * its tags, required flags, labels and visibility to whichever fields an opened table actually
 * has.
 */
#include "log/LogSchema.h"

namespace {
using K = TTarnFieldKind;
}  // namespace

// Built once on the first call as a function-local static and never changed, so the reference
// stays valid for the whole run. Its order is the order of the definitions LogFieldDefs returns.
const std::vector<TLogFieldSpec>& LogFieldSpecs() {
  // Sizes are given only for the SmallStr and String kinds; every other kind carries 0. Call,
  // Freq, Mode and SelectField are the only required fields. Tags run from 0 to 6 for FlagNumer
  // through Band and from 101 to 135 for RSTS through WFF, and the later fields have 0. The last
  // four have -1, which SetUpLogFields turns into a hidden field. RSTS is 15 here; a file whose
  // RSTS is 14 or fewer is classified as Code17.
  static const std::vector<TLogFieldSpec> specs = {
      {"FlagNumer", K::SmallInt, 0, false, 0, "Flag"},
      {"Call", K::SmallStr, 20, true, 1, nullptr},
      {"DateQSO", K::Date, 0, false, 2, "Date"},
      {"TimeQSO", K::Time, 0, false, 3, "Time"},
      {"Freq", K::Double, 0, true, 4, nullptr},
      {"Mode", K::SmallStr, 7, true, 5, nullptr},
      {"Band", K::SmallStr, 10, false, 6, nullptr},
      {"RSTS", K::SmallStr, 15, false, 101, nullptr},
      {"RSTR", K::SmallStr, 15, false, 102, nullptr},
      {"Name", K::SmallStr, 15, false, 103, nullptr},
      {"QTH", K::SmallStr, 20, false, 104, nullptr},
      {"Info", K::String, 50, false, 105, nullptr},
      {"Via", K::SmallStr, 20, false, 106, nullptr},
      {"Address", K::Memo, 0, false, 107, nullptr},
      {"LOC", K::SmallStr, 6, false, 108, nullptr},
      {"RIG", K::SmallStr, 10, false, 109, nullptr},
      {"PWR", K::SmallStr, 5, false, 110, nullptr},
      {"Ant", K::SmallStr, 10, false, 111, nullptr},
      {"IOTA", K::SmallStr, 6, false, 112, nullptr},
      {"State", K::SmallStr, 10, false, 113, nullptr},
      {"County", K::SmallStr, 20, false, 114, nullptr},
      {"EMail", K::String, 50, false, 115, nullptr},
      {"User1", K::SmallStr, 20, false, 116, nullptr},
      {"User2", K::SmallStr, 20, false, 117, nullptr},
      {"User3", K::SmallStr, 20, false, 118, nullptr},
      {"SATMode", K::SmallStr, 15, false, 119, nullptr},
      {"SATName", K::SmallStr, 20, false, 120, nullptr},
      {"ContestName", K::String, 50, false, 121, nullptr},
      {"ContestNrSend", K::SmallStr, 15, false, 122, nullptr},
      {"ContestNrReceive", K::SmallStr, 15, false, 123, nullptr},
      {"PropagationMode", K::SmallStr, 20, false, 124, nullptr},
      {"QSOverified", K::String, 50, false, 125, nullptr},
      {"Operator", K::SmallStr, 15, false, 126, nullptr},
      {"MyState", K::SmallStr, 10, false, 127, nullptr},
      {"MyCounty", K::SmallStr, 20, false, 128, nullptr},
      {"MyIOTA", K::SmallStr, 6, false, 129, nullptr},
      {"MyLocator", K::SmallStr, 6, false, 130, nullptr},
      {"MyWFF", K::SmallStr, 20, false, 131, nullptr},
      {"MyRIG", K::SmallStr, 20, false, 132, nullptr},
      {"MyPower", K::SmallStr, 10, false, 133, nullptr},
      {"MyAnt", K::SmallStr, 20, false, 134, nullptr},
      {"WFF", K::SmallStr, 20, false, 135, nullptr},
      {"ContestMults", K::SmallStr, 25, false, 0, nullptr},
      {"ContestPoints", K::Integer, 0, false, 0, nullptr},
      {"QSLR", K::Boolean, 0, false, 0, nullptr},
      {"QSLS", K::Boolean, 0, false, 0, nullptr},
      {"QSLRequest", K::Boolean, 0, false, 0, "QSL request"},
      {"QSLR_Date", K::Date, 0, false, 0, "QSL rcvd date"},
      {"QSLS_Date", K::Date, 0, false, 0, "QSL sent date"},
      {"QSLS_Legend", K::SmallStr, 20, false, 0, "QSL sent via"},
      {"QSLR_Legend", K::SmallStr, 20, false, 0, "QSL rcvd via"},
      {"LoTWR", K::Boolean, 0, false, 0, nullptr},
      {"LoTWS", K::Boolean, 0, false, 0, nullptr},
      {"eQSLR", K::Boolean, 0, false, 0, nullptr},
      {"eQSLS", K::Boolean, 0, false, 0, nullptr},
      {"SFIindex", K::Integer, 0, false, 0, "SFI"},
      {"Aindex", K::Integer, 0, false, 0, "A"},
      {"Kindex", K::Integer, 0, false, 0, "K"},
      {"Distance", K::Double, 0, false, 0, nullptr},
      {"Spec", K::Boolean, 0, false, 0, nullptr},
      {"WAZ", K::SmallInt, 0, false, 0, nullptr},
      {"ITU", K::SmallInt, 0, false, 0, nullptr},
      {"Country", K::SmallStr, 10, false, 0, nullptr},
      {"Prefix", K::SmallStr, 10, false, 0, nullptr},
      {"BandType", K::Double, 0, false, -1, nullptr},
      {"Photo", K::Graphic, 0, false, -1, nullptr},
      {"Color", K::Integer, 0, false, -1, nullptr},
      {"SelectField", K::Boolean, 0, true, -1, nullptr},
  };
  return specs;
}

// Makes one definition per spec, in the same order, with names read as Latin-1 and the last member
// left empty. Tag, label and visibility are not part of it and come from SetUpLogFields.
std::vector<TFieldDef> LogFieldDefs() {
  std::vector<TFieldDef> defs;
  for (const auto& s : LogFieldSpecs()) defs.push_back({QString::fromLatin1(s.name), s.kind, s.size, s.required, {}});
  return defs;
}

void SetUpLogFields(TTarnDataset& log) {
  // Numer is a calculated field added only when it is absent, so a second call adds no duplicate,
  // and its label is set only when it is created.
  if (!log.FindField(QStringLiteral("Numer"))) {
    TField* numer = log.AddCalcField(QStringLiteral("Numer"), TTarnFieldKind::Integer);
    numer->DisplayLabel = QStringLiteral("\u2116");
  }
  // The handler already set is kept and called after this one, so earlier setup still runs. Each
  // call adds one more wrapper, and each wrapper applies the same settings again.
  auto previous = log.OnCreateFields;
  log.OnCreateFields = [previous](TTarnDataset& ds) {
    for (const auto& s : LogFieldSpecs()) {
      TField* f = ds.FindField(QString::fromLatin1(s.name));
      if (!f) continue;  // an older layout being converted
      f->Tag = s.tag;
      f->Required = s.required;
      // An entry without a label leaves the field's existing label as it is.
      if (s.label) f->DisplayLabel = QString::fromUtf8(s.label);
      // A negative tag hides the column. A tag of 0 or above leaves Visible as it was, so nothing
      // here makes a field visible again.
      if (s.tag < 0) f->Visible = false;
    }
    if (previous) previous(ds);
  };
}

QDate StatisticRecordDate() { return QDate(2072, 11, 9); }

// Each entry gives a table name, its file as a path under DATA, its field definitions, a flag and
// a field name. Only CallsTable and LocatorsTable set the flag and name Call there; the other four
// leave the flag false and the name empty. Like LogFieldSpecs, the list is built once and kept for
// the run.
const std::vector<TAuxTableSpec>& AuxTableSpecs() {
  static const std::vector<TAuxTableSpec> specs = {
      {"ManagerT", "DATA/Manager.dat",
       {{"CALL", K::SmallStr, 15, false, {}}, {"ACTIVE", K::SmallStr, 20, false, {}}, {"MNG", K::SmallStr, 15, false, {}}},
       false, ""},
      {"AddressT", "DATA/Address.dat",
       {{"CALL", K::SmallStr, 15, false, {}},
        {"MORAL", K::SmallStr, 18, false, {}},
        {"ACTIVE", K::SmallStr, 20, false, {}},
        {"INFO", K::Memo, 0, false, {}}},
       false, ""},
      {"PrimaryAreasTable", "DATA/PrimaryArea.dat",
       {{"Country", K::SmallStr, 15, false, {}},
        {"Code", K::SmallStr, 20, false, {}},
        {"Oblast", K::String, 50, false, {}},
        {"Description", K::String, 100, false, {}},
        {"CQZ", K::Integer, 0, false, {}},
        {"ITUZ", K::Integer, 0, false, {}},
        {"Prefix", K::SmallStr, 20, false, {}},
        {"TimeZone", K::String, 50, false, {}},
        {"Latitude", K::Double, 0, false, {}},
        {"Longitude", K::Double, 0, false, {}},
        {"Deleted", K::Boolean, 0, false, {}}},
       false, ""},
      {"SecondaryAreasTable", "DATA/SecondaryArea.dat",
       {{"Award", K::SmallStr, 20, false, {}},
        {"PrimaryAdminCode", K::SmallStr, 10, false, {}},
        {"SecondaryAdminCode", K::SmallStr, 20, false, {}},
        {"SecondaryAdminDescription", K::String, 100, false, {}},
        {"DXCC", K::SmallStr, 15, false, {}},
        {"Separator", K::SmallStr, 5, false, {}},
        {"Latitude", K::Double, 0, false, {}},
        {"Longitude", K::Double, 0, false, {}},
        {"TimeZone", K::SmallStr, 20, false, {}},
        {"CQZ", K::Integer, 0, false, {}},
        {"ITUZ", K::Integer, 0, false, {}},
        {"Deleted", K::Boolean, 0, false, {}}},
       false, ""},
      {"CallsTable", "DATA/Calls.dat",
       {{"Call", K::SmallStr, 20, false, {}},
        {"Via", K::SmallStr, 20, false, {}},
        {"Name", K::SmallStr, 15, false, {}},
        {"QTH", K::SmallStr, 20, false, {}}},
       true, "Call"},
      {"LocatorsTable", "DATA/Locators.dat",
       {{"Call", K::SmallStr, 6, false, {}}, {"Locator", K::SmallStr, 6, false, {}}}, true, "Call"},
  };
  return specs;
}
