#include "qsldesigner/AdifCardReader.h"

#include "callsign/FndCall.h"

#include <QFile>
#include <QHash>
#include <QStringView>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace {

// The values of one record: the card-level fields in slot order, then the per-contact ones.
constexpr int kCardFields = kQsoRectSlots - kFirstCardSlot;  // 107
// SUBMODE is read beside them: it names the mode that goes on the card when present.
enum TContactField : int { cfDate = kCardFields, cfTimeOn, cfBand, cfFreq, cfMode, cfRstSent, cfRstRcvd, cfOperator,
                           cfSubmode, kRecordFields };
constexpr std::array<std::pair<const char*, int>, 8> kContactFields = {{{"QSO_DATE", cfDate},
                                                                        {"TIME_ON", cfTimeOn},
                                                                        {"BAND", cfBand},
                                                                        {"FREQ", cfFreq},
                                                                        {"MODE", cfMode},
                                                                        {"RST_SENT", cfRstSent},
                                                                        {"RST_RCVD", cfRstRcvd},
                                                                        {"OPERATOR", cfOperator}}};
constexpr std::array<std::pair<int, int>, 8> kContactSlots = {{{cfDate, qsDate},
                                                               {cfTimeOn, qsTimeOn},
                                                               {cfBand, qsBand},
                                                               {cfFreq, qsFreq},
                                                               {cfMode, qsMode},
                                                               {cfRstSent, qsRstSent},
                                                               {cfRstRcvd, qsRstRcvd},
                                                               {cfOperator, qsOperator}}};

// Tag names longer than any known one are unknown: only their length is needed.
constexpr qsizetype kNameRoom = 32;

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

quint32 NameHash(const char* name, qsizetype n) {
  quint32 h = 2166136261u;
  for (qsizetype k = 0; k < n; ++k) h = (h ^ static_cast<unsigned char>(name[k])) * 16777619u;
  return h;
}

struct TTagInfo {
  int field = -1;
  bool date = false;  // may carry the type indicator ":8:D"
};

// Known tags by upper-case name, in an open-addressed table: a line's thirty-odd tags are
// looked up without building a key. The prefix value is worked out, never read.
class TTagTable {
 public:
  TTagTable() {
    const QStringList& cardNames = CardFieldNames();
    for (int i = 0; i < cardNames.size(); ++i)
      if (cardNames[i] != QLatin1String("PREFIX")) Add(cardNames[i].toLatin1(), {i, false});
    for (const auto& [name, field] : kContactFields) Add(name, {field, false});
    Add("SUBMODE", {cfSubmode, false});
    for (const char* d : {"QSO_DATE", "QSLRDATE", "QSLSDATE", "LOTW_QSLRDATE", "LOTW_QSLSDATE", "EQSL_QSLRDATE",
                          "EQSL_QSLSDATE"})
      Slot(d, static_cast<qsizetype>(std::strlen(d))).info.date = true;
  }

  // `name` is upper case, at most kNameRoom long; null when the tag is not known.
  const TTagInfo* Find(const char* name, qsizetype n, quint32 hash) const {
    for (size_t k = hash & kMask;; k = (k + 1) & kMask) {
      const TEntry& e = entries_[k];
      if (e.length == 0) return nullptr;
      if (e.length == n && std::memcmp(e.name, name, static_cast<size_t>(n)) == 0) return &e.info;
    }
  }

 private:
  struct TEntry {
    char name[kNameRoom];
    qsizetype length = 0;
    TTagInfo info;
  };
  static constexpr size_t kSize = 512;  // a power of two, some four times the names
  static constexpr size_t kMask = kSize - 1;

  TEntry& Slot(const char* name, qsizetype n) {
    for (size_t k = NameHash(name, n) & kMask;; k = (k + 1) & kMask) {
      TEntry& e = entries_[k];
      if (e.length == 0 || (e.length == n && std::memcmp(e.name, name, static_cast<size_t>(n)) == 0)) return e;
    }
  }
  void Add(QByteArrayView name, TTagInfo info) {
    TEntry& e = Slot(name.data(), name.size());
    std::memcpy(e.name, name.data(), static_cast<size_t>(name.size()));
    e.length = name.size();
    e.info = info;
  }

