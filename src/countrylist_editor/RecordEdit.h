#pragma once
// What the record window does, without the window: it edits the current country or a new
// one appended for it, keeps the prefix list as separate entries while the window is
// open, checks what is typed, and posts the record on OK.
#include "callsign/CountryFile.h"
#include "countrylist_editor/PrefixOwners.h"
#include "table/TarnDataset.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// An alias list as stored ("A,B,C;") split at every "," and ";" into trimmed entries;
// a remainder after the last separator is an entry too, empty entries are dropped.
QStringList SplitPrefixList(const QString& prefixList);
// Entries joined with "," and ended with ";" (A, B, C give "A,B,C;"); empty for none.
QString JoinPrefixList(const QStringList& entries);

// The record window's fields as typed.
struct TRecordTexts {
  QString Name, WAZ, ITU, Continent, Latitude, Longitude, DiffrentUTC, MainPrefix, Flag, ADIF;
};
// The texts of a record, numbers with "." and an empty Flag or ADIF left empty.
TRecordTexts RecordTexts(const TCountryFileRecord& r);
// Converts the typed texts into `out` (PrefixList untouched). Zones, Flag and ADIF are
// whole numbers from 0 to 65535 (an empty zone is 0, an empty Flag or ADIF stays empty);
// coordinates and the UTC difference take "." or "," as the decimal mark. False with the
// message for the first field that does not convert.
bool ParseRecordTexts(const TRecordTexts& texts, TCountryFileRecord* out, QString* error);

class TRecordEdit {
 public:
  enum class TMode { Edit, Append };
  // Edit: the current record, its prefix list split into entries. Append: a new record is
  // appended and the list starts empty.
  TRecordEdit(TTarnDataset& ds, TMode mode);

  TMode Mode() const { return mode_; }
  // "Edit record" or "Append record".
  QString Caption() const;
  const QStringList& Prefixes() const { return prefixes_; }
  // The record's values when the window opened.
  const TCountryFileRecord& Initial() const { return initial_; }

  // Adds the trimmed entry unless the list already holds it, compared ignoring case:
  // then "Prefix allready exists!" (caption "Error!") is shown. An entry that another
  // country's list holds is refused too, naming that country ("Prefix OE belongs to
  // Austria!", caption "Error!"). An empty entry adds nothing.
  bool AddPrefix(const QString& entry);
  // Removes the entries at these positions of the list.
  void DeletePrefixes(std::vector<int> rows);

  // OK: refuses an empty prefix list ("Prefix list is empty!", caption "Error"), texts
  // that do not convert, and a record the file could not hold (all with caption "Error");
  // the record then stays open for editing. Otherwise the record gets the values and the
  // joined prefix list and is posted. True when it was posted.
  bool Accept(const TRecordTexts& texts);
  // Cancel: the edit or the appended record is dropped.
  void Cancel();
  // True once Accept posted or Cancel ran.
  bool Finished() const { return finished_; }

 private:
  TTarnDataset& ds_;
  TMode mode_;
  std::unique_ptr<TPrefixOwners> owners_;  // the entries of the other countries
  QStringList prefixes_;
  TCountryFileRecord initial_;
  bool finished_ = false;
};
