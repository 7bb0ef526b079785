#include "app/CallSearch.h"

#include "table/TarnDataset.h"
#include "table/TarnFilter.h"

QString CallSearchMask(const QString& typed) { return typed.trimmed(); }

QString CallSearchFilter(const QString& typed) {
  return QStringLiteral("Call like ") + QuoteFilterValue(CallSearchMask(typed) + QLatin1Char('*'));
}

TCallSearchResult ApplyCallSearch(TTarnDataset& log, const QString& typed, bool filtered) {
  const QString mask = CallSearchMask(typed);
  if (!log.Active()) return mask.isEmpty() ? TCallSearchResult::Empty : TCallSearchResult::NotFound;
  log.SetFilter(CallSearchFilter(typed));
  if (filtered) {
    log.SetFiltered(true);
    if (mask.isEmpty()) return TCallSearchResult::Empty;
    if (log.IsEmpty()) return TCallSearchResult::NotFound;
    log.First();
    return TCallSearchResult::Found;
  }
  log.SetFiltered(false);
  if (mask.isEmpty()) return TCallSearchResult::Empty;
  return log.Locate(QStringLiteral("Call"), {mask}, loPartialKey | loCaseInsensitive) ? TCallSearchResult::Found
                                                                                      : TCallSearchResult::NotFound;
}
