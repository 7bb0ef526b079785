#pragma once
// IOTA references ("EU-123") and the QSL route in spot comments.
#include <QString>

// Empty, or six characters: a continent code "EU", "AS", "AF", "SA", "NA", "AN" or "OC",
// "-" and three digits.
bool IsValidIota(const QString& text);

// The first IOTA reference in a spot comment as "EU-123": the continent codes are tried in
// the order "EU", "AS", "NA", "SA", "AF", "OC", "AN", each followed by "-", a blank or
// nothing and then exactly three digits, as a word of its own; empty when there is none.
QString FindIotaReference(const QString& comment);

// The QSL manager named in a spot comment ("QSL via EA5XX", "via EA5XX", "QSL EA5XX"): the
// word after "VIA" (or after "QSL" when no "VIA" follows it) when it holds a letter and a
// digit; upper case; empty when there is none.
QString FindQslManager(const QString& comment);
