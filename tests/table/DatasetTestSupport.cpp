/*
 * Builds the in-memory tables the filter tests use. LogLikeDefs gives the field list. AppendRow
 * parses one pipe-separated row into a new posted record. MakeTable opens a table with those
 * fields, appends each row and commits. Column reads one field back over the current view, in view
 * order.
 */
#include "DatasetTestSupport.h"

std::vector<TFieldDef> LogLikeDefs() {
  return {
      {"Call", TTarnFieldKind::SmallStr, 20, false, {}},   {"DateQSO", TTarnFieldKind::Date, 0, false, {}},
      {"TimeQSO", TTarnFieldKind::Time, 0, false, {}},     {"Freq", TTarnFieldKind::Double, 0, false, {}},
      {"Mode", TTarnFieldKind::SmallStr, 7, false, {}},    {"LoTWS", TTarnFieldKind::Boolean, 0, false, {}},
      {"Num", TTarnFieldKind::SmallStr, 5, false, {}},     {"Info", TTarnFieldKind::String, 50, false, {}},
  };
}

void AppendRow(TTarnDataset& ds, const QString& row) {
  static const char* const kNames[] = {"Call", "DateQSO", "TimeQSO", "Freq", "Mode", "LoTWS", "Num"};
  const QStringList parts = row.split('|');
  ds.Append();
  // At most seven parts are read, so Info is never set here, and an empty part is skipped so its
  // field stays unset.
  for (int i = 0; i < parts.size() && i < 7; ++i) {
    if (parts[i].isEmpty()) continue;
    TField* f = ds.FieldByName(kNames[i]);
    // Date parts are parsed as ISO dates; every other kind goes through the field's string
    // conversion.
    if (f->DataType() == TTarnFieldKind::Date) {
      f->SetValue(QDate::fromString(parts[i], Qt::ISODate));
    } else {
      f->SetAsString(parts[i]);
    }
  }
  ds.Post();
}

std::unique_ptr<TTarnTable> MakeTable(const QStringList& rows) {
  auto t = std::make_unique<TTarnTable>();
  t->FieldDefs = LogLikeDefs();
  t->Open();
  for (const QString& r : rows) AppendRow(*t, r);
  t->CommitChanges();
  return t;
}

QStringList Column(TTarnDataset& ds, const QString& field) {
  QStringList out;
  TField* f = ds.FieldByName(field);
  for (int row = 0; row < ds.RecordCount(); ++row) out << ds.ValueAt(row, f).toString();
  return out;
}