  std::array<TEntry, kSize> entries_{};
};

const TTagTable& KnownTags() {
  static const TTagTable tags;
  return tags;
}

int CardIndex(const char* name) { return CardFieldSlot(QString::fromLatin1(name)) - kFirstCardSlot; }

struct TFieldIds {
  int call = CardIndex("CALL"), qslVia = CardIndex("QSL_VIA"), qslSent = CardIndex("QSL_SENT"),
      qslRcvd = CardIndex("QSL_RCVD"), timeOff = CardIndex("TIME_OFF"), ituz = CardIndex("ITUZ"),
      cqz = CardIndex("CQZ"), iota = CardIndex("IOTA"), qth = CardIndex("QTH"), comment = CardIndex("COMMENT"),
      notes = CardIndex("NOTES"), prefix = CardIndex("PREFIX");
};
const TFieldIds& Ids() {
  static const TFieldIds ids;
  return ids;
}

bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

QByteArrayView TrimAscii(QByteArrayView v) {
  qsizetype b = 0, e = v.size();
  while (b < e && IsAsciiSpace(v[b])) ++b;
  while (e > b && IsAsciiSpace(v[e - 1])) --e;
  return v.sliced(b, e - b);
}

// Without its trailing blanks (and line end).
QByteArrayView TrimEnd(QByteArrayView v) {
  qsizetype e = v.size();
  while (e > 0 && IsAsciiSpace(v[e - 1])) --e;
  return v.first(e);
}

bool IsAscii(QByteArrayView v) {
  const char* p = v.data();
  qsizetype n = v.size();
  for (; n >= 8; p += 8, n -= 8) {
    quint64 w;
    std::memcpy(&w, p, 8);
    if (w & 0x8080808080808080ull) return false;
  }
  for (; n > 0; ++p, --n)
    if (static_cast<unsigned char>(*p) >= 0x80) return false;
  return true;
}

qsizetype Find(QByteArrayView text, char c, qsizetype from) {
  if (from >= text.size()) return -1;
  // The next tag or the end of a length is mostly a few bytes on: looked for in place
  // before the library search.
  const qsizetype near = std::min(text.size(), from + 16);
  for (qsizetype k = from; k < near; ++k)
    if (text[k] == c) return k;
  from = near;
  if (from >= text.size()) return -1;
  const void* at = std::memchr(text.data() + from, c, static_cast<size_t>(text.size() - from));
  return at ? static_cast<const char*>(at) - text.data() : -1;
}

// A value as it goes on a card: ASCII bytes (upper-cased on the way when `upper`), or
// decoded text for a value with other characters (normalised as text).
struct TValue {
  QByteArrayView ascii;
  const QString* text = nullptr;
  bool upper = false;

  qsizetype Size() const { return text ? text->size() : ascii.size(); }
  bool IsEmpty() const { return Size() == 0; }
  bool Is(const char* s) const { return !text && ascii == QByteArrayView(s); }
  bool EqualsIgnoringCase(const char* s) const {
    if (text) return text->compare(QLatin1String(s), Qt::CaseInsensitive) == 0;
    const QByteArrayView other(s);
    if (ascii.size() != other.size()) return false;
    for (qsizetype k = 0; k < ascii.size(); ++k)
      if (Upper(ascii[k]) != Upper(other[k])) return false;
    return true;
  }
  void WriteTo(char16_t* out) const {
    if (text) {
      std::copy_n(text->utf16(), text->size(), out);
      return;
    }
    const char* p = ascii.data();
    const qsizetype n = ascii.size();
    if (upper)
      for (qsizetype k = 0; k < n; ++k) out[k] = static_cast<char16_t>(Upper(p[k]));
    else
      for (qsizetype k = 0; k < n; ++k) out[k] = static_cast<char16_t>(static_cast<unsigned char>(p[k]));
  }
};

