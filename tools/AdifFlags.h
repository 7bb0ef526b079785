#pragma once
// Which flag picture each DXCC entity shows, by ADIF entity number, and the numbering of
// the pictures in the generated flag file. Both build-time converters use it, so the Flag
// column of country.dat and the order of flags.dll always agree.
#include <QString>
#include <QStringList>

// The ISO 3166 code (or one of the picture set's own names such as "england") of the flag
// for an ADIF entity number; empty when the entity gets no flag.
QString FlagCodeForAdif(int adif);
// Every flag code used, sorted: flag number n (1-based) is FlagCodes()[n - 1].
QStringList FlagCodes();
// The flag number for an ADIF entity number, 0 when it has none.
int FlagNumberForAdif(int adif);
// Pictures in the flag file: one per code plus a blank one. The blank picture is flag
// number FlagCodes().size() + 1 and lies at the start of the file, where flag 0 also looks.
int FlagPictureCount();
