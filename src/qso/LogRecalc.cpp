#include "qso/LogRecalc.h"

#include "callsign/GreatCircle.h"
#include "callsign/Locator.h"
#include "common/DataFolder.h"
#include "common/DateTime.h"
#include "common/Messages.h"
#include "common/ScopedRollback.h"
#include "log/DataMod.h"
#include "qso/BandModeData.h"
#include "table/TarnDataset.h"

#include <QFileInfo>

namespace {
TField* F(TTarnDataset& ds, const char* name) { return ds.FieldByName(QLatin1String(name)); }

void SetString(TTarnDataset& ds, const char* name, const QString& value) {
  TField* f = F(ds, name);
  const QString v = value.left(f->Size());
  if (f->AsString() != v) f->SetAsString(v);
}

void SetInt(TTarnDataset& ds, const char* name, int value) {
  TField* f = F(ds, name);
  if (f->IsNull() || f->AsInteger() != value) f->SetAsInteger(value);
}

// The records of the log's view, taken before a walk so that a post which moves a record in
// the view's order neither skips nor repeats one.
std::vector<TBookmark> ViewRecords(TTarnDataset& log) {
  std::vector<TBookmark> rows;
  rows.reserve(static_cast<size_t>(log.RecordCount()));
  for (int i = 0; i < log.RecordCount(); ++i) rows.push_back(log.ViewRecord(i));
  return rows;
}

// Makes `b` the current record. The walk expects it at `row` of the view (where it was
// when the walk began) and only searches the view when a post moved it.
bool MoveTo(TTarnDataset& log, const TBookmark& b, int row) {
  if (row < log.RecordCount() && log.ViewRecord(row) == b && b->IsLive()) {
    if (log.RecNo() != row + 1) log.SetRecNo(row + 1);
    return true;
  }
  if (!log.BookmarkValid(b)) return false;
  log.GotoBookmark(b);
  return true;
}

// What a walk's step did with the current record.
enum class TStep { Skipped, Unchanged, Edited };

// Posts the record being edited; a post the engine refuses is cancelled and the walk goes on.
bool PostOrCancel(TTarnDataset& log) {
  try {
    log.Post();
    return true;
  } catch (const ETarnError&) {
    log.Cancel();
    return false;
  }
}

// Walks the records of the log's view with the log suspended. `step` looks at the current
// record; when it must change, the step puts it in edit state, sets the fields and answers
// Edited, and the walk posts it. On every way out the walk resumes the log (rebuilding the
// statistics when asked and something changed), returns to the record that was current
// and, when something changed, saves the log once. Returns the number of records written;
// *visited counts the steps that did not skip.
int WalkLog(TDataMod& dm, bool rebuildStatistics, const TLogWalkProgress& progress,
            const std::function<TStep(TTarnDataset&)>& step, int* visited = nullptr) {
  TTarnDataset& log = dm.LogTable;
  if (!log.Active()) return 0;
  // A walk may change every record: the log as it was is kept first, or the walk does not start.
  QString copyError;
  if (!dm.KeepCopyBeforeBulkChange(nullptr, &copyError)) {
    ShowMessage(copyError, QStringLiteral("Error!"));
    return 0;
  }
  const std::vector<TBookmark> rows = ViewRecords(log);
  const TBookmark start = log.IsEmpty() ? TBookmark() : log.GetBookmark();
  int changed = 0;
  dm.SuspendLog();
  TScopedRollback finish([&] {
    if (log.State() == TDataSetState::Edit || log.State() == TDataSetState::Insert) log.Cancel();
    dm.ResumeLog(rebuildStatistics && changed > 0);
    if (start && log.BookmarkValid(start)) log.GotoBookmark(start);
    if (changed > 0) dm.SaveLog(false);
  });
  const int count = static_cast<int>(rows.size());
  for (int i = 0; i < count; ++i) {
    if (!MoveTo(log, rows[static_cast<size_t>(i)], i)) continue;
    if (progress) progress(i + 1, count);
    const TStep done = step(log);
    if (done == TStep::Skipped) continue;
    if (visited) ++*visited;
    if (done == TStep::Edited && PostOrCancel(log)) ++changed;
  }
  return changed;
}

bool SameCountryFields(const TContactCountry& a, const TContactCountry& b) {
  return a.Spec == b.Spec && a.Country == b.Country && a.WAZ == b.WAZ && a.ITU == b.ITU &&
         a.FlagNumer == b.FlagNumer && a.Prefix == b.Prefix && a.State == b.State;
}

}  // namespace

