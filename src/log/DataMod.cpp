#include "log/DataMod.h"

#include "common/DataFolder.h"
#include "common/DateTime.h"
#include "common/Messages.h"
#include "common/Numbers.h"
#include "common/ScopedRollback.h"
#include "log/FreqFormat.h"
#include "log/LogCopies.h"
#include "log/LogPreload.h"
#include "log/LogSaver.h"
#include "table/TableImage.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>

namespace {

QString Str(TTarnDataset& ds, const char* field) { return ds.FieldByName(QLatin1String(field))->AsString(); }
bool Bool(TTarnDataset& ds, const char* field) { return ds.FieldByName(QLatin1String(field))->AsBoolean(); }
TField* F(TTarnDataset& ds, const char* field) { return ds.FieldByName(QLatin1String(field)); }

// A file-name mask ("*", "?", "[set]") as an anchored, case-insensitive expression.
QRegularExpression MaskExpression(const QString& mask) {
  QString re = QStringLiteral("^");
  bool inSet = false;
  for (QChar c : mask) {
    if (inSet) {
      if (c == QLatin1Char(']')) {
        inSet = false;
        re += c;
      } else if (c == QLatin1Char('\\')) {
        re += QStringLiteral("\\\\");
      } else {
        re += c;
      }
      continue;
    }
    if (c == QLatin1Char('*')) {
      re += QStringLiteral(".*");
    } else if (c == QLatin1Char('?')) {
      re += QLatin1Char('.');
    } else if (c == QLatin1Char('[')) {
      inSet = true;
      re += c;
    } else {
      re += QRegularExpression::escape(QString(c));
    }
  }
  if (inSet) re += QLatin1Char(']');
  re += QLatin1Char('$');
  return QRegularExpression(re, QRegularExpression::CaseInsensitiveOption);
}

// "1,3-5,9": whether n is one of the numbers or inside one of the ranges.
bool InValueList(qint64 n, const QString& list) {
  for (const QString& item : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QStringList bounds = item.split(QLatin1Char('-'));
    bool ok1 = false, ok2 = false;
    if (bounds.size() == 1) {
      if (bounds[0].trimmed().toLongLong(&ok1) == n && ok1) return true;
    } else if (bounds.size() == 2) {
      const qint64 lo = bounds[0].trimmed().toLongLong(&ok1);
      const qint64 hi = bounds[1].trimmed().toLongLong(&ok2);
      if (ok1 && ok2 && lo <= n && n <= hi) return true;
    }
  }
  return false;
}

}  // namespace

bool LogRecordPasses(const TLogFilterCriteria& c, TTarnDataset& log) {
  if (!c.callMask.isEmpty() && !MaskExpression(c.callMask).match(Str(log, "Call")).hasMatch()) return false;
  if (!c.bands.isEmpty() && !c.bands.contains(Str(log, "Band"))) return false;
  if (!c.modes.isEmpty() && !c.modes.contains(Str(log, "Mode"))) return false;
  if (c.useCountries && !c.countries.isEmpty() && !c.countries.contains(Str(log, "Country"))) return false;
  if (c.useInterval) {
    const QDate d = F(log, "DateQSO")->Value().toDate();
    if (!d.isValid() || d < c.from || d > c.to) return false;
  }
  auto pair = [&](const std::optional<std::pair<bool, bool>>& want, const char* r, const char* s) {
    return !want || (Bool(log, r) == want->first && Bool(log, s) == want->second);
  };
  if (!pair(c.paper, "QSLR", "QSLS") || !pair(c.lotw, "LoTWR", "LoTWS") || !pair(c.eqsl, "eQSLR", "eQSLS")) return false;
  for (const auto& cf : c.custom) {
    TField* f = log.FindField(cf.field);
    if (!f) return false;
    if (cf.interval) {
      bool ok = false;
      const qint64 n = f->AsString().trimmed().toLongLong(&ok);
      if (f->IsNull() || !ok || !InValueList(n, cf.value)) return false;
    } else if (f->AsString().compare(cf.value, Qt::CaseInsensitive) != 0) {
      return false;
    }
  }
  return true;
}