TValue Literal(const char* s) { return TValue{QByteArrayView(s)}; }

// The values of the record being read. The arrays live across records; a field counts as
// set in this record when its stamp is the record's, so nothing is cleared between records.
class TRecord {
 public:
  void Begin() {
    if (++record_ == 0) {
      stamp_.fill(0);
      record_ = 1;
    }
    count_ = 0;
  }
  bool Has(int f) const { return stamp_[static_cast<size_t>(f)] == record_; }
  const TValue& Get(int f) const {
    static const TValue none;
    return Has(f) ? values_[static_cast<size_t>(f)] : none;
  }
  void Set(int f, const TValue& v) {
    if (!Has(f)) {
      stamp_[static_cast<size_t>(f)] = record_;
      fields_[static_cast<size_t>(count_++)] = f;
    }
    values_[static_cast<size_t>(f)] = v;
  }
  // The first value of a field in the record; `ascii` says the bytes are known to be ASCII.
  void Read(int f, QByteArrayView bytes, bool ascii) {
    if (Has(f)) return;
    if (ascii || IsAscii(bytes)) {
      Set(f, TValue{bytes});
      return;
    }
    QString& text = decoded_[static_cast<size_t>(f)];
    text = QString::fromUtf8(bytes);
    Set(f, TValue{{}, &text});
  }
  // The decoded text of field f, which `Get(f).text` points to.
  QString& Decoded(int f) { return decoded_[static_cast<size_t>(f)]; }
  // The fields set in this record.
  const int* begin() const { return fields_.data(); }
  const int* end() const { return fields_.data() + count_; }

 private:
  std::array<TValue, kRecordFields> values_{};
  std::array<QString, kRecordFields> decoded_;
  std::array<quint32, kRecordFields> stamp_{};
  std::array<int, kRecordFields> fields_{};
  int count_ = 0;
  quint32 record_ = 0;
};

// A decimal length of digits only; -1 when it is not one. Lengths past any line are
// capped (the value is cut at the line's end anyway).
qint64 ParseLength(QByteArrayView text) {
  qint64 n = 0;
  qsizetype k = 0;
  // The usual case: digits only.
  for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k)
    n = std::min<qint64>(n * 10 + (text[k] - '0'), kMaxAdifLineBytes);
  if (k > 0 && k == text.size()) return n;
  text = TrimAscii(text);
  if (text.isEmpty()) return -1;
  n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    n = std::min<qint64>(n * 10 + (c - '0'), kMaxAdifLineBytes);
  }
  return n;
}

enum class TLineResult { NoRecord, Record, Bad };

// The tags of the record before, by their place in the record: an export writes the same
// fields in the same order in every record, so most tags are known by comparing their name.
struct TTagCache {
  struct TEntry {
    char raw[kNameRoom];  // as written
    qsizetype length = 0;
    const TTagInfo* tag = nullptr;
  };
  std::array<TEntry, 64> entries{};
};

// Where the reading of a record stands from one of its lines to the next.
struct TRecordScan {
  size_t ordinal = 0;     // tags of the record read so far: the tag cache's index
  bool header = false;    // the tags so far may be the file's header, ended by "<EOH>"
  qsizetype resume = -1;  // set when a value ran on past its line: where reading goes on, in `rest`
};

bool ContainsEor(QByteArrayView line);

