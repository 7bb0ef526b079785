#pragma once
// The editor's commands on the country table that the main window's keys run: deleting
// the current country, the Flag/ADIF copy buffer, and the two name rewritings.
#include "table/TarnDataset.h"

#include <QString>


// Flag and ADIF numbers carried from one country to another (Ctrl+Insert, Shift+Insert).
struct TFlagAdifBuffer {
  bool filled = false;  // false until something has been copied
  int Flag = 0;
  int ADIF = 0;
};

// Deletes the current record; false when the table has none.
bool DeleteCurrentCountry(TTarnDataset& ds);
// Copies the current record's Flag and ADIF into the buffer; false when there is no record.
bool CopyFlagAdif(const TTarnDataset& ds, TFlagAdifBuffer* buffer);
// Writes the buffer into the current record's Flag and ADIF and posts it. False, changing
// nothing, when there is no record or nothing has been copied yet.
bool PasteFlagAdif(TTarnDataset& ds, const TFlagAdifBuffer& buffer);

// A name with "(" turned round: the trimmed text inside the first brackets, then the text
// in front of them in brackets, then the trimmed text from the first "/" to the end when
// there is one. "Alpha (Beta)" gives "Beta (Alpha)", "Alpha (Beta) / Gamma" gives
// "Beta (Alpha) / Gamma". A name without "(" is returned unchanged.
QString RewriteBracketName(const QString& name);
// Applies RewriteBracketName to every record whose Name holds "(", posting each; returns
// the number of names that changed. The current record stays.
int RewriteBracketNames(TTarnDataset& ds);

// Spells out the short Russian names: "Eu. Russia" becomes "European Russia" and
// "As. Russia" "Asiatic Russia" wherever they occur in a Name.
QString ExpandRussiaName(const QString& name);
// Applies ExpandRussiaName to every record; returns the number of names that changed.
int ExpandRussiaNames(TTarnDataset& ds);
