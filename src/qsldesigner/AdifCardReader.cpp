#include "qsldesigner/AdifCardReader.h"

#include "callsign/FndCall.h"

#include <QFile>
#include <QHash>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <algorithm>
#include <array>

namespace {

// The values of one record: the card-level fields in slot order, then the per-contact ones.
constexpr int kCardFields = kQsoRectSlots - kFirstCardSlot;  // 107
enum TContactField : int { cfDate = kCardFields, cfTimeOn, cfBand, cfFreq, cfMode, cfRstSent, cfRstRcvd, cfOperator,
                           kRecordFields };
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

struct TTagInfo {
  int field = -1;
  bool date = false;  // may carry the type indicator ":8:D"
};

int CardIndex(const char* name) { return CardFieldSlot(QString::fromLatin1(name)) - kFirstCardSlot; }

// Known tags by upper-case name. The prefix value is worked out, never read. The names are
// kept in a list that lives as long as the program, so the map's keys can be views.
const std::unordered_map<std::string_view, TTagInfo>& KnownTags() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const QString& name : CardFieldNames()) n.push_back(name.toStdString());
    for (const auto& [name, field] : kContactFields) n.emplace_back(name);
    return n;
  }();
  static const std::unordered_map<std::string_view, TTagInfo> tags = [] {
    std::unordered_map<std::string_view, TTagInfo> t;
    const QStringList& cardNames = CardFieldNames();
    for (int i = 0; i < cardNames.size(); ++i)
      if (cardNames[i] != QLatin1String("PREFIX")) t[names[static_cast<size_t>(i)]] = {i, false};
    for (size_t k = 0; k < kContactFields.size(); ++k)
      t[names[static_cast<size_t>(cardNames.size()) + k]] = {kContactFields[k].second, false};
    for (const char* d : {"QSO_DATE", "QSLRDATE", "QSLSDATE", "LOTW_QSLRDATE", "LOTW_QSLSDATE", "EQSL_QSLRDATE",
                          "EQSL_QSLSDATE"}) {
      const auto it = t.find(d);
      if (it != t.end()) it->second.date = true;
    }
    return t;
  }();
  return tags;
}