// Reads the known fields of one line into `r` (the first occurrence of a tag in a record
// counts) up to the record's end tag, and says whether it met that tag. `line` is the line
// without its trailing blanks, `rest` the text from the line's start to the end of the file.
// A record may have its fields on one line, as the logging program writes it, or spread
// over many, as the confirmation services write theirs. The scan steps over each value by
// its length, so text inside a value is never taken for a tag. A value that runs past its
// line goes on over the next lines (an ADIF value may hold line breaks), unless the rest
// of its line holds "<EOR>": then its length is wrong, the value is cut at the line's end
// and the record ends there. "<EOH>" drops the tags before it (the header's); in a header
// a tag that cannot be read is skipped rather than ending the reading.
TLineResult ParseLine(QByteArrayView line, QByteArrayView rest, TRecord& r, TTagCache& cache, TRecordScan& scan) {
  const TTagTable& tags = KnownTags();
  const bool ascii = IsAscii(line);
  const qsizetype size = line.size();
  qsizetype pos = 0;
  char name[kNameRoom];
  while (pos < size) {
    const size_t ordinal = scan.ordinal++;
    const qsizetype lt = Find(line, '<', pos);
    if (lt < 0) break;
    TTagCache::TEntry* cached = ordinal < cache.entries.size() ? &cache.entries[ordinal] : nullptr;
    qsizetype i = lt + 1;
    const TTagInfo* tag = nullptr;
    if (cached && cached->length > 0 && lt + 1 + cached->length < size && line[lt + 1 + cached->length] == ':' &&
        std::memcmp(line.data() + lt + 1, cached->raw, static_cast<size_t>(cached->length)) == 0) {
      // The same name as this tag's on the line before (no ':' or '>' in it, so the scan
      // would stop at the same place).
      i += cached->length;
      tag = cached->tag;
    } else {
      while (i < size && line[i] != ':' && line[i] != '>') ++i;
      if (i >= size) break;
      const qsizetype nameLength = i - lt - 1;
      const bool fits = nameLength <= kNameRoom;
      quint32 hash = 2166136261u;
      if (fits)
        for (qsizetype k = 0; k < nameLength; ++k) {
          name[k] = Upper(line[lt + 1 + k]);
          hash = (hash ^ static_cast<unsigned char>(name[k])) * 16777619u;
        }
      if (line[i] == '>') {
        if (nameLength == 3 && name[0] == 'E' && name[1] == 'O' && name[2] == 'R') return TLineResult::Record;
        if (nameLength == 3 && name[0] == 'E' && name[1] == 'O' && name[2] == 'H') {
          r.Begin();
          scan.ordinal = 0;
          scan.header = false;
        }
        pos = i + 1;
        continue;
      }
      if (fits && nameLength > 0) {
        tag = tags.Find(name, nameLength, hash);
        if (cached) {
          std::memcpy(cached->raw, line.data() + lt + 1, static_cast<size_t>(nameLength));
          cached->length = nameLength;
          cached->tag = tag;
        }
      }
    }
    const qsizetype gt = Find(line, '>', i + 1);
    const QByteArrayView lengthText = line.sliced(i + 1, (gt < 0 ? size : gt) - i - 1);
    qint64 n = -1;
    const bool typedDate = tag && tag->date && gt >= 0 && lengthText.size() == 3 && lengthText[0] == '8' &&
                           lengthText[1] == ':' && Upper(lengthText[2]) == 'D';
    if (typedDate)
      n = 8;
    else if (tag)
      n = ParseLength(lengthText);
    else {
      // An unknown field may carry a type indicator; only its length matters, to step over it.
      const qsizetype colon = lengthText.indexOf(':');
      n = ParseLength(colon < 0 ? lengthText : lengthText.first(colon));
      if (gt < 0) break;
      if (n < 0) {
        pos = gt + 1;
        continue;
      }
    }
    if (n < 0 || gt < 0) {
      if (!scan.header) return TLineResult::Bad;
      if (gt < 0) break;
      pos = gt + 1;
      continue;
    }
    const qsizetype start = gt + 1;
    if (n <= size - start) {
      if (tag) r.Read(tag->field, line.sliced(start, static_cast<qsizetype>(n)), ascii);
      pos = start + static_cast<qsizetype>(n);
      continue;
    }
    if (ContainsEor(line.sliced(start))) {
      if (tag) r.Read(tag->field, line.sliced(start), ascii);
      return TLineResult::Record;
    }
    const qsizetype take = static_cast<qsizetype>(std::min<qint64>(n, rest.size() - start));
    if (tag) r.Read(tag->field, rest.sliced(start, take), false);
    scan.resume = start + take;
    return TLineResult::NoRecord;
  }
  return TLineResult::NoRecord;
}

