#include "countrylist_editor/PrefixOwners.h"

#include "callsign/CountryList.h"

namespace {

// The key of a parsed entry: "=" for a whole call, then the pattern in capitals.
QString Key(const TPrefix_Record& r) { return (r.Exact ? QStringLiteral("=") : QString()) + r.Pattern.toUpper(); }

// The records parsed by the look-up's own reader, so that an entry means here what it
// means when calls are resolved.
std::shared_ptr<const TCountryList> Parse(const std::vector<TCountryFileRecord>& records) {
  return TCountryList::FromBytes(WriteCountryFile(records));
}

}  // namespace

TPrefixOwners::TPrefixOwners(const std::vector<TCountryFileRecord>& records, int skip) {
  std::vector<TCountryFileRecord> others;
  others.reserve(records.size());
  for (size_t i = 0; i < records.size(); ++i)
    if (int(i) != skip) others.push_back(records[i]);
  const auto list = Parse(others);
  for (const TPrefix_Record& r : list->Prefixes()) {
    const QString key = Key(r);
    // The first country in file order is the one the look-up gives such calls to.
    if (!owners_.contains(key)) owners_.insert(key, list->CountryAt(r.CountryIndex).Name);
  }
}

QString TPrefixOwners::OwnerOf(const QString& entry) const {
  TCountryFileRecord probe;
  probe.Name = QStringLiteral("Probe");
  probe.PrefixList = entry.trimmed() + u';';
  const auto list = Parse({probe});
  for (const TPrefix_Record& r : list->Prefixes()) {
    const auto found = owners_.constFind(Key(r));
    if (found != owners_.constEnd()) return *found;
  }
  return {};
}