TDataMod::TDataMod(TLogSettings settings, QObject* parent) : QObject(parent), Settings(std::move(settings)) {
  LogTable.Name = QStringLiteral("LogTable");
  LogTable.FieldDefs = LogFieldDefs();
  LogTable.SaveOptions = savAutoBackup;
  SetUpLogFields(LogTable);
  for (TTarnTable* clone : {&CheckTable, &CallSearchTable, &CountrySearchTable}) {
    SetUpLogFields(*clone);
    clone->SetIndexFieldNames(QString());
  }
  CheckTable.Name = QStringLiteral("CheckTable");
  CallSearchTable.Name = QStringLiteral("CallSearchTable");
  CountrySearchTable.Name = QStringLiteral("CountrySearchTable");
  InstallHandlers();

  QPointer<TDataMod> self(this);
  TLogSaver::Instance().SetFailureSink([self](const QString& path, const QString& message) {
    if (!self) return;
    QMetaObject::invokeMethod(
        self.data(),
        [self, path, message] {
          if (self) emit self->SaveFailed(path, message);
        },
        Qt::QueuedConnection);
  });
  scrollTimer_.setInterval(500);
  connect(&scrollTimer_, &QTimer::timeout, this, &TDataMod::CheckCallSettled);
}

void TDataMod::CheckCallSettled() {
  if (moveSettled_ || Clock() - lastMoveMs_ < 500) return;
  moveSettled_ = true;
  if (Hooks.currentCallSettled) Hooks.currentCallSettled(lastMoveCall_);
}

TDataMod::~TDataMod() {
  // Background writes of the calls table (and of a log save still running) end first.
  TLogSaver::Instance().Wait();
  TLogSaver::Instance().SetFailureSink({});
  scrollTimer_.stop();
  for (TTarnTable* clone : {&CheckTable, &CallSearchTable, &CountrySearchTable}) clone->Close();
  LogTable.Close();
}

void TDataMod::SetUpLogDisplay(TTarnDataset& ds) {
  auto prev = ds.OnCreateFields;
  ds.OnCreateFields = [this, prev](TTarnDataset& d) {
    if (prev) prev(d);
    if (TField* freq = d.FindField(QStringLiteral("Freq"))) {
      freq->OnGetText = [this](TField& f, QString& text, bool display) {
        if (!display) {
          text = f.AsString();
          return;
        }
        text = FormatLogFreq(f.AsFloat(), Settings.freqMultiplier, DecimalSeparator(),
                             DecimalSeparator() == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(','));
      };
      freq->OnSetText = [this](TField& f, const QString& text) {
        const auto mhz = ParseLogFreq(text, Settings.freqMultiplier, DecimalSeparator());
        if (!mhz) throw ETarnError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
        f.SetAsFloat(*mhz);
      };
    }
    if (TField* dist = d.FindField(QStringLiteral("Distance"))) {
      dist->OnGetText = [](TField& f, QString& text, bool display) {
        text = display ? FormatDistance(f.AsFloat(), DecimalSeparator(),
                                        DecimalSeparator() == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(','))
                       : f.AsString();
      };
    }
    for (const char* name : {"SFIindex", "Aindex", "Kindex"}) {
      if (TField* idx = d.FindField(QLatin1String(name))) {
        idx->OnGetText = [](TField& f, QString& text, bool) { text = f.AsInteger() == -1 ? QString() : f.AsString(); };
      }
    }
    if (TField* flag = d.FindField(QStringLiteral("FlagNumer"))) {
      // As text (not for display) the flag number reads as the record's country.
      flag->OnGetText = [](TField& f, QString& text, bool display) {
        text = display ? f.AsString() : f.DataSet()->FieldByName(QStringLiteral("Country"))->AsString();
      };
    }
    if (&d == &LogTable) {
      if (TField* call = d.FindField(QStringLiteral("Call"))) {
        call->OnChange = [this](TField& f) {
          if (Detached() || inCallTrim_ || !Hooks.callChanged) return;
          Hooks.callChanged(*f.DataSet());
        };
      }
    }
  };
}