bool ContainsEor(QByteArrayView line) {
  for (qsizetype i = Find(line, '<', 0); i >= 0 && i + 5 <= line.size(); i = Find(line, '<', i + 1))
    if (Upper(line[i + 1]) == 'E' && Upper(line[i + 2]) == 'O' && Upper(line[i + 3]) == 'R' && line[i + 4] == '>')
      return true;
  return false;
}

// Field f upper-cased.
void ToUpper(TRecord& r, int f) {
  if (!r.Has(f)) return;
  TValue v = r.Get(f);
  if (v.text)
    r.Decoded(f) = r.Decoded(f).toUpper();
  else
    v.upper = true;
  r.Set(f, v);
}

// Field f cut to `n` characters.
void Truncate(TRecord& r, int f, qsizetype n) {
  if (!r.Has(f)) return;
  TValue v = r.Get(f);
  if (v.text)
    r.Decoded(f).truncate(n);
  else
    v.ascii = v.ascii.first(std::min(n, v.ascii.size()));
  r.Set(f, v);
}

// The QSL manager upper-cased; "QSL VIA W1AW" keeps the manager's call only.
void NormaliseVia(TRecord& r, int f) {
  if (!r.Has(f)) return;
  TValue v = r.Get(f);
  if (v.text) {
    QString via = r.Decoded(f).toUpper();
    const qsizetype at = via.indexOf(QLatin1String("QSL VIA"));
    if (at >= 0) via = via.mid(at + 8);
    r.Decoded(f) = via.trimmed().left(30);
    r.Set(f, v);
    return;
  }
  QByteArrayView via = v.ascii;
  static constexpr char kVia[] = "QSL VIA";
  constexpr qsizetype kViaLength = sizeof(kVia) - 1;
  for (qsizetype at = 0; at + kViaLength <= via.size(); ++at) {
    qsizetype k = 0;
    while (k < kViaLength && Upper(via[at + k]) == kVia[k]) ++k;
    if (k == kViaLength) {
      via = at + 8 <= via.size() ? via.sliced(at + 8) : QByteArrayView();
      break;
    }
  }
  via = TrimAscii(via);
  v.ascii = via.first(std::min<qsizetype>(via.size(), 30));
  v.upper = true;
  r.Set(f, v);
}

// The values as they go on a card.
void Normalise(TRecord& r) {
  const TFieldIds& id = Ids();
  if (!r.Get(id.qslSent).IsEmpty()) r.Set(id.qslSent, Literal("Y"));
  if (!r.Get(id.qslRcvd).IsEmpty()) r.Set(id.qslRcvd, Literal("L"));
  if (r.Get(id.timeOff).IsEmpty()) r.Set(id.timeOff, r.Get(cfTimeOn));
  if (r.Get(id.ituz).IsEmpty()) r.Set(id.ituz, Literal("0"));
  if (r.Get(id.cqz).IsEmpty()) r.Set(id.cqz, Literal("0"));
  // An FT4 contact is MODE MFSK with SUBMODE FT4: the card names the submode, as the log does.
  if (!r.Get(cfSubmode).IsEmpty()) r.Set(cfMode, r.Get(cfSubmode));
  TValue mode = r.Get(cfMode);
  if (mode.EqualsIgnoringCase("USB") || mode.EqualsIgnoringCase("LSB")) {
    mode = Literal("SSB");
    r.Set(cfMode, mode);
  }
  const bool cw = mode.EqualsIgnoringCase("CW");
  const bool ssb = mode.EqualsIgnoringCase("SSB");
  for (int f : {int(cfRstSent), int(cfRstRcvd)})
    if (r.Get(f).IsEmpty() && (cw || ssb)) r.Set(f, Literal(cw ? "599" : "59"));
  ToUpper(r, id.iota);
  ToUpper(r, id.call);
  NormaliseVia(r, id.qslVia);
  Truncate(r, id.qth, 60);
  Truncate(r, id.comment, 200);
  Truncate(r, id.notes, 200);
}

