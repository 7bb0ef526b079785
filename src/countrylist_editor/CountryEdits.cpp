/*
 * Commands the editor runs on the country table. They delete the current record, copy Flag and
 * ADIF into a buffer and paste them back, and rewrite every Name through a plain string function.
 * The two name commands share RewriteNames, which scans the whole view before it writes anything,
 * so the string functions can be tried on text alone.
 */
#include "countrylist_editor/CountryEdits.h"

#include <functional>

namespace {

const QString kName = QStringLiteral("Name");

// Runs `rewrite` over every Name, posting the records it changes. The view's order may
// follow Name, so the records to change are collected first and visited by bookmark.
int RewriteNames(TTarnDataset& ds, const std::function<QString(const QString&)>& rewrite) {
  ds.CheckBrowseMode();
  // An empty table returns 0 before any bookmark is taken, since there is no current record to
  // come back to.
  if (ds.IsEmpty()) return 0;
  const TBookmark here = ds.GetBookmark();
  ds.DisableControls();
  std::vector<std::pair<TBookmark, QString>> changes;
  for (ds.First(); !ds.Eof(); ds.Next()) {
    const QString name = ds.FieldByName(kName)->AsString();
    const QString changed = rewrite(name);
    // Only names that really differ are collected, so the returned count is the number of records
    // actually posted.
    if (changed != name) changes.emplace_back(ds.GetBookmark(), changed);
  }
  try {
    for (const auto& [mark, name] : changes) {
      ds.GotoBookmark(mark);
      ds.Edit();
      ds.FieldByName(kName)->SetAsString(name);
      ds.Post();
    }
  } catch (...) {
    // A record left in edit by a failed Post is cancelled so the dataset returns to browse, and
    // controls are re-enabled here because the normal path below is skipped by the rethrow.
    if (ds.State() != TDataSetState::Browse) ds.Cancel();
    ds.EnableControls();
    throw;
  }
  // The starting record may have left the view; then the dataset stays where the last post left
  // it.
  if (ds.BookmarkValid(here)) ds.GotoBookmark(here);
  ds.EnableControls();
  return int(changes.size());
}

}  // namespace

bool DeleteCurrentCountry(TTarnDataset& ds) {
  ds.CheckBrowseMode();
  if (ds.IsEmpty()) return false;
  ds.Delete();
  return true;
}

bool CopyFlagAdif(const TTarnDataset& ds, TFlagAdifBuffer* buffer) {
  if (ds.IsEmpty()) return false;
  buffer->Flag = ds.FieldByName(QStringLiteral("Flag"))->AsInteger();
  buffer->ADIF = ds.FieldByName(QStringLiteral("ADIF"))->AsInteger();
  buffer->filled = true;
  return true;
}

bool PasteFlagAdif(TTarnDataset& ds, const TFlagAdifBuffer& buffer) {
  ds.CheckBrowseMode();
  // The filled flag tells a copied Flag 0 and ADIF 0 apart from no copy at all.
  if (ds.IsEmpty() || !buffer.filled) return false;
  ds.Edit();
  try {
    ds.FieldByName(QStringLiteral("Flag"))->SetAsInteger(buffer.Flag);
    ds.FieldByName(QStringLiteral("ADIF"))->SetAsInteger(buffer.ADIF);
    ds.Post();
  } catch (...) {
    // A failed field write or post leaves no half-edited record behind.
    ds.Cancel();
    throw;
  }
  return true;
}

QString RewriteBracketName(const QString& name) {
  const qsizetype open = name.indexOf(u'(');
  if (open < 0) return name;
  const QString before = name.left(open).trimmed();
  const qsizetype close = name.indexOf(u')', open + 1);
  // Without a closing bracket the inside runs to the end of the name: "Alpha (Beta" gives "Beta
  // (Alpha)".
  const QString inside = name.mid(open + 1, close < 0 ? -1 : close - open - 1).trimmed();
  const qsizetype slash = name.indexOf(u'/');
  const QString tail = slash < 0 ? QString() : name.mid(slash).trimmed();
  QString out = inside + QStringLiteral(" (") + before + u')';
  if (!tail.isEmpty()) out += u' ' + tail;
  return out;
}

int RewriteBracketNames(TTarnDataset& ds) { return RewriteNames(ds, RewriteBracketName); }

QString ExpandRussiaName(const QString& name) {
  QString out = name;
  out.replace(QStringLiteral("Eu. Russia"), QStringLiteral("European Russia"));
  out.replace(QStringLiteral("As. Russia"), QStringLiteral("Asiatic Russia"));
  return out;
}

int ExpandRussiaNames(TTarnDataset& ds) { return RewriteNames(ds, ExpandRussiaName); }