TContactCountry ReadContactCountry(TTarnDataset& log) {
  TContactCountry c;
  c.Call = F(log, "Call")->AsString();
  const QDate date = F(log, "DateQSO")->Value().toDate();
  c.DateQSO = date.isValid() ? FromQDate(date).value : 0;
  c.Spec = F(log, "Spec")->AsBoolean();
  c.Country = F(log, "Country")->AsString();
  c.WAZ = static_cast<quint16>(F(log, "WAZ")->AsInteger());
  c.ITU = static_cast<quint16>(F(log, "ITU")->AsInteger());
  c.FlagNumer = static_cast<quint16>(F(log, "FlagNumer")->AsInteger());
  c.Prefix = F(log, "Prefix")->AsString();
  c.State = F(log, "State")->AsString();
  return c;
}

void WriteContactCountry(TTarnDataset& log, const TContactCountry& c) {
  TField* spec = F(log, "Spec");
  if (spec->IsNull() || spec->AsBoolean() != c.Spec) spec->SetAsBoolean(c.Spec);
  SetString(log, "Country", c.Country);
  SetInt(log, "WAZ", c.WAZ);
  SetInt(log, "ITU", c.ITU);
  SetInt(log, "FlagNumer", c.FlagNumer);
  SetString(log, "Prefix", c.Prefix);
  SetString(log, "State", c.State);
}

void FillLogRecordFromCall(TTarnDataset& log, const TCountryList& list) {
  TContactCountry c = ReadContactCountry(log);
  FillCountryFromCall(list, &c);
  WriteContactCountry(log, c);
}

std::optional<double> LogRecordDistance(TTarnDataset& log, const TCountryList& list,
                                        const std::optional<THomePosition>& home) {
  if (!home) return std::nullopt;
  const QString locator = F(log, "LOC")->AsString().trimmed();
  if (!IsLocator(locator)) {
    const TCountryData country = F(log, "Spec")->AsBoolean() ? list.CountryByPrefix(F(log, "Country")->AsString())
                                                             : list.FindCountry(F(log, "Call")->AsString());
    // A station with neither a locator nor a known country has no distance (not the
    // distance to the point 0, 0).
    if (!country.IsFound()) return std::nullopt;
    return StationDistance(QString(), country.Latitude, country.Longitude, home->latitude, home->longitude);
  }
  return StationDistance(locator, 0, 0, home->latitude, home->longitude);
}

int RecalcLogCountries(TDataMod& dm, const TCountryList& list, const TBandModeDataModule* bands,
                       const std::optional<THomePosition>& home, bool onlySelected,
                       const TLogWalkProgress& progress) {
  int walked = 0;
  WalkLog(dm, true, progress, [&](TTarnDataset& log) {
    if (onlySelected && !F(log, "SelectField")->AsBoolean()) return TStep::Skipped;
    const TContactCountry before = ReadContactCountry(log);
    TContactCountry c = before;
    RecalcCountry(list, &c);
    const double oldBandType = F(log, "BandType")->AsFloat();
    const QString oldBand = F(log, "Band")->AsString();
    double bandType = oldBandType;
    QString band = oldBand;
    if (bands) bands->RecalcBandFields(F(log, "Freq")->AsFloat(), &bandType, &band);
    // The distance follows the country fields just computed.
    const double oldKm = F(log, "Distance")->AsFloat();
    log.Edit();
    WriteContactCountry(log, c);
    std::optional<double> km = LogRecordDistance(log, list, home);
    if (km && *km == oldKm) km.reset();
    if (SameCountryFields(before, c) && bandType == oldBandType && band == oldBand && !km) {
      log.Cancel();
      return TStep::Unchanged;
    }
    if (bandType != oldBandType) F(log, "BandType")->SetAsFloat(bandType);
    SetString(log, "Band", band);
    if (km) F(log, "Distance")->SetAsFloat(*km);
    return TStep::Edited;
  }, &walked);
  return walked;
}

namespace {
// A walk that sets one text field to a value computed from the record, writing only the
// records whose value changes.
int RecalcTextField(TDataMod& dm, const char* name, bool rebuildStatistics, const TLogWalkProgress& progress,
                    const std::function<QString(TTarnDataset&)>& compute) {
  return WalkLog(dm, rebuildStatistics, progress, [&](TTarnDataset& log) {
    TField* f = F(log, name);
    const QString value = compute(log).left(f->Size());
    if (value == f->AsString()) return TStep::Unchanged;
    log.Edit();
    f->SetAsString(value);
    return TStep::Edited;
  });
}
}  // namespace

int RecalcLogPrefixes(TDataMod& dm, const TCountryList& list, const TLogWalkProgress& progress) {
  return RecalcTextField(dm, "Prefix", false, progress,
                         [&](TTarnDataset& log) { return list.CallPrefix(F(log, "Call")->AsString()); });
}

int RecalcLogBands(TDataMod& dm, const TBandModeDataModule& bands, const TLogWalkProgress& progress) {
  return RecalcTextField(dm, "Band", true, progress,
                         [&](TTarnDataset& log) { return bands.BandOfFreq(F(log, "Freq")->AsFloat()); });
}