void TDataMod::InstallHandlers() {
  SetUpLogDisplay(LogTable);
  for (TTarnTable* clone : {&CheckTable, &CallSearchTable, &CountrySearchTable}) SetUpLogDisplay(*clone);
  auto numer = [](TTarnDataset& ds) {
    if (TField* n = ds.FindField(QStringLiteral("Numer"))) n->SetAsInteger(ds.CalcRecNo());
  };
  LogTable.OnCalcFields = numer;
  for (TTarnTable* clone : {&CheckTable, &CallSearchTable, &CountrySearchTable}) clone->OnCalcFields = numer;
  LogTable.OnNewRecord = [this](TTarnDataset& ds) { OnNewLogRecord(ds); };
  LogTable.BeforeEdit = [this](TTarnDataset& ds) { BeforeLogEdit(ds); };
  LogTable.BeforeDelete = [this](TTarnDataset& ds) { BeforeLogEdit(ds); };
  LogTable.BeforePost = [this](TTarnDataset& ds) { BeforeLogPost(ds); };
  LogTable.AfterPost = [this](TTarnDataset& ds) { AfterLogPost(ds); };
  LogTable.AfterDelete = [this](TTarnDataset& ds) { AfterLogDelete(ds); };
  LogTable.AfterScroll = [this](TTarnDataset& ds) { AfterLogScroll(ds); };
  LogTable.OnFilterRecord = [this](TTarnDataset& ds, bool& accept) {
    accept = !filter_ || LogRecordPasses(*filter_, ds);
  };
}

// ---- tables and files

bool TDataMod::OpenAuxTables(QString* error) {
  const std::vector<std::pair<const char*, TTarnTable*>> tables = {
      {"ManagerT", &ManagerT},       {"AddressT", &AddressT},   {"PrimaryAreasTable", &PrimaryAreasTable},
      {"SecondaryAreasTable", &SecondaryAreasTable}, {"CallsTable", &CallsTable}, {"LocatorsTable", &LocatorsTable}};
  for (const TAuxTableSpec& spec : AuxTableSpecs()) {
    TTarnTable* t = nullptr;
    for (const auto& [name, table] : tables)
      if (qstrcmp(name, spec.table) == 0) t = table;
    if (!t) continue;
    t->Close();
    t->Name = QString::fromLatin1(spec.table);
    const QString path = DataPath(QString::fromLatin1(spec.file));
    try {
      if (QFileInfo::exists(path)) {
        t->SetTableName(path);
        t->Open();
      } else {
        // Missing: opened empty and written to its file at once.
        t->SetTableName(QString());
        t->FieldDefs = spec.fields;
        t->Open();
        EnsureFolder(QFileInfo(path).absolutePath());
        t->SaveToFile(path);
        t->Close();
        t->SetTableName(path);
        t->Open();
      }
      if (spec.insertInOrder) t->SetSortOptions(vsoInsertInOrder);
      if (spec.index && *spec.index) t->SetIndexFieldNames(QString::fromLatin1(spec.index));
    } catch (const ETarnError& e) {
      if (error) *error = e.Message();
      return false;
    }
  }
  if (Hooks.callsTableChanged) Hooks.callsTableChanged(CallsTable);
  return true;
}

