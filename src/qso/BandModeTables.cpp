/*
 * Holds the descriptions of the five tables in one static list and turns a description into a
 * configured or empty in-memory table. ConfigureBandModeTable gives a table its name and index
 * before it is opened, and OpenEmptyBandModeTable closes a table, clears its file name, loads the
 * description's fields, configures it and opens it. CheckRecordFields and InstallRecordCheck give
 * the editable tables a before-post step that refuses a record with an empty data field.
 */
#include "qso/BandModeTables.h"

#include "common/Messages.h"

namespace {
using K = TTarnFieldKind;

// The list order must match the enumerators of TBandModeTableId, because BandModeTableSpec indexes
// it by the enumerator's value (Band 0 … Iota 4). The function-local static is built once, on
// first use.
const std::vector<TBandModeTableSpec>& Specs() {
  static const std::vector<TBandModeTableSpec> specs = {
      {TBandModeTableId::Band,
       "Band.dat",
       "BandTable",
       "BandName;Low",
       {{"BandName", K::Double, 0, false, {}},
        {"ADIFBandName", K::SmallStr, 10, false, {}},
        {"Low", K::Double, 0, false, {}},
        {"High", K::Double, 0, false, {}},
        {"Mode", K::SmallStr, 6, false, {}},
        {"Color", K::Integer, 0, false, {}}}},
      {TBandModeTableId::Mode,
       "Mode.dat",
       "ModeTable",
       "",
       {{"ModeName", K::SmallStr, 15, false, {}},
        {"ModeType", K::SmallStr, 15, false, {}},
        {"ModeADIF", K::SmallStr, 15, false, {}}}},
      {TBandModeTableId::Report,
       "Report.dat",
       "ReportTable",
       "ModeName",
       {{"ModeName", K::SmallStr, 10, false, {}}, {"RST", K::SmallStr, 5, false, {}}}},
      {TBandModeTableId::Rda,
       "RDA.dat",
       "RDATable",
       "CALL",
       {{"Call", K::SmallStr, 15, false, {}}, {"RDA", K::SmallStr, 5, false, {}}}},
      {TBandModeTableId::Iota,
       "IOTA.dat",
       "IOTATable",
       "IOTA",
       {{"IOTA", K::SmallStr, 6, false, {}}, {"Description", K::SmallStr, 80, false, {}}}},
  };
  return specs;
}
}  // namespace

const TBandModeTableSpec& BandModeTableSpec(TBandModeTableId id) { return Specs()[static_cast<size_t>(id)]; }

const std::vector<TBandModeTableId>& AllBandModeTables() {
  static const std::vector<TBandModeTableId> ids = {TBandModeTableId::Band, TBandModeTableId::Mode,
                                                    TBandModeTableId::Report, TBandModeTableId::Rda,
                                                    TBandModeTableId::Iota};
  return ids;
}

void ConfigureBandModeTable(TTarnTable& table, const TBandModeTableSpec& spec) {
  table.Name = QString::fromLatin1(spec.tableName);
  table.SetIndexFieldNames(QString::fromLatin1(spec.index));
  // The mode table's empty index skips both the insert-in-order sort and the save-on-index option.
  if (*spec.index) {
    table.SetSortOptions(vsoInsertInOrder);
    table.SaveOptions = savSortOnIndex;
  }
}

void OpenEmptyBandModeTable(TTarnTable& table, const TBandModeTableSpec& spec) {
  table.Close();
  // With no file name the table has nothing to load from, and lmClear starts it with no records.
  table.SetTableName(QString());
  table.LoadMode = TTarnLoadMode::lmClear;
  table.FieldDefs = spec.fields;
  ConfigureBandModeTable(table, spec);
  table.Open();
}

bool CheckRecordFields(TTarnDataset& ds) {
  for (int i = 0; i < ds.FieldCount(); ++i) {
    TField* f = ds.Fields(i);
    if (f->Role() != TFieldRole::Data) continue;
    // Only data-role fields are checked, and a null value and an empty string both count as empty.
    // The loop stops at the first empty field, so only one message shows.
    if (f->IsNull() || f->AsString().isEmpty()) {
      ShowMessage(QStringLiteral("Fields ") + f->FieldName() + QStringLiteral(" is empty!"), QStringLiteral("Error!"));
      return false;
    }
  }
  return true;
}

void InstallRecordCheck(TTarnDataset& ds) {
  ds.BeforePost = [](TTarnDataset& d) {
    // Throwing ETarnAbort from the before-post step refuses the post; the check has already shown
    // its message.
    if (!CheckRecordFields(d)) throw ETarnAbort();
  };
}