int ApplyNotStandardRulesToLog(TDataMod& dm, const TCountryList& list, const std::vector<TNotStandardRule>& rules,
                               const TLogWalkProgress& progress) {
  if (rules.empty()) return 0;
  return WalkLog(dm, true, progress, [&](TTarnDataset& log) {
    const TContactCountry before = ReadContactCountry(log);
    TContactCountry c = before;
    if (!ApplyNotStandardRules(list, rules, &c) || SameCountryFields(before, c)) return TStep::Unchanged;
    log.Edit();
    WriteContactCountry(log, c);
    return TStep::Edited;
  });
}

int CutLogTimesToSeconds(TDataMod& dm, const TLogWalkProgress& progress) {
  return WalkLog(dm, false, progress, [](TTarnDataset& log) {
    TField* time = F(log, "TimeQSO");
    const QTime t = time->Value().toTime();
    if (!t.isValid() || t.msec() == 0) return TStep::Unchanged;
    log.Edit();
    time->SetValue(QTime(t.hour(), t.minute(), t.second()));
    return TStep::Edited;
  });
}

bool ApplyManualCountryToCurrent(TDataMod& dm, const TCountryList& list, const TManualCountry& choice) {
  TTarnDataset& log = dm.LogTable;
  if (!log.Active() || log.IsEmpty()) return false;
  log.CheckBrowseMode();
  log.Edit();
  TScopedRollback cancel([&log] { log.Cancel(); });
  TContactCountry c = ReadContactCountry(log);
  ApplyManualCountry(list, choice, &c);
  WriteContactCountry(log, c);
  log.Post();
  cancel.Commit();
  return true;
}

QString NotStandardTablePath() { return DataPath(QStringLiteral("DATA/NotStandartCallsign.dat")); }

bool OpenNotStandardTable(TTarnTable& table, const QString& path, QString* error) {
  table.Close();
  table.Name = QStringLiteral("NotStandartCallsign");
  try {
    if (!QFileInfo::exists(path)) {
      table.SetTableName(QString());
      table.FieldDefs = {{QStringLiteral("OldPrefix"), TTarnFieldKind::SmallStr, 20, false, {}},
                         {QStringLiteral("NewPrefix"), TTarnFieldKind::SmallStr, 20, false, {}},
                         {QStringLiteral("FromPeriod"), TTarnFieldKind::Date, 0, false, {}},
                         {QStringLiteral("ToPeriod"), TTarnFieldKind::Date, 0, false, {}}};
      table.Open();
      EnsureFolder(QFileInfo(path).absolutePath());
      table.SaveToFile(path);
      table.Close();
    }
    table.SetTableName(path);
    table.Open();
    for (const char* name : {"OldPrefix", "NewPrefix", "FromPeriod", "ToPeriod"}) F(table, name);
    table.SetIndexFieldNames(QStringLiteral("OldPrefix"));
  } catch (const ETarnError& e) {
    table.Close();
    if (error) *error = e.Message();
    return false;
  }
  // Saved after every change, so a rule typed in is never lost; a save that fails says so
  // (the rule stays in the table and goes to disk with the next save that works).
  auto save = [path](TTarnDataset& t) {
    try {
      t.SaveChanges();
      t.CommitChanges();
    } catch (const ETarnError& e) {
      ShowMessage(QStringLiteral("Can not save ") + path + QStringLiteral(": ") + e.Message(), QStringLiteral("Error!"));
    }
  };
  table.AfterPost = save;
  table.AfterDelete = save;
  // Prefixes are typed in upper case whatever the keyboard gives.
  for (const char* name : {"OldPrefix", "NewPrefix"})
    F(table, name)->OnSetText = [](TField& f, const QString& text) { f.SetAsString(text.trimmed().toUpper()); };
  return true;
}

std::vector<TNotStandardRule> ReadNotStandardRules(TTarnTable& table) {
  std::vector<TNotStandardRule> rules;
  if (!table.Active()) return rules;
  const TBookmark at = table.IsEmpty() ? TBookmark() : table.GetBookmark();
  for (int i = 0; i < table.RecordCount(); ++i) {
    table.SetRecNo(i + 1);
    TNotStandardRule r;
    r.OldPrefix = F(table, "OldPrefix")->AsString();
    r.NewPrefix = F(table, "NewPrefix")->AsString();
    const QDate from = F(table, "FromPeriod")->Value().toDate();
    const QDate to = F(table, "ToPeriod")->Value().toDate();
    if (r.OldPrefix.isEmpty() || !from.isValid() || !to.isValid()) continue;  // an unfinished rule
    r.FromPeriod = FromQDate(from).value;
    r.ToPeriod = FromQDate(to).value;
    rules.push_back(r);
  }
  if (at && table.BookmarkValid(at)) table.GotoBookmark(at);
  return rules;
}