bool TDataMod::OpenLog(const QString& givenPath, QString* error) {
  if (LogTable.Active()) CloseLog(nullptr);
  // Links resolved once: the lock, the backups and the version check go by the real file.
  const QString path = RealFilePath(givenPath);
  if (!lock_.Acquire(path, error)) return false;
  // The lock is ours, so no writer of this log is left: what a killed save left goes.
  RemoveStaleTemporaries(path);
  readOnly_ = false;
  LogTable.ReadOnly = false;
  TLogSaver::Instance().RefuseFile(path, QString());
  // The version read: a save finds out from it whether another program wrote the file since.
  const std::optional<TFileStamp> stamp = StampOfFile(path);
  try {
    LogTable.SetTableName(path);
    LogTable.SetSortOptions((Settings.logAscending ? 0 : vsoDescendSort) | vsoInsertInOrder);
    // Opened in file order: the statistics records are found by scans that walk the
    // records as they lie in memory, and the view is sorted once, after they are gone.
    LogTable.SetIndexFieldNames(QString());
    // The file read ahead while the program started, when it is still this version.
    if (std::optional<TTableReadResult> read = TakeLogPreload(path, stamp)) LogTable.SetPreparedImage(std::move(*read));
    LogTable.Open();
  } catch (const ETarnError& e) {
    const bool damaged = LogTable.CountDisagreed();
    if (!damaged && error) *error = e.Message();
    if (!damaged || !OpenDamagedLog(path, e.Message(), error)) {
      lock_.Release();
      return false;
    }
  }
  logPath_ = path;
  TLogSaver::Instance().ExpectFile(path, stamp);
  {
    TScopedValue detach(suspendHandlers_, true);
    RemoveStatisticRecords();
  }
  LogTable.CommitChanges();  // the removed statistics record is not an unsaved change
  // A repaired file is written whole at close even when nothing else changes.
  if (LogTable.CountDisagreed() && !readOnly_) logChanged_ = true;
  try {
    try {
      LogTable.SetIndexFieldNames(Settings.logOrder);
    } catch (const ETarnError&) {
      if (Settings.logOrder == QLatin1String("DateQSO;TimeQSO")) throw;
      // An order naming fields this log lacks falls back to date and time.
      LogTable.SetIndexFieldNames(QStringLiteral("DateQSO;TimeQSO"));
    }
  } catch (const ETarnError& e) {
    if (error) *error = e.Message();
    LogTable.Close();
    logPath_.clear();
    lock_.Release();
    return false;
  }
  RefreshClones();
  LogTable.Last();
  CapturePreset();
  // Read-only: no record changes, and the saver refuses the file whoever asks.
  if (readOnly_) {
    LogTable.ReadOnly = true;
    TLogSaver::Instance().RefuseFile(
        path, QStringLiteral("The log file %1 is open read-only (it is damaged): nothing was saved over it").arg(path));
  }
  scrollTimer_.start();
  return true;
}

bool TDataMod::OpenDamagedLog(const QString& path, const QString& reason, QString* error) {
  const QString message =
      QStringLiteral("The log file %1 is damaged: its header does not agree with its records. %2").arg(path, reason);
  const TDamagedLogAnswer answer = Hooks.damagedLog ? Hooks.damagedLog(path, message) : TDamagedLogAnswer::Refuse;
  if (answer == TDamagedLogAnswer::Refuse) {
    if (error) *error = message + QStringLiteral(" The file was left as it was.");
    return false;
  }
  if (answer == TDamagedLogAnswer::Repair && !KeepLogCopy(path, nullptr, error)) return false;
  // Every whole record the file holds, never fewer.
  TScopedValue beyond(LogTable.ReadBeyondDeclaredCount, true);
  try {
    LogTable.Open();
  } catch (const ETarnError& e) {
    if (error) *error = message + QStringLiteral(" ") + e.Message();
    return false;
  }
  readOnly_ = answer == TDamagedLogAnswer::ReadOnly;
  return true;
}

bool TDataMod::KeepCopyBeforeBulkChange(QString* copyPath, QString* error) {
  if (copyPath) copyPath->clear();
  if (logPath_.isEmpty()) return true;
  // The file as the last save left it.
  TLogSaver::Instance().Wait();
  return KeepLogCopy(logPath_, copyPath, error);
}

void TDataMod::RemoveStatisticRecords() {
  // Old-style records and the current one (and any further copies) are found in one pass
  // over the log; they sit at its end, where close appended them.
  const auto hits = LogTable.FindRows({{QStringLiteral("Call;DateQSO"), {QString::fromLatin1(kOldStatisticCall), StatisticRecordDate()}},
                                       {QStringLiteral("Call"), {QString::fromLatin1(kStatisticCall)}}});
  int removed = 0;
  bool loaded = false;
  bool found = false;
  for (const auto& [row, search] : hits) {
    if (search == 0) {
      removed += 2;  // an old-style record is replaced at close
      continue;
    }
    ++removed;
    if (found) continue;
    // The first current record in log order holds the statistics.
    found = true;
    LogTable.SetRecNo(row + 1);
    if (Hooks.profileFromStatistics) Hooks.profileFromStatistics(Str(LogTable, "Name").trimmed());
    const QByteArray image = F(LogTable, "Photo")->AsBytes();
    if (Hooks.loadStatistics) loaded = Hooks.loadStatistics(image);
  }
  // From the last row up, so the rows still to delete keep their numbers.
  for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
    LogTable.SetRecNo(it->first + 1);
    LogTable.Delete();
  }
  if (!loaded && Hooks.rebuildStatistics) Hooks.rebuildStatistics();
  // The file is as close would write it only when it held exactly one statistics record
  // that loaded; else close writes the log with a fresh one.
  logChanged_ = !loaded || removed != 1;
}