size_t CallHash(QStringView call) {
  size_t h = 1469598103934665603ull;
  for (const QChar c : call) h = (h ^ c.unicode()) * 1099511628211ull;
  return h;
}

QString PrefixOfView(QStringView call) {
  const TCountryData d = FindCountry(call);
  return d.IsFound() ? d.MainPrefix : QString();
}

class TCardBuilder {
 public:
  TCardBuilder(const TCardReadOptions& o, TCardReadResult& out)
      : perCard_(std::clamp(o.qsoCountOnQsl, 1, kMaxContactsPerCard)), options_(o), out_(out) {
    out_.cards.clear();
  }

  // False when the card list is full.
  bool Add(const TRecord& r, const char* qslText) {
    const TFieldIds& id = Ids();
    const int callSlot = kFirstCardSlot + id.call, viaSlot = kFirstCardSlot + id.qslVia;
    const TValue& call = r.Get(id.call);
    if (perCard_ > 1) {
      // The call as the cards hold it, to find the station's open card.
      call_.resize(call.Size());
      call.WriteTo(reinterpret_cast<char16_t*>(call_.data()));
      const size_t hash = CallHash(call_);
      for (auto [it, last] = openCard_.equal_range(hash); it != last; ++it) {
        TQSORect& card = out_.cards[static_cast<size_t>(it->second)];
        if (card.Slot(callSlot) != QStringView(call_)) continue;
        const int j = card.ContactCount();
        AddContact(card, j, r, qslText);
        card.SetContactCount(j + 1);
        const TValue& via = r.Get(id.qslVia);
        if (card.Slot(viaSlot).isEmpty() && !via.IsEmpty()) {
          via.WriteTo(card.AppendSlot(viaSlot, via.Size()));
          card.SetSlot(kFirstCardSlot + id.prefix, Prefix(card.Slot(viaSlot)));
        }
        if (j + 1 >= perCard_) openCard_.erase(it);
        return true;
      }
    }
    if (static_cast<int>(out_.cards.size()) >= options_.maxCards) return false;
    TQSORect& card = out_.cards.emplace_back();
    qsizetype cardChars = 0, contactChars = 3;  // the QSL text
    int cardValues = 0;
    for (int f : r)
      if (f < kCardFields) {
        cardChars += r.Get(f).Size();
        ++cardValues;
      } else {
        contactChars += r.Get(f).Size();
      }
    // Room for the contacts to come and the prefix, so the text is allocated once.
    card.Reserve(cardChars + contactChars * perCard_ + 8, cardValues + 9 * perCard_ + 1);
    for (int f : r) {
      const TValue& v = r.Get(f);
      if (f < kCardFields && !v.IsEmpty()) v.WriteTo(card.AppendSlot(kFirstCardSlot + f, v.Size()));
    }
    const QStringView via = card.Slot(viaSlot);
    card.SetSlot(kFirstCardSlot + id.prefix, Prefix(via.isEmpty() ? card.Slot(callSlot) : via));
    AddContact(card, 0, r, qslText);
    card.SetContactCount(1);
    if (perCard_ > 1)
      openCard_.emplace(CallHash(call_), static_cast<int>(out_.cards.size() - 1));
    return true;
  }

 private:
  static void AddContact(TQSORect& card, int j, const TRecord& r, const char* qslText) {
    for (const auto& [field, slot] : kContactSlots) {
      const TValue& v = r.Get(field);
      if (!v.IsEmpty()) v.WriteTo(card.AppendSlot(slot + 1 + j, v.Size()));
    }
    Literal(qslText).WriteTo(card.AppendSlot(qsQslText + 1 + j, 3));
  }
  QString Prefix(QStringView call) const {
    if (call.isEmpty()) return QString();
    return options_.prefixOf ? options_.prefixOf(call.toString()) : PrefixOfView(call);
  }