// A value as text: plain ASCII (the usual case) without the UTF-8 decoder's checks.
QString ValueText(QByteArrayView bytes) {
  for (const char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return QString::fromUtf8(bytes);
  return QString::fromLatin1(bytes);
}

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

using TRecord = std::array<QString, kRecordFields>;

// A decimal length of digits only; -1 when it is not one. Lengths past any line are
// capped (the value is cut at the line's end anyway).
qint64 ParseLength(QByteArrayView text) {
  text = text.trimmed();
  if (text.isEmpty()) return -1;
  qint64 n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    n = std::min<qint64>(n * 10 + (c - '0'), kMaxAdifLineBytes);
  }
  return n;
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

enum class TLineResult { NoRecord, Record, Bad };

// Reads the known fields of one line into `r` (the first occurrence of a tag counts) up to
// the record's end tag, and says whether it met that tag. The scan steps over each value by its
// length, so a value never runs past the line and text inside a value is never taken for
// a tag.
TLineResult ParseLine(QByteArrayView line, TRecord& r, std::array<bool, kRecordFields>& seen) {
  const auto& tags = KnownTags();
  const qsizetype size = line.size();
  qsizetype pos = 0;
  // Tag names longer than any known one are unknown: only their length is needed.
  constexpr qsizetype kNameRoom = 32;
  char name[kNameRoom];
  while (pos < size) {
    const qsizetype lt = line.indexOf('<', pos);
    if (lt < 0) break;
    qsizetype i = lt + 1;
    while (i < size && line[i] != ':' && line[i] != '>') ++i;
    if (i >= size) break;
    const qsizetype nameLength = i - lt - 1;
    const bool fits = nameLength <= kNameRoom;
    if (fits)
      for (qsizetype k = 0; k < nameLength; ++k) name[k] = Upper(line[lt + 1 + k]);
    const std::string_view upperName(name, fits ? static_cast<size_t>(nameLength) : 0);
    if (line[i] == '>') {
      if (fits && upperName == "EOR") return TLineResult::Record;
      pos = i + 1;
      continue;
    }
    const qsizetype gt = line.indexOf('>', i + 1);
    const auto tag = fits && nameLength > 0 ? tags.find(upperName) : tags.end();
    const bool known = tag != tags.end();
    QByteArrayView lengthText = line.sliced(i + 1, (gt < 0 ? size : gt) - i - 1);
    qint64 n = -1;
    const bool typedDate = known && tag->second.date && gt >= 0 && lengthText.size() == 3 && lengthText[0] == '8' &&
                           lengthText[1] == ':' && Upper(lengthText[2]) == 'D';
    if (typedDate)
      n = 8;
    else if (known)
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
    if (n < 0 || gt < 0) return TLineResult::Bad;
    const qsizetype start = gt + 1;
    const qsizetype take = static_cast<qsizetype>(std::min<qint64>(n, size - start));
    if (known && !seen[static_cast<size_t>(tag->second.field)]) {
      seen[static_cast<size_t>(tag->second.field)] = true;
      r[static_cast<size_t>(tag->second.field)] = ValueText(line.sliced(start, take));
    }
    pos = start + take;
  }
  return TLineResult::NoRecord;
}

bool ContainsEor(QByteArrayView line) {
  for (qsizetype i = line.indexOf('<'); i >= 0 && i + 5 <= line.size(); i = line.indexOf('<', i + 1))
    if (Upper(line[i + 1]) == 'E' && Upper(line[i + 2]) == 'O' && Upper(line[i + 3]) == 'R' && line[i + 4] == '>')
      return true;
  return false;
}

// How many record ends the text holds at most.
qsizetype CountEor(QByteArrayView text) {
  qsizetype n = 0;
  for (qsizetype i = text.indexOf('>'); i >= 0; i = text.indexOf('>', i + 1))
    if (i >= 4 && Upper(text[i - 1]) == 'R' && Upper(text[i - 2]) == 'O' && Upper(text[i - 3]) == 'E' && text[i - 4] == '<')
      ++n;
  return n;
}

QString& F(TRecord& r, int field) { return r[static_cast<size_t>(field)]; }

// The values as they go on a card.
void Normalise(TRecord& r) {
  const TFieldIds& id = Ids();
  if (!F(r, id.qslSent).isEmpty()) F(r, id.qslSent) = QStringLiteral("Y");
  if (!F(r, id.qslRcvd).isEmpty()) F(r, id.qslRcvd) = QStringLiteral("L");
  if (F(r, id.timeOff).isEmpty()) F(r, id.timeOff) = F(r, cfTimeOn);
  if (F(r, id.ituz).isEmpty()) F(r, id.ituz) = QStringLiteral("0");
  if (F(r, id.cqz).isEmpty()) F(r, id.cqz) = QStringLiteral("0");
  QString& mode = F(r, cfMode);
  if (mode.compare(QLatin1String("USB"), Qt::CaseInsensitive) == 0 ||
      mode.compare(QLatin1String("LSB"), Qt::CaseInsensitive) == 0)
    mode = QStringLiteral("SSB");
  const bool cw = mode.compare(QLatin1String("CW"), Qt::CaseInsensitive) == 0;
  const bool ssb = mode.compare(QLatin1String("SSB"), Qt::CaseInsensitive) == 0;
  for (int f : {int(cfRstSent), int(cfRstRcvd)})
    if (F(r, f).isEmpty() && (cw || ssb)) F(r, f) = cw ? QStringLiteral("599") : QStringLiteral("59");
  F(r, id.iota) = F(r, id.iota).toUpper();
  F(r, id.call) = F(r, id.call).toUpper();
  QString via = F(r, id.qslVia).toUpper();
  // "QSL VIA W1AW" keeps the manager's call only.
  const qsizetype at = via.indexOf(QLatin1String("QSL VIA"));
  if (at >= 0) via = via.mid(at + 8);
  F(r, id.qslVia) = via.trimmed().left(30);
  F(r, id.qth).truncate(60);
  F(r, id.comment).truncate(200);
  F(r, id.notes).truncate(200);
}

class TCardBuilder {
 public:
  // `records` is an upper bound of the records to come: the list gets its room at once
  // (room is only address space until a card is made), since moving cards of two hundred
  // values each as the list grows would cost more than the reading itself.
  TCardBuilder(const TCardReadOptions& o, TCardReadResult& out, qsizetype records)
      : perCard_(std::clamp(o.qsoCountOnQsl, 1, kMaxContactsPerCard)), options_(o), out_(out) {
    out_.cards.clear();
    out_.cards.reserve(static_cast<size_t>(std::clamp<qsizetype>(records, 1000, std::max(1000, o.maxCards))));
  }

  // False when the card list is full.
  bool Add(const TRecord& r, const QString& qslText) {
    const TFieldIds& id = Ids();
    const QString& call = r[static_cast<size_t>(id.call)];
    const auto open = openCard_.constFind(call);
    if (open != openCard_.constEnd()) {
      TQSORect& card = out_.cards[static_cast<size_t>(*open)];
      const int j = card.ContactCount();
      SetContact(card, j, r, qslText);
      card.SetContactCount(j + 1);
      const QString& via = r[static_cast<size_t>(id.qslVia)];
      QString& cardVia = card.Values[static_cast<size_t>(kFirstCardSlot + id.qslVia)];
      if (cardVia.isEmpty() && !via.isEmpty()) {
        cardVia = via;
        card.Values[static_cast<size_t>(kFirstCardSlot + id.prefix)] = Prefix(via);
      }
      if (j + 1 >= perCard_) openCard_.erase(open);
      return true;
    }
    if (static_cast<int>(out_.cards.size()) >= options_.maxCards) return false;
    TQSORect& card = out_.cards.emplace_back();
    for (int f = 0; f < kCardFields; ++f) card.Values[static_cast<size_t>(kFirstCardSlot + f)] = r[static_cast<size_t>(f)];
    const QString& via = r[static_cast<size_t>(id.qslVia)];
    card.Values[static_cast<size_t>(kFirstCardSlot + id.prefix)] = Prefix(via.isEmpty() ? call : via);
    SetContact(card, 0, r, qslText);
    card.SetContactCount(1);
    if (perCard_ > 1) openCard_.insert(call, static_cast<int>(out_.cards.size() - 1));
    return true;
  }

 private:
  static void SetContact(TQSORect& card, int j, const TRecord& r, const QString& qslText) {
    for (const auto& [field, slot] : kContactSlots) card.SetContact(slot, j, r[static_cast<size_t>(field)]);
    card.SetContact(qsQslText, j, qslText);
  }
  QString Prefix(const QString& call) const {
    if (call.isEmpty()) return QString();
    return options_.prefixOf ? options_.prefixOf(call) : CountryPrefixOf(call);
  }

  const int perCard_;
  const TCardReadOptions& options_;
  TCardReadResult& out_;
  // The card of each call that still has room (there is at most one: a new card is opened
  // only when the earlier ones are full).
  QHash<QString, int> openCard_;
};

}  // namespace