void TDataMod::AppendStatisticRecord() {
  TScopedValue detach(suspendHandlers_, true);
  TScopedRollback cancel([this] { LogTable.Cancel(); });
  LogTable.Append();
  F(LogTable, "Call")->SetAsString(QString::fromLatin1(kStatisticCall));
  F(LogTable, "DateQSO")->SetValue(StatisticRecordDate());
  F(LogTable, "TimeQSO")->SetValue(QTime(1, 0));
  F(LogTable, "Freq")->SetAsFloat(21);
  F(LogTable, "Mode")->SetAsString(QStringLiteral("CW"));
  F(LogTable, "FlagNumer")->SetAsInteger(96);
  F(LogTable, "Name")->SetAsString(Settings.profileName.left(15));
  if (Hooks.statisticsImage) F(LogTable, "Photo")->SetValue(Hooks.statisticsImage());
  LogTable.Post();
  cancel.Commit();
}

bool TDataMod::CloseLog(QString* error) {
  if (!LogTable.Active()) return true;
  scrollTimer_.stop();
  LogTable.CheckBrowseMode();
  // An unchanged log is left as it is on disk, statistics record and all; so is a log
  // opened read-only.
  bool ok = true;
  if (readOnly_) logChanged_ = false;
  if (logChanged_) {
    AppendStatisticRecord();
    ok = SaveLog(true);
    if (!ok && error) *error = TLogSaver::Instance().LastError(logPath_);
  }
  logChanged_ = false;
  // The calls table's background write (an unchanged log has no save to wait for).
  TLogSaver::Instance().Wait();
  for (TTarnTable* clone : {&CheckTable, &CallSearchTable, &CountrySearchTable}) clone->Close();
  LogTable.Close();
  if (!logPath_.isEmpty()) {
    TLogSaver::Instance().ExpectFile(logPath_, std::nullopt);
    TLogSaver::Instance().RefuseFile(logPath_, QString());
  }
  readOnly_ = false;
  LogTable.ReadOnly = false;
  lock_.Release();
  return ok;
}

bool TDataMod::CreateNewLog(const QString& givenPath, QString* error) {
  EnsureFolder(QFileInfo(givenPath).absolutePath());
  const QString path = RealFilePath(givenPath);
  if (!lock_.Acquire(path, error)) return false;
  if (!logPath_.isEmpty()) TLogSaver::Instance().ExpectFile(logPath_, std::nullopt);
  // The previous content is closed without a statistics record.
  for (TTarnTable* clone : {&CheckTable, &CallSearchTable, &CountrySearchTable}) clone->Close();
  try {
    LogTable.SetTableName(QString());
    LogTable.FieldDefs = LogFieldDefs();
    LogTable.Open();
    LogTable.EmptyTable();
    LogTable.CommitChanges();
    LogTable.SetTableName(path);  // closes; the (empty) store stays
  } catch (const ETarnError& e) {
    if (error) *error = e.Message();
    lock_.Release();
    return false;
  }
  logPath_ = path;
  logChanged_ = true;  // the first close adds the statistics record
  // Whatever the file held is replaced (the user agreed to it): no version to check.
  TLogSaver::Instance().ExpectFile(path, std::nullopt);
  if (!SaveLogInBackground(LogTable, path, true)) {
    if (error) *error = TLogSaver::Instance().LastError(path);
    lock_.Release();
    return false;
  }
  if (Hooks.rebuildStatistics) Hooks.rebuildStatistics();
  return OpenLog(path, error);
}

