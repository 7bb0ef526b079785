#pragma once
// The country list as an editable document: reading "country.dat" record by record with
// its alias list kept as text, merging a CTY-format country file into it, and writing it
// back in the fixed column layout. The country list editor and the build step that makes
// the shipped list use these; look-ups use TCountryList instead.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

struct TCountryFileRecord {
  QString Name;
  int WAZ = 0;
  int ITU = 0;
  QString Continent;
  double Latitude = 0;
  double Longitude = 0;  // east positive
  double DiffrentUTC = 0;
  QString MainPrefix;
  std::optional<int> Flag;  // empty field when not set
  std::optional<int> ADIF;
  // Entries separated by "," with ";" after the last, as the file holds them.
  QString PrefixList;
};

// Reads "country.dat": header lines (first character "A".."Z") start a record, lines that
// start with a space are trimmed and appended to the record's PrefixList. Lines of any
// other kind, and prefix lines before the first header, are skipped. `progress`, when
// given, is told the number of lines read so far after every line.
std::vector<TCountryFileRecord> ReadCountryFile(const QByteArray& bytes,
                                                const std::function<void(int lines)>& progress = {});
// nullopt when the file cannot be read or is too large to be a country list.
std::optional<std::vector<TCountryFileRecord>> ReadCountryFilePath(
    const QString& path, const std::function<void(int lines)>& progress = {});

// The file image in the fixed layout: fields 2..10 start at columns 28, 33, 38, 44, 53,
// 63, 71, 79 and 85; numbers always with "."; an empty Flag or ADIF is written as 0, so
// that every reader finds a number there. The alias list on lines indented by four spaces,
// wrapped after the entry that takes a line past 64 characters, blanks left out. Lines end
// with CR LF.
QByteArray WriteCountryFile(const std::vector<TCountryFileRecord>& records);

// Why a record cannot be written so that it reads back as itself, or an empty text when
// it can: the name must start with a letter "A".."Z" (other lines are not headers), and no
// text field may hold the field separator ":" or a line break.
QString CountryRecordProblem(const TCountryFileRecord& record);

// Writes the list to `path`. When keepBackup is set and `path` exists, its current
// content becomes "<name>.bak" beside it (country.dat -> country.bak). Both files are
// written completely to temporary files first and only then renamed into place, the
// backup first; when anything fails, `path` and the backup are left as they were. A record
// that CountryRecordProblem refuses is not written either. False with *error on failure.
bool SaveCountryFile(const QString& path, const std::vector<TCountryFileRecord>& records, bool keepBackup,
                     QString* error);

// One record of a CTY-format file: eight colon-ended header fields, longitude positive to
// the west, then indented alias lines ended by ";".
struct TCtyRecord {
  QString Name;
  int WAZ = 0;
  int ITU = 0;
  QString Continent;
  double Latitude = 0;
  double Longitude = 0;  // west positive, as the CTY file has it
  double DiffrentUTC = 0;
  QString MainPrefix;
  QString PrefixList;
};

// Reads a CTY file. False with *error (and the records read so far) when a header field
// that must be a number is not one, or the file is too large; false with no records when
// the last record has no end (its prefix list lacks the closing ';': a file cut off). `progress`, when given, is
// told the number of lines read so far after every line.
bool ReadCtyFile(const QByteArray& bytes, std::vector<TCtyRecord>* out, QString* error,
                 const std::function<void(int lines)>& progress = {});

// The ADIF entity numbers of a CTY file's companion CSV list ("prefix,name,adif,..."),
// keyed by main prefix as the CTY file spells it. Lines that do not parse are skipped.
QHash<QString, int> ReadCtyCsv(const QByteArray& bytes);

// Removes the CTY-only decorations "<lat/lon>", "{continent}" and "~offset~" from an alias
// list; "(n)" and "[n]" stay. A group that is not closed runs to the end of its entry.
QString StripCtyDecorations(const QString& prefixList);

struct TCtyMergeOptions {
  // ADIF numbers by CTY main prefix (from ReadCtyCsv); empty when no CSV list is given.
  QHash<QString, int> adifByPrefix;
  // Fold the CTY entities whose main prefix starts with "*" (counted for a regional award
  // only, not as countries of their own) into the country with the same ADIF number.
  bool foldAwardOnly = true;
  // Told the 1-based number of each CTY record as its turn comes.
  std::function<void(int record)> progress;
};

struct TCtyMergeResult {
  int newCountries = 0;
  int folded = 0;
  QStringList notes;  // one line per folded or unplaced entity
};

// Merges `cty` into `records`: a record whose Name equals a CTY name (ignoring case) gets
// the CTY alias list; other CTY records are appended with the longitude negated, the main
// prefix upper-cased and Flag empty. With ADIF numbers known, a new record gets its ADIF
// number and a record without one gets it filled in. Award-only entities are folded as
// described above when their parent is known, and merged like any other record when not.
TCtyMergeResult MergeCty(std::vector<TCountryFileRecord>* records, const std::vector<TCtyRecord>& cty,
                         const TCtyMergeOptions& options);

// Orders records by main prefix (ordinal), records with equal prefixes keeping their order.
void SortByMainPrefix(std::vector<TCountryFileRecord>* records);
