#pragma once
// A compiled LIKE mask: "%" and "*" match any run of characters (also none), "?" and "_"
// exactly one; every other character matches itself, ignoring letter case. A "?" or "_"
// directly after "%" or "*" is absorbed by it. At most 30 "%"/"*" per mask.
#include <QString>

class TTarnMask {
 public:
  // Throws ETarnError "'<mask>' is an invalid mask at (<pos>)" for a mask with too many wildcards.
  explicit TTarnMask(const QString& mask);
  bool Matches(const QString& text) const;
  // Matches text that is already upper-cased.
  bool MatchesUpper(const QString& upperText) const;

 private:
  QString pattern_;  // upper-cased, with '*' for runs and '?' for single characters
};
