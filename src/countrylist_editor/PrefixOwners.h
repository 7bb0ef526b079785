#pragma once
// Which country holds an alias entry. The record window refuses an entry that another
// country's list already holds: the look-up would give every call of that prefix to
// whichever of the two countries it meets first, and the user's change would silently
// take calls away from the country they belong to.
#include "callsign/CountryFile.h"

#include <QHash>
#include <QString>

#include <vector>

class TPrefixOwners {
 public:
  // The entries of every record but the one at `skip` (the record being edited; -1 for
  // none).
  TPrefixOwners(const std::vector<TCountryFileRecord>& records, int skip);
  // The name of the country whose list holds `entry` as the look-up reads it: the same
  // pattern, both whole-call ("=") or both prefixes, whatever the zone overrides ("(n)",
  // "[n]") and the letter case. Empty when no other country holds it.
  QString OwnerOf(const QString& entry) const;

 private:
  QHash<QString, QString> owners_;  // entry key -> country name
};
