#pragma once
// Synchronising the country list with a CTY-format file ("cty.dat"): the one code path
// behind the editor's "Synchronize with new cty.dat" and `tovak-cli country merge-cty`.
// Reading and merging are the country list library's (ReadCtyFile, MergeCty).
#include "callsign/CountryFile.h"
#include "table/TarnDataset.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

struct TCtySyncProgress {
  std::function<void(int lines)> reading;   // lines of the CTY file read so far
  std::function<void(int record)> merging;  // number of the CTY record being merged
};

// The CTY file's CSV companion ("cty.csv" in the same folder) when there is one, else
// empty. Its ADIF numbers let new countries get theirs.
QString CtyCsvBeside(const QString& ctyPath);

// Reads `ctyPath` (and `csvPath` when not empty) and merges the CTY records into
// `records`: a country of the same name (ignoring case) gets the CTY prefix list, the
// others are appended. False with *error, `records` unchanged, when a file cannot be read
// or the CTY file does not parse.
bool SynchronizeCty(std::vector<TCountryFileRecord>* records, const QString& ctyPath, const QString& csvPath,
                    TCtyMergeResult* result, QString* error, const TCtySyncProgress& progress = {});

// The same on the editor's country table: its records are merged and the table refilled
// in the editor's order, at its first record. Nothing is written to disk.
bool SynchronizeCtyTable(TTarnTable& table, const QString& ctyPath, const QString& csvPath,
                         TCtyMergeResult* result, QString* error, const TCtySyncProgress& progress = {});

// The editor's synchronisation in two steps, so that the user sees what it replaces before
// anything changes: PlanCtySync merges into a copy of the table's records, ApplyCtySync
// puts the copy into the table.
struct TCtySyncPlan {
  std::vector<TCountryFileRecord> before;  // the table's records, in its order
  std::vector<TCountryFileRecord> after;   // the same records merged, new countries at the end
  TCtyMergeResult result;
  // One line per country whose prefix list the file replaces.
  struct TReplaced {
    QString name;
    QStringList dropped;  // its entries that the new list does not hold (compared ignoring case)
  };
  std::vector<TReplaced> replaced;
  // Countries whose whole prefix list goes (the file gives them an empty one).
  QStringList emptied;
};
bool PlanCtySync(TTarnDataset& table, const QString& ctyPath, const QString& csvPath, TCtySyncPlan* plan,
                 QString* error, const TCtySyncProgress& progress = {});
void ApplyCtySync(TTarnTable& table, const TCtySyncPlan& plan);

// The names of the countries of `before` that have a prefix list there and none in `after`
// (the same records merged: the first ones are the same countries).
QStringList CountriesLeftWithoutPrefixes(const std::vector<TCountryFileRecord>& before,
                                         const std::vector<TCountryFileRecord>& after);

// What a plan replaces, for the question put before it is applied: how many prefix lists
// change, how many prefixes of how many countries go, the countries left with no list at
// all, then up to ten countries with the entries they lose, then where the list as it was
// is kept. Empty when no list changes.
QString CtySyncQuestion(const TCtySyncPlan& plan, const QString& backupName);

// The copy of the list as it was before a synchronisation: "country.sync.bak" in the data
// folder, written (mode 0600, replacing the one before) before the table changes.
QString CtySyncBackupPath();
bool SaveCtySyncBackup(const TCtySyncPlan& plan, QString* error);
