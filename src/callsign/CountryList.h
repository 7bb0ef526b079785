#pragma once
// The country list ("country.dat") in memory and the resolution of call signs against it.
//
// A TCountryList is built once from the file's bytes and never changes afterwards, so any
// number of threads may resolve calls against one list at the same time. Reloading builds a
// new list and swaps it in (see FndCall.h); a look-up keeps the list it started with alive.
//
// File format: one record per line, CR LF or LF. A line that starts with "A".."Z" is a
// country header of ten colon-ended fields (Name, WAZ, ITU, Continent, Latitude, Longitude,
// DiffrentUTC, MainPrefix, Flag, ADIF); a line that starts with a space continues the alias
// list of the latest header; every other line is ignored. Alias entries end at "," or ";"
// and may carry "=" (whole call only), "(n)" (CQ zone) and "[n]" (ITU zone). Inside a
// pattern "$" is a digit, "*" a letter A-Z and "{...}" any character not in the set.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// One country, and the result of every look-up. Callers own their copies.
struct TCountryData {
  QString MainPrefix;
  QString Name;
  QString Continent;
  quint16 WAZ = 0;
  quint16 ITU = 0;
  double Longitude = 0;  // degrees, east positive
  double Latitude = 0;   // degrees, north positive
  double DiffrentUTC = 0;  // UTC minus local standard time, hours
  quint16 Flag = 0;
  quint16 ADIF = 0;

  // The record every look-up returns when it finds nothing.
  static TCountryData NotInLibrary();
  // False for the "Not in library!" record (and an all-empty one).
  bool IsFound() const;
  bool operator==(const TCountryData&) const = default;
};

inline constexpr char kNotInLibrary[] = "Not in library!";

// One alias entry of a country, decorations removed.
struct TPrefix_Record {
  QString Pattern;
  qint32 Length = 0;  // call characters the pattern consumes ("{...}" counts as one)
  qint32 CountryIndex = 0;
  bool Exact = false;
  quint16 WAZ = 0;  // CQ zone override, 0 = none
  quint16 ITU = 0;  // ITU zone override, 0 = none
};

// One header line parsed by the reader's rules: each field up to its colon, keeping only
// the characters the field allows. `fields` counts the colons found (10 in a sound line);
// hasFlag and hasAdif tell whether those fields held any digit.
struct TCountryHeader {
  TCountryData data;
  int fields = 0;
  bool hasFlag = false;
  bool hasAdif = false;
};
TCountryHeader ParseCountryHeader(const char* line, qsizetype size);

// Characters of `text` that `entry` matches from the start, 0 for no match.
int MatchPrefixRecord(const TPrefix_Record& entry, QStringView text);

class TCountryList {
 public:
  // Parses a whole file image. Never fails: what cannot be read is skipped, and a line
  // describing each oddity goes to *warnings (at most 100 of them) when given.
  static std::shared_ptr<const TCountryList> FromBytes(const QByteArray& bytes, QStringList* warnings = nullptr);
  // nullptr when the file cannot be opened or is larger than the reader accepts.
  static std::shared_ptr<const TCountryList> FromFile(const QString& path, QStringList* warnings = nullptr);
  // A list with no countries: every look-up finds nothing.
  static std::shared_ptr<const TCountryList> Empty();

  TCountryList(const TCountryList&) = delete;
  TCountryList& operator=(const TCountryList&) = delete;

  // Longest-pattern look-up of one string, no "/" handling. *matchLength (when given)
  // gets the number of characters the winning entry matched, 0 when nothing matched.
  TCountryData MatchCountry(QStringView text, int* matchLength = nullptr) const;
  // Full resolution of a call sign including its "/" forms.
  TCountryData FindCountry(QStringView call) const;
  // The contact prefix stored in the log's Prefix field.
  QString CallPrefix(QStringView call) const;

  TCountryData CountryByPrefix(QStringView mainPrefix) const;
  bool CountryExists(QStringView mainPrefix) const;
  TCountryData CountryByName(QStringView name) const;
  TCountryData CountryByAdif(int adif) const;
  // Number of countries (valid indexes are 0 .. CountryCount() - 1).
  int CountryCount() const { return int(countries_.size()); }
  // The country at `index`; the "Not in library!" record for an index out of range.
  TCountryData CountryAt(int index) const;
  // Each distinct non-empty main prefix once, in file order.
  QStringList PrimaryPrefixes() const;

  const std::vector<TCountryData>& Countries() const { return countries_; }
  // Sorted by Pattern (ordinal); entries with equal patterns keep their file order.
  const std::vector<TPrefix_Record>& Prefixes() const { return prefixes_; }

 private:
  TCountryList() = default;
  void BuildIndex();
  TCountryData ResultFor(int prefixIndex) const;

  struct ViewHash {
    size_t operator()(QStringView v) const noexcept;
  };
  std::vector<TCountryData> countries_;
  std::vector<TPrefix_Record> prefixes_;
  // Look-up indexes into prefixes_; the keys view the stored patterns, which never change.
  std::unordered_map<QStringView, int, ViewHash> exact_;    // "=" entries: whole call
  std::unordered_map<QStringView, int, ViewHash> literal_;  // patterns without "$", "*", "{"
  int maxLiteralLength_ = 0;
  std::unordered_map<QStringView, int, ViewHash> byMainPrefix_;  // into countries_; keys view MainPrefix
  std::unordered_map<int, int> byAdif_;                          // into countries_
  std::vector<std::vector<int>> wildcardByFirst_;  // patterns with wildcards, by first character (< 128)
  std::vector<int> wildcardOther_;                 // ... whose first character is not ASCII
};

// Whether a spot text can be a call sign: not empty, no "TEST" or "SORRY", not "SRI" or
// "NIL", not a five-character mistyped "TEST" (T E ? S T), not one or two characters.
bool IsPlausibleCall(QStringView text);

// The default State of a contact in the country: the two characters after "/" in the name
// for the Russian main prefixes UA, UA2, UA9, R1FJ and R1MV; "AK" for KL; otherwise empty.
QString StateFromCountry(const TCountryData& country);