QString CountryPrefixOf(const QString& call) {
  const TCountryData d = FindCountry(call);
  return d.IsFound() ? d.MainPrefix : QString();
}

namespace {

// The reading over the whole text, one line at a time.
TCardReadResult ReadCardsFromText(QByteArrayView text, const TCardReadOptions& options) {
  TCardReadResult out;
  TCardBuilder builder(options, out, CountEor(text));
  const TFieldIds& id = Ids();
  qsizetype pos = 0;
  const qsizetype size = text.size();
  while (pos < size) {
    qsizetype end = text.indexOf('\n', pos);
    if (end < 0) end = size;
    const QByteArrayView line = text.sliced(pos, end - pos);
    pos = end + 1;
    // Too long for a record line: skipped unread.
    if (line.size() > kMaxAdifLineBytes) continue;
    TRecord r;
    std::array<bool, kRecordFields> seen{};
    const TLineResult result = ParseLine(line.trimmed(), r, seen);
    if (result == TLineResult::Bad) {
      out.ok = false;
      out.message = QString::fromLatin1(kAdifConvertError);
      break;
    }
    // A line holding the record's end is a record even when a value's length ran over
    // that end (the value is then cut at the line's end).
    if (result != TLineResult::Record && !ContainsEor(line)) continue;
    // The QSL text is decided on the value as read, before it becomes "L".
    const QString qslText = F(r, id.qslRcvd) == QLatin1String("Y") ? QStringLiteral("TNX") : QStringLiteral("PSE");
    Normalise(r);
    if (!builder.Add(r, qslText)) {
      out.capped = true;
      out.message = QStringLiteral("Only the first %1 cards are printed.").arg(options.maxCards);
      break;
    }
    ++out.contacts;
    if (options.progress && out.contacts % 100 == 0) options.progress(out.contacts);
  }
  if (options.progress) options.progress(out.contacts);
  return out;
}

}  // namespace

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
