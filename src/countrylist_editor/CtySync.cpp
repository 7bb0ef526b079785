/*
 * Merges a CTY-format file, with its optional CSV companion of ADIF numbers, into country records,
 * and builds the plan the editor shows before changing the table. SynchronizeCty reads both files
 * and calls the library merge. PlanCtySync runs that merge on a copy of the table's records and
 * compares each prefix list with the one before it. CtySyncQuestion turns that comparison into
 * text, and ApplyCtySync refills the table from the plan. SaveCtySyncBackup writes plan.before to
 * its own file.
 */
#include "countrylist_editor/CtySync.h"

#include "common/DataFolder.h"
#include "countrylist_editor/CountryTable.h"
#include "countrylist_editor/RecordEdit.h"
#include "settings/LanguageFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A CTY file is a few hundred kilobytes; anything far larger is not one.
constexpr qint64 kMaxCtySize = 64 * 1024 * 1024;

bool ReadAll(const QString& path, QByteArray* out, QString* error) {
  QFile f(path);
  // A file over the 64 MiB limit is refused before anything is read, with the same message as one
  // that cannot be opened.
  if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxCtySize) {
    if (error) *error = QStringLiteral("Can not open %1").arg(path);
    return false;
  }
  *out = f.read(kMaxCtySize);
  return true;
}

}  // namespace

QString CtyCsvBeside(const QString& ctyPath) {
  const QString csv = QFileInfo(ctyPath).dir().filePath(QStringLiteral("cty.csv"));
  // Empty when no such file exists, which SynchronizeCty takes as no CSV.
  return QFileInfo(csv).isFile() ? csv : QString();
}

bool SynchronizeCty(std::vector<TCountryFileRecord>* records, const QString& ctyPath, const QString& csvPath,
                    TCtyMergeResult* result, QString* error, const TCtySyncProgress& progress) {
  QByteArray ctyBytes;
  // Both files are read and parsed before MergeCty runs, so on any failure `records` is untouched.
  if (!ReadAll(ctyPath, &ctyBytes, error)) return false;
  std::vector<TCtyRecord> cty;
  if (!ReadCtyFile(ctyBytes, &cty, error, progress.reading)) return false;

  TCtyMergeOptions options;
  options.progress = progress.merging;
  if (!csvPath.isEmpty()) {
    QByteArray csvBytes;
    if (!ReadAll(csvPath, &csvBytes, error)) return false;
    // Without a CSV, adifByPrefix keeps its default.
    options.adifByPrefix = ReadCtyCsv(csvBytes);
  }
  const TCtyMergeResult merged = MergeCty(records, cty, options);
  if (result) *result = merged;
  return true;
}

bool SynchronizeCtyTable(TTarnTable& table, const QString& ctyPath, const QString& csvPath,
                         TCtyMergeResult* result, QString* error, const TCtySyncProgress& progress) {
  TCtySyncPlan plan;
  if (!PlanCtySync(table, ctyPath, csvPath, &plan, error, progress)) return false;
  // Plans and applies in one go, with no backup written and no question asked.
  ApplyCtySync(table, plan);
  if (result) *result = plan.result;
  return true;
}

bool PlanCtySync(TTarnDataset& table, const QString& ctyPath, const QString& csvPath, TCtySyncPlan* plan,
                 QString* error, const TCtySyncProgress& progress) {
  TCtySyncPlan p;
  p.before = CountryTableRecords(table);
  // The merge works on a copy, so `before` stays the table's records in view order.
  p.after = p.before;
  if (!SynchronizeCty(&p.after, ctyPath, csvPath, &p.result, error, progress)) return false;
  // The merge changes records in place and appends: the first records are the same countries.
  for (size_t i = 0; i < p.before.size(); ++i) {
    // Identical stored text means no change. A list that differs only in case or spacing is still
    // counted as replaced, possibly with nothing dropped.
    if (p.before[i].PrefixList == p.after[i].PrefixList) continue;
    const QStringList kept = SplitPrefixList(p.after[i].PrefixList);
    TCtySyncPlan::TReplaced r{p.before[i].Name, {}};
    for (const QString& entry : SplitPrefixList(p.before[i].PrefixList))
      if (!kept.contains(entry, Qt::CaseInsensitive)) r.dropped.append(entry);
    p.replaced.push_back(std::move(r));
  }
  p.emptied = CountriesLeftWithoutPrefixes(p.before, p.after);
  *plan = std::move(p);
  return true;
}

