/*
 * Fills State and County of Russian contacts from the RDA table through a second cursor on it.
 * FindRda opens or refreshes that cursor, remembers the log position and caption, and suspends the
 * log through the hooks. It then walks the log, calling FindRdaForRecord on each matching record,
 * and finally restores everything in reverse.
 */
#include "qso/FindRda.h"

#include "common/ScopedRollback.h"

#include "common/Messages.h"
#include "qso/BandModeData.h"

namespace {
bool IsRdaCountry(const QString& country) {
  return country == QLatin1String("UA") || country == QLatin1String("UA2") || country == QLatin1String("UA9") ||
         country == QLatin1String("R1FJ") || country == QLatin1String("R1MV");
}
}  // namespace

bool FindRdaForRecord(TTarnDataset& log, TTarnTable& rdaCursor) {
  if (!log.FieldByName(QStringLiteral("County"))->AsString().isEmpty()) return false;
  const QString call = log.FieldByName(QStringLiteral("Call"))->AsString();
  if (call.isEmpty()) return false;
  if (!rdaCursor.Locate(QStringLiteral("Call"), {call}, loCaseInsensitive)) return false;
  const QString rda = rdaCursor.FieldByName(QStringLiteral("RDA"))->AsString();
  // A value such as "AB-12" gives State "AB" and County "12"; any other shape leaves the record
  // untouched.
  if (rda.size() != 5 || rda[2] != QLatin1Char('-')) return false;
  try {
    log.Edit();
    log.FieldByName(QStringLiteral("State"))->SetAsString(rda.left(2));
    log.FieldByName(QStringLiteral("County"))->SetAsString(rda.right(2));
    log.Post();
  } catch (...) {
    // The record is cancelled only while still in edit state, so a failure raised by Edit itself
    // cancels nothing.
    if (log.State() == TDataSetState::Edit) log.Cancel();
    return false;
  }
  return true;
}

int FindRda(TBandModeDataModule& data, TTarnDataset& log, TRdaScope scope, const TFindRdaHooks& hooks) {
  TTarnTable& rda = data.RDAClone;
  try {
    if (!rda.Active()) {
      if (!data.RDATable.Active()) throw ETarnError(QStringLiteral("Cloned table is not active!"));
      rda.CloneFrom(&data.RDATable);
      rda.Open();
    } else {
      rda.Refresh();  // take in rows added through the table since the clone was opened
    }
  } catch (const ETarnError&) {
    ShowMessage(QStringLiteral("No RDA base found!"), QStringLiteral("RDA database error!"));
    return -1;
  }
  // An empty log has no current record, so a null bookmark is kept and no return to it is tried.
  const TBookmark start = log.IsEmpty() ? TBookmark() : log.GetBookmark();
  const QString caption = hooks.caption ? hooks.caption() : QString();
  if (hooks.suspendLog) hooks.suspendLog();
  int changed = 0;
  {
    // However the walk ends, the log is resumed and the caption put back.
    TScopedRollback finish([&] {
      if (hooks.resumeLog) hooks.resumeLog();
      if (hooks.setCaption) hooks.setCaption(caption);
    });
    TField* country = log.FieldByName(QStringLiteral("Country"));
    TField* selected = scope == TRdaScope::SelectedStations ? log.FieldByName(QStringLiteral("SelectField")) : nullptr;
    log.DisableControls();
    // This is declared after finish, so it runs first: controls are enabled again before the log
    // is resumed and the caption restored.
    TScopedRollback enable([&] { log.EnableControls(); });
    for (log.First(); !log.Eof(); log.Next()) {
      if (!IsRdaCountry(country->AsString())) continue;
      if (selected && !selected->AsBoolean()) continue;
      if (hooks.setCaption) hooks.setCaption(QStringLiteral("Convert record № ") + QString::number(log.RecNo()));
      if (FindRdaForRecord(log, rda)) ++changed;
    }
  }
  if (start && log.BookmarkValid(start)) log.GotoBookmark(start);
  return changed;
}