bool TDataMod::SaveLogAs(const QString& givenPath, QString* error) {
  if (!LogTable.Active()) return false;
  EnsureFolder(QFileInfo(givenPath).absolutePath());
  const QString path = RealFilePath(givenPath);
  {
    // Held while the new file is written; the log takes it over when it opens there.
    TLogFileLock target;
    if (!target.Acquire(path, error)) return false;
    LogTable.CheckBrowseMode();
    TLogSaver::Instance().ExpectFile(path, std::nullopt);  // the user agreed to replace it
    if (!SaveLogInBackground(LogTable, path, true)) {
      if (error) *error = TLogSaver::Instance().LastError(path);
      return false;
    }
  }
  QString closeError;
  CloseLog(&closeError);  // a failure here concerns the old file; the new one is written
  if (!OpenLog(path, error)) return false;
  if (!closeError.isEmpty() && error) *error = closeError;
  return true;
}

bool TDataMod::ClearLog(QString* error) {
  if (!LogTable.Active()) return false;
  if (readOnly_) {
    if (error) *error = QStringLiteral("The log file %1 is open read-only: nothing was removed").arg(logPath_);
    return false;
  }
  if (!KeepCopyBeforeBulkChange(nullptr, error)) return false;
  QByteArray image;
  if (QFileInfo::exists(logPath_) &&
      (!LoadImageFile(logPath_, &image, error) || !SaveImageToFile(image, BackupPathFor(logPath_), false, error)))
    return false;
  LogTable.CheckBrowseMode();
  {
    TScopedValue detach(suspendHandlers_, true);
    LogTable.EmptyTable();
  }
  logChanged_ = true;
  if (Hooks.rebuildStatistics) Hooks.rebuildStatistics();
  return true;
}

bool TDataMod::SaveLog(bool wait) {
  if (logPath_.isEmpty() || readOnly_) return false;
  // A save writes the log without its statistics record, which close puts back.
  logChanged_ = true;
  return SaveLogInBackground(LogTable, logPath_, wait);
}

void TDataMod::RefreshClones(bool justAdded) {
  if (!LogTable.Active()) return;
  const struct {
    TTarnTable* table;
    QString order;
    bool descending;
  } clones[] = {
      {&CheckTable, Settings.checkOrder, !Settings.checkAscending},
      {&CallSearchTable, QStringLiteral("Call;DateQSO;TimeQSO;BandType;Mode"), false},
      {&CountrySearchTable, QStringLiteral("Country;Call;DateQSO;TimeQSO;BandType;Mode"), false},
  };
  const TBookmark posted = LogTable.GetBookmark();
  for (const auto& c : clones) {
    if (!c.table->Active()) {
      c.table->SetSortOptions(c.descending ? vsoDescendSort : 0);
      c.table->SetIndexFieldNames(c.order);
      c.table->CloneFrom(&LogTable);
    } else if (posted) {
      c.table->SyncRecord(posted, justAdded);
    } else {
      c.table->RebuildView();
    }
  }
}

// ---- record handlers

TLogRecordKeys TDataMod::KeysOf(TTarnDataset& ds) const {
  TLogRecordKeys k;
  k.country = Str(ds, "Country");
  k.band = Str(ds, "Band");
  k.mode = Str(ds, "Mode");
  k.qslr = Bool(ds, "QSLR");
  k.qsls = Bool(ds, "QSLS");
  k.lotwr = Bool(ds, "LoTWR");
  k.lotws = Bool(ds, "LoTWS");
  k.eqslr = Bool(ds, "eQSLR");
  k.eqsls = Bool(ds, "eQSLS");
  return k;
}

