/*
 * Builds the in-memory country list from country.dat bytes and resolves call signs against it.
 * FromBytes parses header lines into countries_ and alias entries into prefixes_; each entry
 * belongs to the last country read before it. The entries are sorted by pattern, and BuildIndex
 * splits them into exact, literal and wildcard look-ups and indexes the countries by main prefix
 * and ADIF number. MatchCountry finds the best entry for a text, and FindCountry adds the handling
 * of "/" on top. CallPrefix works mostly from the call's own characters and asks the list only for
 * a single-digit suffix.
 */
#include "callsign/CountryList.h"

#include "common/CodePage.h"

#include <QFile>
#include <QHashFunctions>
#include <QLocale>

#include <algorithm>

namespace {

// A country list is a few hundred kilobytes; anything far larger is not one.
constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;
// Warnings past the hundredth are dropped without notice.
constexpr int kMaxWarnings = 100;
// The name is cut to this many bytes before it is decoded, and the main prefix to
// kMaxMainPrefixLength.
constexpr int kMaxNameLength = 150;
constexpr int kMaxMainPrefixLength = 10;

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool IsUpper(QChar c) { return c >= u'A' && c <= u'Z'; }
bool IsDigitByte(char c) { return c >= '0' && c <= '9'; }
bool IsUpperByte(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLetterByte(char c) { return IsUpperByte(c) || (c >= 'a' && c <= 'z'); }

class TWarnings {
 public:
  explicit TWarnings(QStringList* out) : out_(out) {}
  void Add(int line, const QString& text) {
    if (out_ && out_->size() < kMaxWarnings) out_->append(QStringLiteral("line %1: %2").arg(line).arg(text));
  }

 private:
  QStringList* out_;
};

// Reads one header field: the bytes up to the next colon (or the end of the line), keeping
// only those `keep` accepts. *pos moves past the colon. False when the line ended first.
template <typename Keep>
bool ReadField(const char* line, qsizetype size, qsizetype* pos, QByteArray* out, Keep keep) {
  out->clear();
  qsizetype i = *pos;
  while (i < size && line[i] != ':') {
    // Bytes that are not kept are skipped, not refused; for example, a WAZ field "1 4" is read as
    // 14.
    if (keep(line[i])) out->append(line[i]);
    ++i;
  }
  const bool closed = i < size;
  *pos = closed ? i + 1 : size;
  return closed;
}

// Digits accumulated from zero; a value past 65535 stays at 65535.
quint16 DigitsToWord(const QByteArray& digits) {
  quint32 v = 0;
  for (char c : digits) {
    // v cannot overflow, because it is at most 65535 * 10 + 9 before the check.
    v = v * 10 + quint32(c - '0');
    if (v > 65535) return 65535;
  }
  return quint16(v);
}

double DecimalField(const QByteArray& text) {
  bool ok = false;
  const double v = QLocale::c().toDouble(QString::fromLatin1(text), &ok);
  // An empty or unparsable field gives 0.
  return ok ? v : 0.0;
}

// The decimal number of a zone override, or -1 when the text is not one in 0..65535.
int ZoneNumber(QStringView text) {
  // Texts longer than five characters are refused before summing, so v cannot overflow.
  if (text.isEmpty() || text.size() > 5) return -1;
  int v = 0;
  for (QChar c : text) {
    if (!IsDigit(c)) return -1;
    v = v * 10 + (c.unicode() - u'0');
  }
  return v <= 65535 ? v : -1;
}

// Cuts the group opened by `open` out of `entry` and returns the text inside it; a group
// without its closing character runs to the end of the entry.
QString CutGroup(QString* entry, QChar open, QChar close) {
  // Callers call this only when `open` is in the entry, so start is never negative.
  const qsizetype start = entry->indexOf(open);
  qsizetype end = entry->indexOf(close, start + 1);
  if (end < 0) end = entry->size() - 1;
  const QString inside = entry->mid(start + 1, end - start - 1);
  entry->remove(start, end - start + 1);
  return inside;
}

int PatternLength(QStringView pattern) {
  const qsizetype open = pattern.indexOf(u'{');
  if (open < 0) return int(pattern.size());
  const qsizetype close = pattern.indexOf(u'}', open + 1);
  if (close < 0) return int(pattern.size());
  // A "{...}" set counts as one character. For example, "K{AB}1" has size 6, and close - open is
  // 3, so its length is 3.
  return int(pattern.size() - (close - open));
}

bool HasWildcard(QStringView pattern) {
  // "$" stands for a digit, "*" for a letter A-Z, and a closed "{...}" for one character outside
  // the set, as MatchPrefixRecord reads them.
  if (pattern.contains(u'$') || pattern.contains(u'*')) return true;
  const qsizetype open = pattern.indexOf(u'{');
  return open >= 0 && pattern.indexOf(u'}', open + 1) >= 0;
}

// Strips a leading "*" (an entity that counts for one award only) and anything from "/"
// (a main prefix that names a part of a country, such as "3D2/C"), leaving the prefix a
// call sign can start with.
QString CallablePrefix(const QString& mainPrefix) {
  QString p = mainPrefix;
  if (p.startsWith(u'*')) p.remove(0, 1);
  const qsizetype slash = p.indexOf(u'/');
  if (slash >= 0) p.truncate(slash);
  return p;
}

}  // namespace

TCountryHeader ParseCountryHeader(const char* line, qsizetype size) {
  TCountryHeader h;
  TCountryData& c = h.data;
  QByteArray field;
  qsizetype pos = 0;
  auto any = [](char) { return true; };
  auto digits = [](char ch) { return IsDigitByte(ch); };
  auto upper = [](char ch) { return IsUpperByte(ch); };
  auto decimal = [](char ch) { return IsDigitByte(ch) || ch == '-' || ch == '.'; };
  auto prefix = [](char ch) { return IsDigitByte(ch) || IsLetterByte(ch) || ch == '*' || ch == '/'; };
  // h.fields counts the fields that ended with a colon; a full header has 10.
  h.fields += ReadField(line, size, &pos, &field, any);
  c.Name = DecodeLegacy(field.left(kMaxNameLength));
  h.fields += ReadField(line, size, &pos, &field, digits);
  c.WAZ = DigitsToWord(field);
  h.fields += ReadField(line, size, &pos, &field, digits);
  c.ITU = DigitsToWord(field);
  h.fields += ReadField(line, size, &pos, &field, upper);
  c.Continent = QString::fromLatin1(field);
  h.fields += ReadField(line, size, &pos, &field, decimal);
  c.Latitude = DecimalField(field);
  h.fields += ReadField(line, size, &pos, &field, decimal);
  c.Longitude = DecimalField(field);
  h.fields += ReadField(line, size, &pos, &field, decimal);
  c.DiffrentUTC = DecimalField(field);
  h.fields += ReadField(line, size, &pos, &field, prefix);
  c.MainPrefix = QString::fromLatin1(field.left(kMaxMainPrefixLength));
  h.fields += ReadField(line, size, &pos, &field, digits);
  c.Flag = DigitsToWord(field);
  // hasFlag and hasAdif tell an empty field apart from one that holds "0".
  h.hasFlag = !field.isEmpty();
  h.fields += ReadField(line, size, &pos, &field, digits);
  c.ADIF = DigitsToWord(field);
  h.hasAdif = !field.isEmpty();
  return h;
}

TCountryData TCountryData::NotInLibrary() {
  TCountryData d;
  d.Name = QString::fromLatin1(kNotInLibrary);
  return d;
}

bool TCountryData::IsFound() const {
  // A country counts as found when it has a main prefix, or a name other than the not-in-library
  // marker.
  return !MainPrefix.isEmpty() || (!Name.isEmpty() && Name != QLatin1String(kNotInLibrary));
}

int MatchPrefixRecord(const TPrefix_Record& entry, QStringView text) {
  // A text shorter than the pattern's length never matches, and neither does a pattern of length
  // 0.
  if (text.size() < entry.Length || entry.Length <= 0) return 0;
  // An exact entry matches only the whole text.
  if (entry.Exact) return text == QStringView(entry.Pattern) ? int(text.size()) : 0;
  const QStringView p(entry.Pattern);
  // Only the first "{...}" with its closing brace is a set, as PatternLength counts it.
  qsizetype setOpen = p.indexOf(u'{');
  qsizetype setClose = setOpen >= 0 ? p.indexOf(u'}', setOpen + 1) : -1;
  // A "{" without a closing "}" is compared as an ordinary character.
  if (setClose < 0) setOpen = -1;
  qsizetype pi = 0;
  qsizetype ti = 0;
  while (pi < p.size() && ti < text.size()) {
    const QChar t = text[ti];
    if (pi == setOpen) {
      // The set excludes: "K{AB}1" matches "KC1" but not "KA1".
      if (p.mid(setOpen + 1, setClose - setOpen - 1).contains(t)) return 0;
      pi = setClose + 1;
    } else {
      const QChar c = p[pi];
      if (c == u'$') {
        if (!IsDigit(t)) return 0;
      } else if (c == u'*') {
        if (!IsUpper(t)) return 0;
      } else if (c != t) {
        return 0;
      }
      ++pi;
    }
    ++ti;
  }
  // The text is at least Length long, so a successful match consumes exactly Length characters.
  // For example, "K{AB}1" on "KC1XYZ" returns 3.
  return int(ti);
}

size_t TCountryList::ViewHash::operator()(QStringView v) const noexcept { return qHash(v, 0); }

std::shared_ptr<const TCountryList> TCountryList::Empty() {
  std::shared_ptr<TCountryList> list(new TCountryList());
  // Even the empty list is indexed, because MatchCountry reads wildcardByFirst_, which only
  // BuildIndex fills with its 128 buckets.
  list->BuildIndex();
  return list;
}

std::shared_ptr<const TCountryList> TCountryList::FromFile(const QString& path, QStringList* warnings) {
  QFile f(path);
  // nullptr means the file is unreadable or too large; parsing itself never fails, it only warns.
  if (!f.open(QIODevice::ReadOnly)) return nullptr;
  if (f.size() > kMaxFileSize) return nullptr;
  const QByteArray bytes = f.read(kMaxFileSize + 1);
  if (bytes.size() > kMaxFileSize) return nullptr;
  return FromBytes(bytes, warnings);
}

std::shared_ptr<const TCountryList> TCountryList::FromBytes(const QByteArray& bytes, QStringList* warningsOut) {
  std::shared_ptr<TCountryList> list(new TCountryList());
  list->countries_.reserve(300);
  list->prefixes_.reserve(1000);
  TWarnings warnings(warningsOut);

  const char* data = bytes.constData();
  const qsizetype total = bytes.size();
  qsizetype lineStart = 0;
  int lineNo = 0;
  QString entry;

  auto finishEntry = [&](int line) {
    QString e = entry.trimmed();
    entry.clear();
    if (e.isEmpty()) {
      // For example, ",," or a line that starts with "," gives an empty entry, because blanks were
      // already dropped.
      warnings.Add(line, QStringLiteral("empty alias entry"));
      return;
    }
    if (list->countries_.empty()) {
      warnings.Add(line, QStringLiteral("alias \"%1\" before any country").arg(e));
      return;
    }
    TPrefix_Record r;
    // A leading "=" marks an entry that must equal the whole text.
    if (e.startsWith(u'=')) {
      r.Exact = true;
      e.remove(0, 1);
    }
    if (e.contains(u'[')) {
      const QString n = CutGroup(&e, u'[', u']');
      const int v = ZoneNumber(n);
      // A bad zone is stored as 0, and ResultFor then keeps the country's own zone.
      if (v < 0) warnings.Add(line, QStringLiteral("ITU zone \"%1\" is not a number").arg(n));
      r.ITU = quint16(std::max(v, 0));
    }
    if (e.contains(u'(')) {
      const QString n = CutGroup(&e, u'(', u')');
      const int v = ZoneNumber(n);
      if (v < 0) warnings.Add(line, QStringLiteral("CQ zone \"%1\" is not a number").arg(n));
      r.WAZ = quint16(std::max(v, 0));
    }
    if (e.isEmpty()) {
      warnings.Add(line, QStringLiteral("alias entry without a pattern"));
      return;
    }
    r.Length = PatternLength(e);
    r.Pattern = std::move(e);
    // The entry belongs to the last header read so far.
    r.CountryIndex = qint32(list->countries_.size() - 1);
    if (list->prefixes_.size() == list->prefixes_.capacity())
      list->prefixes_.reserve(list->prefixes_.size() + list->prefixes_.size() / 4);
    list->prefixes_.push_back(std::move(r));
  };

  while (lineStart < total) {
    qsizetype lineEnd = lineStart;
    while (lineEnd < total && data[lineEnd] != '\n') ++lineEnd;
    const qsizetype next = lineEnd + 1;
    if (lineEnd > lineStart && data[lineEnd - 1] == '\r') --lineEnd;
    const char* line = data + lineStart;
    const qsizetype size = lineEnd - lineStart;
    ++lineNo;

    // A header needs an ASCII capital as its first byte. Other lines, such as ones starting with a
    // tab, are ignored without a warning.
    if (size > 0 && IsUpperByte(line[0])) {
      if (list->countries_.size() == list->countries_.capacity())
        list->countries_.reserve(list->countries_.size() + list->countries_.size() / 4);
      TCountryHeader h = ParseCountryHeader(line, size);
      if (h.fields < 10) warnings.Add(lineNo, QStringLiteral("country header has %1 of its 10 fields").arg(h.fields));
      list->countries_.push_back(std::move(h.data));
    } else if (size > 0 && line[0] == ' ') {
      for (qsizetype i = 0; i < size; ++i) {
        const char ch = line[i];
        // Blanks inside alias lines are dropped, so "K 1" becomes "K1".
        if (ch == ' ') continue;
        if (ch == ',' || ch == ';') {
          finishEntry(lineNo);
        } else {
          entry.append(QChar::fromLatin1(ch));
        }
      }
      // An entry without a separator at the end of its line is finished there and does not
      // continue on the next line.
      if (!entry.isEmpty()) finishEntry(lineNo);
    }
    lineStart = next;
  }

  // The stable sort keeps file order among equal patterns. BuildIndex's "first of equals" and
  // MatchCountry's tie rule both depend on this.
  std::stable_sort(list->prefixes_.begin(), list->prefixes_.end(),
                   [](const TPrefix_Record& a, const TPrefix_Record& b) {
                     return QStringView(a.Pattern).compare(QStringView(b.Pattern), Qt::CaseSensitive) < 0;
                   });
  list->BuildIndex();
  return list;
}

void TCountryList::BuildIndex() {
  // There are 128 buckets for ASCII first characters; every other first character shares
  // wildcardOther_.
  wildcardByFirst_.assign(128, {});
  exact_.reserve(prefixes_.size());
  literal_.reserve(prefixes_.size());
  for (int i = 0; i < int(prefixes_.size()); ++i) {
    const TPrefix_Record& r = prefixes_[size_t(i)];
    const QStringView key(r.Pattern);
    if (r.Exact) {
      exact_.emplace(key, i);  // keeps the first of equal patterns
    } else if (!HasWildcard(key)) {
      // maxLiteralLength_ limits how long a prefix MatchCountry tries against literal_.
      if (literal_.emplace(key, i).second) maxLiteralLength_ = std::max(maxLiteralLength_, int(key.size()));
    } else {
      // finishEntry refuses empty patterns, so key[0] exists.
      const char16_t first = key[0].unicode();
      (first < 128 ? wildcardByFirst_[first] : wildcardOther_).push_back(i);
    }
  }
  // Countries by main prefix and by ADIF number, the first of equals as a scan finds it:
  // an export asks once per contact.
  byMainPrefix_.reserve(countries_.size());
  for (int i = 0; i < int(countries_.size()); ++i) {
    byMainPrefix_.emplace(QStringView(countries_[size_t(i)].MainPrefix), i);
    // Countries without an ADIF number share the key 0, and the first of them is kept.
    byAdif_.emplace(int(countries_[size_t(i)].ADIF), i);
  }
}

TCountryData TCountryList::ResultFor(int prefixIndex) const {
  const TPrefix_Record& r = prefixes_[size_t(prefixIndex)];
  TCountryData d = countries_[size_t(r.CountryIndex)];
  // An entry's zone overrides replace the country's zones; 0 means there is none.
  if (r.WAZ != 0) d.WAZ = r.WAZ;
  if (r.ITU != 0) d.ITU = r.ITU;
  return d;
}

TCountryData TCountryList::MatchCountry(QStringView text, int* matchLength) const {
  if (matchLength) *matchLength = 0;
  if (text.isEmpty()) return TCountryData::NotInLibrary();

  // An exact entry equal to the whole text wins over every pattern: no pattern can match
  // more characters than the text has.
  if (auto it = exact_.find(text); it != exact_.end()) {
    if (matchLength) *matchLength = int(text.size());
    return ResultFor(it->second);
  }

  // Otherwise the longest match wins; between matches of equal length the entry that
  // comes first in the sorted table (and so in file order for equal patterns) stays.
  int best = -1;
  int bestLength = 0;
  // Probing runs from the longest possible prefix down, so the first literal hit is the longest
  // literal match.
  for (int len = std::min(int(text.size()), maxLiteralLength_); len > 0; --len) {
    if (auto it = literal_.find(text.left(len)); it != literal_.end()) {
      best = it->second;
      bestLength = len;
      break;
    }
  }
  const char16_t first = text[0].unicode();
  // Only the wildcard entries in the bucket of the text's first character are tried.
  const std::vector<int>& wild = first < 128 ? wildcardByFirst_[first] : wildcardOther_;
  for (int i : wild) {
    const TPrefix_Record& r = prefixes_[size_t(i)];
    if (r.Pattern[0] != text[0]) continue;
    // A successful match returns exactly the entry's Length, so an entry shorter than the best
    // match, or equal but later, cannot win.
    if (r.Length < bestLength || (r.Length == bestLength && i > best)) continue;
    const int m = MatchPrefixRecord(r, text);
    // For example, against "DL1ABC" a literal "DL" matches 2 and a wildcard "DL$" matches 3, so
    // the wildcard entry wins.
    if (m > bestLength || (m > 0 && m == bestLength && i < best)) {
      best = i;
      bestLength = m;
    }
  }
  if (best < 0) return TCountryData::NotInLibrary();
  if (matchLength) *matchLength = bestLength;
  return ResultFor(best);
}

TCountryData TCountryList::FindCountry(QStringView call) const {
  if (call.isEmpty()) return TCountryData::NotInLibrary();
  int n = 0;
  TCountryData r = MatchCountry(call, &n);
  // When the match covers the whole call, for example through an exact entry, the "/" rules are
  // skipped.
  if (n == call.size()) return r;
  const qsizetype slash = call.indexOf(u'/');
  if (slash < 0) return r;

  const QStringView base = call.left(slash);
  r = MatchCountry(base, &n);
  if (!r.IsFound()) return r;
  // When the part before "/" is itself a whole prefix entry, that country is kept regardless of
  // the suffix.
  if (n == base.size()) return r;  // the part before "/" is itself a whole prefix

  QStringView suffix = call.mid(slash + 1);
  // Only the text between the first and second "/" counts as the suffix; "DL1ABC/P/QRP" gives "P".
  if (const qsizetype second = suffix.indexOf(u'/'); second >= 0) suffix = suffix.left(second);
  if (suffix.isEmpty()) return r;

  // With a single-digit suffix the base country's callable prefix gets that digit: "AB1" with "/5"
  // is looked up as "AB5", and "AB" with "/5" as "AB5" too.
  if (suffix.size() == 1 && IsDigit(suffix[0])) {
    QString p = CallablePrefix(r.MainPrefix);
    if (!p.isEmpty() && IsDigit(p.back()))
      p.back() = suffix[0];
    else
      p.append(suffix[0]);
    return MatchCountry(p);
  }
  // These suffixes keep the base call's country.
  static const char16_t* const kHome[] = {u"MM", u"P", u"A", u"AM", u"B", u"M"};
  for (const char16_t* h : kHome)
    if (suffix == QStringView(h)) return r;

  TCountryData t = MatchCountry(suffix, &n);
  // Any other suffix changes the country only when its match covers the whole suffix.
  return n == suffix.size() ? t : r;
}

QString TCountryList::CallPrefix(QStringView call) const {
  QString c;
  // Only "/", digits and A-Z are kept, upper-cased, so "dl1abc " becomes "DL1ABC".
  for (QChar ch : call.trimmed()) {
    const QChar u = ch.toUpper();
    if (u == u'/' || IsDigit(u) || IsUpper(u)) c.append(u);
  }
  const qsizetype slash = c.indexOf(u'/');
  if (slash >= 0) {
    const QString s = c.mid(slash + 1);
    if (!s.isEmpty() && !s.contains(u'/')) {
      // A three-character suffix ending in a digit is the prefix: "K1ABC/KH6" gives "KH6".
      if (s.size() == 3 && IsDigit(s.back())) return s;
      // "/DL" gives "DL0" and "/F5" gives "F5"; "/MM" and "/AM" fall through to the part before
      // "/".
      if (s.size() == 2 && s != u"MM" && s != u"AM") return IsDigit(s.back()) ? s : s + u'0';
      if (s.size() == 1 && s != u"A" && s != u"B" && s != u"M" && s != u"P") {
        if (!IsDigit(s[0])) return s + u'0';
        // The main prefix is looked up for the whole cleaned call, "/" included. A prefix longer
        // than two characters that ends in a digit has that digit replaced; for example, "AB1"
        // with "/5" gives "AB5". Any other prefix gets the digit appended, so "W" gives "W5".
        QString p = CallablePrefix(MatchCountry(c).MainPrefix);
        if (p.size() > 2 && IsDigit(p.back())) {
          p.back() = s[0];
          return p;
        }
        return p + s[0];
      }
    }
    // The home suffixes, longer suffixes and a second "/" all fall back to the part before the
    // first "/".
    c.truncate(slash);
  }
  if (c.isEmpty()) return QStringLiteral("0");
  if (c.size() == 1) return c + u'0';
  // Here "K" gives "K0", "K1" stays "K1" and "KA" gives "KA0".
  if (c.size() == 2) return IsDigit(c[1]) ? c : c + u'0';
  // The digit search starts at the second character, so a leading digit belongs to the prefix:
  // "3DA0XX" gives "3DA0" and "DL1ABC" gives "DL1".
  qsizetype d = 1;
  while (d < c.size() && !IsDigit(c[d])) ++d;
  // A call without a digit after its first character gives its first two characters plus "0":
  // "ABCD" gives "AB0".
  if (d == c.size()) return c.left(2) + u'0';
  while (d < c.size() && IsDigit(c[d])) ++d;
  return c.left(d);
}

TCountryData TCountryList::CountryByPrefix(QStringView mainPrefix) const {
  const auto it = byMainPrefix_.find(mainPrefix);
  return it == byMainPrefix_.end() ? TCountryData::NotInLibrary() : countries_[size_t(it->second)];
}

bool TCountryList::CountryExists(QStringView mainPrefix) const {
  // A country whose main prefix is empty never counts as existing.
  return !CountryByPrefix(mainPrefix).MainPrefix.isEmpty();
}

TCountryData TCountryList::CountryByName(QStringView name) const {
  // A linear, case-sensitive search by full name; the first match wins.
  for (const TCountryData& c : countries_)
    if (QStringView(c.Name) == name) return c;
  return TCountryData::NotInLibrary();
}

TCountryData TCountryList::CountryByAdif(int adif) const {
  const auto it = byAdif_.find(adif);
  return it == byAdif_.end() ? TCountryData::NotInLibrary() : countries_[size_t(it->second)];
}

TCountryData TCountryList::CountryAt(int index) const {
  if (index < 0 || index >= int(countries_.size())) return TCountryData::NotInLibrary();
  return countries_[size_t(index)];
}

QStringList TCountryList::PrimaryPrefixes() const {
  QStringList out;
  QSet<QString> seen;
  for (const TCountryData& c : countries_) {
    // Prefixes come in file order, with empty ones and repeats left out.
    if (c.MainPrefix.isEmpty() || seen.contains(c.MainPrefix)) continue;
    seen.insert(c.MainPrefix);
    out.append(c.MainPrefix);
  }
  return out;
}

bool IsPlausibleCall(QStringView text) {
  if (text.isEmpty()) return false;
  // These are substring checks, so any text that contains "TEST" or "SORRY" is refused.
  if (text.contains(u"TEST") || text.contains(u"SORRY")) return false;
  if (text == u"SRI" || text == u"NIL") return false;
  // Five-character texts of the shape "TE?ST" are refused as well, for example "TEXST".
  if (text.size() == 5 && text[0] == u'T' && text[1] == u'E' && text[3] == u'S' && text[4] == u'T') return false;
  return text.size() > 2;
}

QString StateFromCountry(const TCountryData& country) {
  // For these main prefixes the state is the two characters after the first "/" in the country
  // name. It is empty when there is no "/" or fewer than two characters follow it.
  static const char16_t* const kRussian[] = {u"UA", u"UA2", u"UA9", u"R1FJ", u"R1MV"};
  for (const char16_t* p : kRussian) {
    if (country.MainPrefix == QStringView(p)) {
      const qsizetype slash = country.Name.indexOf(u'/');
      if (slash < 0 || country.Name.size() - slash - 1 < 2) return {};
      return country.Name.mid(slash + 1, 2);
    }
  }
  // KL gives "AK", and every other country gives an empty state.
  if (country.MainPrefix == u"KL") return QStringLiteral("AK");
  return {};
}