QStringList CountriesLeftWithoutPrefixes(const std::vector<TCountryFileRecord>& before,
                                         const std::vector<TCountryFileRecord>& after) {
  QStringList out;
  // Only positions present in both vectors are compared.
  for (size_t i = 0; i < before.size() && i < after.size(); ++i)
    if (!SplitPrefixList(before[i].PrefixList).isEmpty() && SplitPrefixList(after[i].PrefixList).isEmpty())
      out.append(before[i].Name);
  return out;
}

void ApplyCtySync(TTarnTable& table, const TCtySyncPlan& plan) {
  // The table is refilled in merged order, then the editor's index is set and the first record is
  // made current.
  FillCountryTable(table, plan.after);
  table.SetIndexFieldNames(QString::fromLatin1(kCountryTableIndex));
  table.First();
}

QString CtySyncQuestion(const TCtySyncPlan& plan, const QString& backupName) {
  // When no list is replaced, no question is needed.
  if (plan.replaced.empty()) return {};
  constexpr size_t kShown = 10;  // countries named; the rest are counted
  constexpr int kEntries = 8;    // lost entries named per country
  QStringList lines;
  // Each fixed line goes through the language file as a whole, with its numbers put in after.
  lines << TranslateMessage(QStringLiteral("The prefix lists of %1 countries will be replaced by those of the new file."))
               .arg(plan.replaced.size());
  // These totals run over every replaced country, not only the ten that are named.
  int droppedCount = 0;
  int droppingCountries = 0;
  for (const TCtySyncPlan::TReplaced& r : plan.replaced) {
    droppedCount += static_cast<int>(r.dropped.size());
    if (!r.dropped.isEmpty()) ++droppingCountries;
  }
  if (droppedCount > 0)
    lines << TranslateMessage(QStringLiteral("%1 prefixes of %2 countries will go."))
                 .arg(droppedCount)
                 .arg(droppingCountries);
  // With 13 emptied countries the first ten are named, followed by "and 3 more".
  if (!plan.emptied.isEmpty())
    lines << TranslateMessage(QStringLiteral("These countries will have no prefix at all:")) + u' ' +
                 plan.emptied.mid(0, kShown).join(QStringLiteral(", ")) +
                 (plan.emptied.size() > static_cast<qsizetype>(kShown)
                      ? u' ' + TranslateMessage(QStringLiteral("and %1 more")).arg(plan.emptied.size() - kShown)
                      : QString());
  QStringList losing;
  size_t losingCount = 0;
  for (const TCtySyncPlan::TReplaced& r : plan.replaced) {
    if (r.dropped.isEmpty()) continue;
    // The count keeps rising past ten so the closing line can say how many went unnamed: 14 losing
    // countries show ten and "and 4 more countries".
    if (++losingCount > kShown) continue;
    QString entries = r.dropped.mid(0, kEntries).join(QStringLiteral(", "));
    // At most eight entries are named per country: eleven dropped entries show eight and "and 3
    // more".
    if (r.dropped.size() > kEntries)
      entries += u' ' + TranslateMessage(QStringLiteral("and %1 more")).arg(r.dropped.size() - kEntries);
    losing << r.name + QStringLiteral(": ") + entries;
  }
  if (losingCount > 0) {
    lines << TranslateMessage(QStringLiteral("These prefixes are not in the new file and will be lost:"));
    lines << losing;
    if (losingCount > kShown) lines << TranslateMessage(QStringLiteral("and %1 more countries")).arg(losingCount - kShown);
  }
  lines << TranslateMessage(QStringLiteral("The list as it is now is kept in %1.")).arg(backupName);
  return lines.join(u'\n');
}

QString CtySyncBackupPath() { return DataPath(QStringLiteral("country.sync.bak")); }

bool SaveCtySyncBackup(const TCtySyncPlan& plan, QString* error) {
  // Writes plan.before, the records as they were before the merge, to the fixed backup path.
  return SaveCountryFile(CtySyncBackupPath(), plan.before, false, error);
}