void TDataMod::OnNewLogRecord(TTarnDataset& ds) {
  if (suspendHandlers_) return;
  // A suspended log makes its new records in import mode: they get their colour only.
  F(ds, "Color")->SetAsInteger(0xFFFFFF);
  if (NewRecordMode == TNewRecordMode::Import || suspendCount_ > 0) return;
  if (NewRecordMode == TNewRecordMode::Preset && preset_) {
    if (preset_->date.isValid()) F(ds, "DateQSO")->SetValue(preset_->date);
    if (preset_->time.isValid()) F(ds, "TimeQSO")->SetValue(preset_->time);
    F(ds, "Freq")->SetAsFloat(preset_->freq);
    F(ds, "Mode")->SetAsString(preset_->mode);
  } else {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    F(ds, "DateQSO")->SetValue(now.date());
    F(ds, "TimeQSO")->SetValue(now.time());
    if (Hooks.rigFreqMHz) F(ds, "Freq")->SetAsFloat(Hooks.rigFreqMHz());
    if (Hooks.rigMode) F(ds, "Mode")->SetAsString(Hooks.rigMode().left(7));
  }
  if (Hooks.defaultReport) {
    const QString report = Hooks.defaultReport(Str(ds, "Mode"));
    F(ds, "RSTR")->SetAsString(report.left(15));
    F(ds, "RSTS")->SetAsString(report.left(15));
  }
  for (const char* flag : {"QSLR", "QSLS", "SelectField", "Spec"}) F(ds, flag)->SetAsBoolean(false);
  if (Hooks.currentFlag) F(ds, "FlagNumer")->SetAsInteger(Hooks.currentFlag());
  F(ds, "Operator")->SetAsString(Settings.operatorCall.left(15));
  F(ds, "SFIindex")->SetAsInteger(Settings.sfi);
  F(ds, "Aindex")->SetAsInteger(Settings.aIndex);
  F(ds, "Kindex")->SetAsInteger(Settings.kIndex);
  F(ds, "Distance")->SetAsFloat(-1);
  ApplyStationProfile(ds);
}

void TDataMod::ApplyStationProfile(TTarnDataset& ds) const {
  if (Settings.profileName.isEmpty()) return;
  const TStationProfile& p = Settings.profile;
  const std::pair<const char*, QString> values[] = {
      {"Operator", p.call}, {"MyState", p.state},  {"MyCounty", p.county}, {"MyLocator", p.locator},
      {"MyIOTA", p.iota},   {"MyWFF", p.wff},      {"MyRIG", p.trcvr},     {"MyAnt", p.antenna},
      {"MyPower", p.power}};
  for (const auto& [field, value] : values) {
    TField* f = F(ds, field);
    f->SetAsString(value.left(f->Size()));
  }
}

void TDataMod::BeforeLogEdit(TTarnDataset& ds) {
  if (Detached()) return;
  before_ = KeysOf(ds);
}

void TDataMod::BeforeLogPost(TTarnDataset& ds) {
  if (Detached() || inBeforePost_) return;
  if (ds.State() != TDataSetState::Edit && ds.State() != TDataSetState::Insert) return;
  TScopedValue busy(inBeforePost_, true);

  // 1. Placeholders for a missing call or mode.
  if (Str(ds, "Call").trimmed().isEmpty()) F(ds, "Call")->SetAsString(QStringLiteral("?????"));
  if (Str(ds, "Mode").trimmed().isEmpty()) F(ds, "Mode")->SetAsString(QStringLiteral("???"));

  // 2. Band and frequency, by the band plan's rules.
  if (Hooks.applyBandRules) Hooks.applyBandRules(ds);

  // 3. Distance; 4. the GPS locator.
  if (Hooks.distanceKm) {
    if (const auto km = Hooks.distanceKm(ds)) F(ds, "Distance")->SetAsFloat(*km);
  }
  if (Hooks.gpsLocator) {
    const QString loc = Hooks.gpsLocator();
    if (!loc.isEmpty()) F(ds, "MyLocator")->SetAsString(loc.left(6));
  }

  // 5. Call and Via without surrounding blanks (not a change of call for its handler).
  {
    TScopedValue trimming(inCallTrim_, true);
    for (const char* name : {"Call", "Via"}) {
      TField* f = F(ds, name);
      const QString trimmed = f->AsString().trimmed();
      if (trimmed != f->AsString()) f->SetAsString(trimmed);
    }
  }

  // 6. The statistics change code.
  if (ds.State() == TDataSetState::Insert) {
    changeCode_ = lcAdded;
  } else {
    changeCode_ = KeysOf(ds) == before_ ? lcOtherChanged : lcStatusChanged;
  }
}