  const int perCard_;
  const TCardReadOptions& options_;
  TCardReadResult& out_;
  QString call_;
  // The card of each call that still has room, by the hash of the call (there is at most
  // one per call: a new card is opened only when the earlier ones are full).
  std::unordered_multimap<size_t, int> openCard_;
};

// The reading over the whole text, one line at a time.
TCardReadResult ReadCardsFromText(QByteArrayView text, const TCardReadOptions& options) {
  TCardReadResult out;
  TCardBuilder builder(options, out);
  const TFieldIds& id = Ids();
  // Several kilobytes, kept for all records.
  auto record = std::make_unique<TRecord>();
  TRecord& r = *record;
  auto tagCache = std::make_unique<TTagCache>();
  qsizetype pos = 0;
  const qsizetype size = text.size();
  TRecordScan scan;
  // A file that does not start with a tag starts with a header.
  {
    qsizetype first = 0;
    while (first < size && IsAsciiSpace(text[first])) ++first;
    scan.header = first < size && text[first] != '<';
  }
  bool spoiled = false;  // a line of the record being read was too long to read
  auto nextRecord = [&] {
    r.Begin();
    scan.ordinal = 0;
    spoiled = false;
  };
  nextRecord();
  while (pos < size) {
    qsizetype end = Find(text, '\n', pos);
    if (end < 0) end = size;
    const QByteArrayView line = text.sliced(pos, end - pos);
    const QByteArrayView rest = text.sliced(pos);
    const qsizetype lineStart = pos;
    pos = end + 1;
    // Too long for a line of a record: skipped unread, and the record it belongs to is
    // not printed.
    if (line.size() > kMaxAdifLineBytes) {
      spoiled = true;
      if (ContainsEor(line)) nextRecord();
      continue;
    }
    scan.resume = -1;
    const TLineResult result = ParseLine(TrimEnd(line), rest, r, *tagCache, scan);
    if (scan.resume >= 0) pos = lineStart + scan.resume;
    if (result == TLineResult::Bad) {
      out.ok = false;
      out.message = QString::fromLatin1(kAdifConvertError);
      break;
    }
    if (result != TLineResult::Record) continue;
    scan.header = false;
    if (spoiled) {
      nextRecord();
      continue;
    }
    // The QSL text is decided on the value as read, before it becomes "L".
    const char* qslText = r.Get(id.qslRcvd).Is("Y") ? "TNX" : "PSE";
    Normalise(r);
    if (!builder.Add(r, qslText)) {
      out.capped = true;
      out.message = QStringLiteral("Only the first %1 cards are printed.").arg(options.maxCards);
      break;
    }
    ++out.contacts;
    if (options.progress && out.contacts % 100 == 0) options.progress(out.contacts);
    nextRecord();
  }
  if (options.progress) options.progress(out.contacts);
  return out;
}

}  // namespace

QString CountryPrefixOf(const QString& call) { return PrefixOfView(call); }

TCardReadResult ReadAdifCards(QIODevice& device, const TCardReadOptions& options) {
  return ReadCardsFromText(device.readAll(), options);
}

TCardReadResult ReadAdifCards(const QByteArray& text, const TCardReadOptions& options) {
  return ReadCardsFromText(text, options);
}

TCardReadResult ReadAdifCardsFile(const QString& path, const TCardReadOptions& options) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    TCardReadResult out;
    out.ok = false;
    out.message = QString::fromLatin1(kAdifConvertError);
    return out;
  }
  // The file is mapped rather than read: an export of a whole log is read once, in place.
  if (file.size() > 0) {
    if (const uchar* mapped = file.map(0, file.size()))
      return ReadCardsFromText(QByteArrayView(reinterpret_cast<const char*>(mapped), file.size()), options);
  }
  return ReadAdifCards(file, options);
}
