/*
 * Defines the country table's eleven fields and moves records between the table and
 * TCountryFileRecord values. CountryFieldDefs fixes the field order, and TCountryFields resolves
 * the fields in that same order, so CurrentCountryRecord and SetCountryFields reach each field by
 * position. FillCountryTable and CountryTableRecords wrap their whole-table passes in
 * DisableControls and EnableControls, so attached views do not follow each move.
 */
#include "countrylist_editor/CountryTable.h"

namespace {

using K = TTarnFieldKind;

// Longest texts the country list reader keeps (CountryList.cpp): a name of 150 characters,
// a main prefix of 10.
const std::vector<TFieldDef>& CountryFieldDefs() {
  // Built once on first use. Each entry's position is the index that TCountryFields and both
  // record functions use, so reordering the entries here reorders those functions too.
  static const std::vector<TFieldDef> defs = {
      {QStringLiteral("Name"), K::String, 150, false, {}},
      {QStringLiteral("WAZ"), K::Integer, 0, false, {}},
      {QStringLiteral("ITU"), K::Integer, 0, false, {}},
      {QStringLiteral("Continent"), K::SmallStr, 10, false, {}},
      {QStringLiteral("Latitude"), K::Double, 0, false, {}},
      {QStringLiteral("Longitude"), K::Double, 0, false, {}},
      {QStringLiteral("DiffrentUTC"), K::Double, 0, false, {}},
      {QStringLiteral("MainPrefix"), K::SmallStr, 10, false, {}},
      {QStringLiteral("Flag"), K::Integer, 0, false, {}},
      {QStringLiteral("ADIF"), K::Integer, 0, false, {}},
      {QStringLiteral("PrefixList"), K::Memo, 0, false, {}},
  };
  return defs;
}

// The stored fields by position, looked up once per call instead of once per value.
struct TCountryFields {
  explicit TCountryFields(const TTarnDataset& ds) {
    // Each name is resolved in CountryFieldDefs order, so f[8] is Flag and f[9] is ADIF.
    for (size_t i = 0; i < std::size(f); ++i) f[i] = ds.FieldByName(CountryFieldDefs()[i].name);
  }
  // Eleven slots, one for each entry of CountryFieldDefs.
  TField* f[11];
};

}  // namespace

void OpenEmptyCountryTable(TTarnTable& table) {
  table.Close();
  table.SetTableName(QString());
  table.LoadMode = TTarnLoadMode::lmClear;
  // Field definitions and the empty index are set while the table is closed, before Open.
  table.FieldDefs = CountryFieldDefs();
  table.Name = QStringLiteral("CountryTable");
  table.SetIndexFieldNames(QString());
  table.Open();
}

TCountryFileRecord CurrentCountryRecord(const TTarnDataset& ds) {
  const TCountryFields c(ds);
  TCountryFileRecord r;
  r.Name = c.f[0]->AsString();
  r.WAZ = c.f[1]->AsInteger();
  r.ITU = c.f[2]->AsInteger();
  r.Continent = c.f[3]->AsString();
  r.Latitude = c.f[4]->AsFloat();
  r.Longitude = c.f[5]->AsFloat();
  r.DiffrentUTC = c.f[6]->AsFloat();
  r.MainPrefix = c.f[7]->AsString();
  r.Flag = c.f[8]->AsInteger();
  r.ADIF = c.f[9]->AsInteger();
  r.PrefixList = c.f[10]->AsString();
  return r;
}

void SetCountryFields(TTarnDataset& ds, const TCountryFileRecord& r) {
  const TCountryFields c(ds);
  // Flag and ADIF are optional in the record, and an empty one is stored as 0. This is why
  // CurrentCountryRecord reads such a value back as 0.
  const QVariant values[] = {r.Name,      r.WAZ,         r.ITU,        r.Continent,        r.Latitude,
                             r.Longitude, r.DiffrentUTC, r.MainPrefix, r.Flag.value_or(0), r.ADIF.value_or(0),
                             r.PrefixList};
  // The values follow the field order index for index.
  for (size_t i = 0; i < std::size(values); ++i) c.f[i]->SetValue(values[i]);
}

void FillCountryTable(TTarnTable& table, const std::vector<TCountryFileRecord>& records,
                      const std::function<void(int record)>& progress) {
  table.DisableControls();
  try {
    table.EmptyTable();
    int number = 0;
    for (const TCountryFileRecord& r : records) {
      table.Append();
      SetCountryFields(table, r);
      table.Post();
      // Counting starts at 1 and advances only after a Post succeeds.
      if (progress) progress(++number);
    }
  } catch (...) {
    // An Append whose fields or Post failed is cancelled so the table returns to browse. Controls
    // are re-enabled before the rethrow because the line after the block is skipped.
    if (table.State() != TDataSetState::Browse) table.Cancel();
    table.EnableControls();
    throw;
  }
  table.EnableControls();
}

std::vector<TCountryFileRecord> CountryTableRecords(TTarnDataset& ds) {
  std::vector<TCountryFileRecord> out;
  // RecordCount only sizes the reservation; the loop appends whatever the view yields.
  out.reserve(size_t(ds.RecordCount()));
  ds.CheckBrowseMode();
  // An empty table has no bookmark, so a default one is kept and no return is tried.
  const TBookmark here = ds.IsEmpty() ? TBookmark() : ds.GetBookmark();
  // The grid keeps its place: views are not told about the moves while the list is read.
  ds.DisableControls();
  for (ds.First(); !ds.Eof(); ds.Next()) out.push_back(CurrentCountryRecord(ds));
  // The saved record is returned to only while the view still holds it.
  if (here && ds.BookmarkValid(here)) ds.GotoBookmark(here);
  ds.EnableControls();
  return out;
}