void TDataMod::AfterLogPost(TTarnDataset& ds) {
  if (Detached()) return;
  RefreshClones(changeCode_ == lcAdded);
  if (Hooks.statisticsUpdate) Hooks.statisticsUpdate(changeCode_, before_, ds);
  CapturePreset();
  if (AutoSave) SaveLog(false);
  const QString name = Str(ds, "Name");
  const QString qth = Str(ds, "QTH");
  const QString via = Str(ds, "Via");
  if (!name.isEmpty() || !qth.isEmpty() || !via.isEmpty()) UpdateCallsTable(Str(ds, "Call"), name, qth, via);
}

void TDataMod::AfterLogDelete(TTarnDataset& ds) {
  if (Detached()) return;
  if (Hooks.statisticsUpdate) Hooks.statisticsUpdate(lcRemoved, before_, ds);
  if (AutoSave) SaveLog(false);
}

void TDataMod::AfterLogScroll(TTarnDataset& ds) {
  if (Detached() || !ds.Active() || ds.IsEmpty()) return;
  lastMoveMs_ = Clock();
  lastMoveCall_ = Str(ds, "Call");
  moveSettled_ = false;
}

void TDataMod::CapturePreset() {
  if (!LogTable.Active() || LogTable.IsEmpty()) return;
  Preset p;
  p.date = F(LogTable, "DateQSO")->Value().toDate();
  p.time = F(LogTable, "TimeQSO")->Value().toTime();
  p.freq = F(LogTable, "Freq")->AsFloat();
  p.mode = Str(LogTable, "Mode");
  preset_ = p;
}

void TDataMod::SuspendLog() {
  if (suspendCount_++ > 0) return;
  LogTable.DisableControls();
  // New records join the end of the log's view; it is put in order once, at the resume.
  LogTable.SuspendOrder();
  modeBeforeSuspend_ = NewRecordMode;
  NewRecordMode = TNewRecordMode::Import;
}

void TDataMod::ResumeLog(bool rebuildStatistics) {
  if (suspendCount_ == 0 || --suspendCount_ > 0) return;
  LogTable.ResumeOrder();
  if (rebuildStatistics && Hooks.rebuildStatistics) Hooks.rebuildStatistics();
  logChanged_ = true;  // batch work posts without the record handlers
  NewRecordMode = modeBeforeSuspend_;
  // The clones heard of no post while the log was suspended: each view is built (and
  // sorted) again, once.
  bool clonesOpen = true;
  for (TTarnTable* clone : {&CheckTable, &CallSearchTable, &CountrySearchTable}) {
    if (clone->Active()) clone->RebuildView();
    else clonesOpen = false;
  }
  LogTable.EnableControls();
  if (!clonesOpen) RefreshClones();
}

void TDataMod::SetRecordFilter(std::optional<TLogFilterCriteria> criteria) {
  filter_ = std::move(criteria);
  if (!LogTable.Active()) return;
  LogTable.SetFiltered(filter_.has_value());
  LogTable.RebuildView();
}

// ---- calls table and cache

void TDataMod::UpdateCallsTable(const QString& call, const QString& name, const QString& qth, const QString& via) {
  if (!CallsTable.Active() || call.isEmpty()) return;
  try {
    if (CallsTable.Locate(QStringLiteral("Call"), {call})) {
      CallsTable.Edit();
    } else {
      CallsTable.Append();
      F(CallsTable, "Call")->SetAsString(call.left(20));
    }
    if (!via.isEmpty()) F(CallsTable, "Via")->SetAsString(via.left(20));
    if (!name.isEmpty()) F(CallsTable, "Name")->SetAsString(name.left(15));
    if (!qth.isEmpty()) F(CallsTable, "QTH")->SetAsString(qth.left(20));
    CallsTable.Post();
    // The file is written by its own background writer from a snapshot taken now, so a post
    // never waits for the disk; a failure reaches SaveFailed, and closing the log or the
    // data module waits for the write.
    SaveLogInBackground(CallsTable, CallsTable.FilePath(), false);
    CallsTable.CommitChanges();
  } catch (const ETarnError& e) {
    CallsTable.Cancel();
    ShowMessage(e.Message(), QStringLiteral("Error"));
    return;
  }
  if (Hooks.callsTableChanged) Hooks.callsTableChanged(CallsTable);
}
