/*
 * Keeps per-country sets of "BAND#MODE" entries that were worked, had a QSL sent, or were
 * confirmed, and answers status, letter and total queries from them. Entries come in through Add,
 * either one contact at a time (AddContact, ApplyChange) or from a full pass over the log in
 * Rebuild, and RemoveOld and RemoveContact take them out again when the log changes. The sent and
 * confirmed sets only ever hold entries that are also in the worked set, and a country leaves the
 * map once its worked set is empty. Every method that touches the map holds the lock, and Rebuild
 * and LoadFromStream fill a local map first and only swap it in under the lock.
 */
#include "qso/WkdStat.h"

#include "common/CodePage.h"
#include "table/TarnDataset.h"
#include "table/TarnDatasetCompare.h"

#include <algorithm>

namespace {

// Both band and mode are trimmed and upper-cased, so " 20m " and "cw" give "20M#CW"; every lookup
// builds its entry the same way.
QString Entry(const QString& band, const QString& mode) { return band.trimmed().toUpper() + QLatin1Char('#') + mode.trimmed().toUpper(); }
QString Key(const QString& country) { return country.trimmed().toUpper(); }
// BandPart and ModePart split an entry at its first '#'; every stored entry has one, since Entry
// puts it there and ParseList drops lines without it.
QStringView BandPart(const QString& entry) { return QStringView(entry).left(entry.indexOf(QLatin1Char('#'))); }
QStringView ModePart(const QString& entry) { return QStringView(entry).mid(entry.indexOf(QLatin1Char('#')) + 1); }

// A linear scan, because the set is keyed by whole entries; `band` must already be trimmed and
// upper case to match.
bool HasBand(const std::set<QString>& list, const QString& band) {
  for (const QString& e : list)
    if (BandPart(e) == band) return true;
  return false;
}

// Same for a mode, which sits at the end of each entry, so no range of the set holds one mode.
bool HasMode(const std::set<QString>& list, const QString& mode) {
  for (const QString& e : list)
    if (ModePart(e) == mode) return true;
  return false;
}

// The strongest state wins: confirmed over sent over worked, and "0" when none holds.
QString Letter(bool cfm, bool sent, bool wkd) {
  if (cfm) return QStringLiteral("C");
  if (sent) return QStringLiteral("S");
  if (wkd) return QStringLiteral("W");
  return QStringLiteral("0");
}

// The memo text of a list: sorted entries, each ending with CR LF.
QString ListText(const std::set<QString>& list) {
  QStringList items(list.begin(), list.end());
  // Sorted without regard to case, independently of the set's own ordering.
  std::sort(items.begin(), items.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  QString text;
  // CR LF follows every entry, the last too; ParseList splits on LF and trims, so the CR is
  // dropped again on load.
  for (const QString& e : items) text += e + QStringLiteral("\r\n");
  return text;
}

std::set<QString> ParseList(const QString& text) {
  std::set<QString> out;
  // Each line is trimmed and upper-cased; lines without '#' (empty ones, the rest after the last
  // LF) are skipped, and repeats merge in the set.
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const QString e = line.trimmed().toUpper();
    if (e.contains(QLatin1Char('#'))) out.insert(e);
  }
  return out;
}

}  // namespace

TWkdStat::TWkdStat() = default;
TWkdStat::~TWkdStat() = default;

// Contacts with an empty country, an empty band, band "0" or an empty mode are not counted.
// Example: ("dl", "20m", sent, not confirmed, "ssb") adds "20M#SSB" to the worked and sent sets of
// map["DL"].
void TWkdStat::Add(Map& map, const QString& country, const QString& band, bool sent, bool confirmed, const QString& mode) {
  const QString key = Key(country);
  const QString b = band.trimmed();
  if (key.isEmpty() || b.isEmpty() || b == QLatin1String("0") || mode.trimmed().isEmpty()) return;
  // map[key] creates the country only after the checks above, so no country without entries enters
  // the map.
  Country& c = map[key];
  const QString e = Entry(b, mode);
  c.wkd.insert(e);
  if (sent) c.sent.insert(e);
  if (confirmed) c.cfm.insert(e);
}

void TWkdStat::AddContact(const QString& country, const QString& band, bool sent, bool confirmed, const QString& mode) {
  TResourceLockGuard guard(lock_);
  Add(map_, country, band, sent, confirmed, mode);
}

// Kind 0 erases the entry from all three sets, 1 only from confirmed, 2 only from sent; any other
// kind erases nothing. An unknown country is ignored.
void TWkdStat::RemoveContact(const QString& country, const QString& band, int kind, const QString& mode) {
  TResourceLockGuard guard(lock_);
  const auto it = map_.find(Key(country));
  if (it == map_.end()) return;
  const QString e = Entry(band, mode);
  if (kind == 0 || kind == 1) it->second.cfm.erase(e);
  if (kind == 0 || kind == 2) it->second.sent.erase(e);
  if (kind == 0) it->second.wkd.erase(e);
  // A country whose worked set became empty is dropped, which lets IsWorked and CountryTotals
  // treat presence in the map as worked.
  if (it->second.wkd.empty()) map_.erase(it);
}

// True exactly when some band/mode pair of the country is worked, because the map holds no country
// without worked entries.
bool TWkdStat::IsWorked(const QString& country) const {
  TResourceLockGuard guard(lock_);
  return map_.count(Key(country)) != 0;
}

QString TWkdStat::CountryLetter(const QString& country, const QString& band) const {
  TResourceLockGuard guard(lock_);
  const auto it = map_.find(Key(country));
  if (it == map_.end()) return QStringLiteral("0");
  const Country& c = it->second;
  const QString b = band.trimmed().toUpper();
  // No band given: the letter for the country on any band.
  if (b.isEmpty()) return Letter(!c.cfm.empty(), !c.sent.empty(), !c.wkd.empty());
  // With a band, each set is searched for an entry on that band, whatever its mode.
  return Letter(HasBand(c.cfm, b), HasBand(c.sent, b), HasBand(c.wkd, b));
}

// The letter for the exact band/mode pair; an unknown country gives "0".
QString TWkdStat::BandModeLetter(const QString& country, const QString& band, const QString& mode) const {
  TResourceLockGuard guard(lock_);
  const auto it = map_.find(Key(country));
  if (it == map_.end()) return QStringLiteral("0");
  const QString e = Entry(band, mode);
  const Country& c = it->second;
  return Letter(c.cfm.count(e) != 0, c.sent.count(e) != 0, c.wkd.count(e) != 0);
}

// Band and mode are tested each on its own, not as a pair. Example: with 20M#CW and 40M#SSB worked
// and 20M#CW confirmed, asking 40M and CW finds both worked, so no new bits; then 40M is not in
// the confirmed set while CW is, giving wsBandNotConfirmed (16).
int TWkdStat::StatusFlags(const QString& country, const QString& band, const QString& mode) const {
  const QString b = band.trimmed().toUpper();
  const QString m = mode.trimmed().toUpper();
  TResourceLockGuard guard(lock_);
  const auto it = map_.find(Key(country));
  // An unknown country gives wsNewCountry alone, never combined with other bits.
  if (it == map_.end()) return wsNewCountry;
  const Country& c = it->second;
  int code = 0;
  if (!HasBand(c.wkd, b)) code |= wsNewBand;
  if (!HasMode(c.wkd, m)) code |= wsNewMode;
  // A new band or mode returns at once, so the not-confirmed bits only appear when both band and
  // mode are already worked.
  if (code != 0) return code;
  if (!HasBand(c.cfm, b)) code |= wsBandNotConfirmed;
  if (!HasMode(c.cfm, m)) code |= wsModeNotConfirmed;
  return code;
}

// Worked counts every country in the map; confirmed counts those with at least one confirmed
// entry.
std::pair<int, int> TWkdStat::CountryTotals() const {
  TResourceLockGuard guard(lock_);
  int worked = 0, confirmed = 0;
  for (const auto& [key, c] : map_) {
    if (!c.wkd.empty()) ++worked;
    if (!c.cfm.empty()) ++confirmed;
  }
  return {worked, confirmed};
}

// `bandOrMode` may match either part of an entry, and a country counts once whether it matched by
// band, by mode or both; "cw" counts each country with any CW entry.
std::pair<int, int> TWkdStat::TotalsFor(const QString& bandOrMode) const {
  const QString t = bandOrMode.trimmed().toUpper();
  TResourceLockGuard guard(lock_);
  int worked = 0, confirmed = 0;
  for (const auto& [key, c] : map_) {
    if (HasBand(c.wkd, t) || HasMode(c.wkd, t)) ++worked;
    if (HasBand(c.cfm, t) || HasMode(c.cfm, t)) ++confirmed;
  }
  return {worked, confirmed};
}

// An unknown country gives four empty lists. Each band and mode is collected once from the
// entries, then sorted, the modes without regard to case.
TCountryLists TWkdStat::CountryLists(const QString& country) const {
  TCountryLists out;
  TResourceLockGuard guard(lock_);
  const auto it = map_.find(Key(country));
  if (it == map_.end()) return out;
  auto collect = [](const std::set<QString>& list, QStringList& bands, QStringList& modes) {
    for (const QString& e : list) {
      const QString b = BandPart(e).toString();
      const QString m = ModePart(e).toString();
      if (!bands.contains(b)) bands << b;
      if (!modes.contains(m)) modes << m;
    }
    std::sort(bands.begin(), bands.end());
    std::sort(modes.begin(), modes.end(), [](const QString& a, const QString& b) {
      return a.compare(b, Qt::CaseInsensitive) < 0;
    });
  };
  collect(it->second.wkd, out.workedBands, out.workedModes);
  collect(it->second.cfm, out.confirmedBands, out.confirmedModes);
  return out;
}

void TWkdStat::Clear() {
  TResourceLockGuard guard(lock_);
  map_.clear();
}

int TWkdStat::CountryCount() const {
  TResourceLockGuard guard(lock_);
  return static_cast<int>(map_.size());
}

// The table definition and its image are built outside the lock; only the walk over the map holds
// it. Country keys longer than the 15-character field are cut to 15.
QByteArray TWkdStat::SaveToStream() const {
  TTarnTable t;
  t.FieldDefs = {{QStringLiteral("Country"), TTarnFieldKind::SmallStr, 15, true, {}},
                 {QStringLiteral("Wkd"), TTarnFieldKind::Memo, 0, false, {}},
                 {QStringLiteral("QSLSent"), TTarnFieldKind::Memo, 0, false, {}},
                 {QStringLiteral("Cfm"), TTarnFieldKind::Memo, 0, false, {}}};
  t.Open();
  {
    TResourceLockGuard guard(lock_);
    for (const auto& [key, c] : map_) {  // the map is in country order, as the index keeps it
      t.Append();
      t.FieldByName(QStringLiteral("Country"))->SetAsString(key.left(15));
      t.FieldByName(QStringLiteral("Wkd"))->SetAsString(ListText(c.wkd));
      t.FieldByName(QStringLiteral("QSLSent"))->SetAsString(ListText(c.sent));
      t.FieldByName(QStringLiteral("Cfm"))->SetAsString(ListText(c.cfm));
      t.Post();
    }
  }
  return t.SaveToStream();
}

// Rows are read into a local map, and map_ is swapped only after the whole image was parsed, so a
// missing field or an ETarnError leaves the current contents untouched.
bool TWkdStat::LoadFromStream(const QByteArray& image) {
  Map map;
  try {
    TTarnTable t;
    t.LoadFromStream(image);
    TField* country = t.FindField(QStringLiteral("Country"));
    TField* wkd = t.FindField(QStringLiteral("Wkd"));
    TField* sent = t.FindField(QStringLiteral("QSLSent"));
    TField* cfm = t.FindField(QStringLiteral("Cfm"));
    if (!country || !wkd || !sent || !cfm) return false;
    for (int row = 0; row < t.RecordCount(); ++row) {
      const QString key = Key(t.ValueAt(row, country).toString());
      Country c;
      c.wkd = ParseList(t.ValueAt(row, wkd).toString());
      // Rows with no country or no worked entries are skipped, keeping the rule that every country
      // in the map has worked entries.
      if (key.isEmpty() || c.wkd.empty()) continue;
      // Only worked entries can be sent or confirmed.
      for (const QString& e : ParseList(t.ValueAt(row, sent).toString()))
        if (c.wkd.count(e)) c.sent.insert(e);
      for (const QString& e : ParseList(t.ValueAt(row, cfm).toString()))
        if (c.wkd.count(e)) c.cfm.insert(e);
      // A repeated country row replaces the earlier one instead of merging with it.
      map[key] = std::move(c);
    }
  } catch (const ETarnError&) {
    return false;
  }
  TResourceLockGuard guard(lock_);
  map_.swap(map);
  return true;
}

// The image from SaveToStream is loaded into a fresh table, which writes the file; an ETarnError
// from either step gives false and, when `error` is given, its message.
bool TWkdStat::SaveToFile(const QString& path, QString* error) const {
  TTarnTable t;
  try {
    t.LoadFromStream(SaveToStream());
    t.SaveToFile(path);
  } catch (const ETarnError& e) {
    if (error) *error = e.Message();
    return false;
  }
  return true;
}

// Reads the raw record list of the log's cursor, so records outside a filter are counted too;
// records that are not live are skipped.
void TWkdStat::Rebuild(const TTarnDataset& log, const TQslRules& rules, const std::function<void(double)>& progress) {
  Map map;
  const auto cursor = log.Cursor();
  const TTarnFieldList& f = cursor->fields;
  const int iCountry = f.IndexOf(QStringLiteral("Country")), iBand = f.IndexOf(QStringLiteral("Band")),
            iMode = f.IndexOf(QStringLiteral("Mode"));
  const int iQslr = f.IndexOf(QStringLiteral("QSLR")), iQsls = f.IndexOf(QStringLiteral("QSLS"));
  const int iLotwr = f.IndexOf(QStringLiteral("LoTWR")), iLotws = f.IndexOf(QStringLiteral("LoTWS"));
  const int iEqslr = f.IndexOf(QStringLiteral("eQSLR")), iEqsls = f.IndexOf(QStringLiteral("eQSLS"));
  // Without the Country, Band and Mode fields nothing is counted, and the empty map still replaces
  // the current statistics.
  if (iCountry >= 0 && iBand >= 0 && iMode >= 0) {
    // A missing QSL field (index -1) reads as not set for every record.
    auto flag = [&f](const TTarnRecordData& r, int i) { return i >= 0 && r.GetInt16(f[i]) != 0; };
    const auto& records = cursor->Records();
    const size_t n = records.size();
    int lastTenth = -1;
    for (size_t i = 0; i < n; ++i) {
      const TTarnRecord& rec = *records[i];
      if (!rec.IsLive()) continue;
      const TTarnRecordData& r = *rec.data;
      // Fields are read as stored bytes and decoded with DecodeLegacy; Add then trims and
      // upper-cases them as it does for single contacts.
      Add(map, DecodeLegacy(r.GetBytes(f[iCountry])), DecodeLegacy(r.GetBytes(f[iBand])),
          rules.Sent(flag(r, iQsls), flag(r, iLotws), flag(r, iEqsls)),
          rules.Confirmed(flag(r, iQslr), flag(r, iLotwr), flag(r, iEqslr)), DecodeLegacy(r.GetBytes(f[iMode])));
      if (progress) {
        // Progress is in tenths of a percent and is reported only when that value changes, so the
        // callback runs at most about a thousand times. Example: n = 20000 and i = 30 give 30000 /
        // 20000 = 1, reported as 0.1. With n zero the loop never runs, so there is no division by
        // zero.
        const int tenth = static_cast<int>(i * 1000 / n);
        if (tenth != lastTenth) {
          lastTenth = tenth;
          progress(tenth / 10.0);
        }
      }
    }
  }
  TResourceLockGuard guard(lock_);
  map_.swap(map);
}

// An added record is counted from `record`; a status change withdraws the old values and counts
// the current ones; a removal only withdraws; other codes change nothing.
void TWkdStat::ApplyChange(int code, const TLogRecordKeys& before, TTarnDataset& record, TTarnDataset& byCountry,
                           const TQslRules& rules) {
  auto addCurrent = [&] {
    auto s = [&](const char* n) { return record.FieldByName(QLatin1String(n))->AsString(); };
    auto b = [&](const char* n) { return record.FieldByName(QLatin1String(n))->AsBoolean(); };
    AddContact(s("Country"), s("Band"), rules.Sent(b("QSLS"), b("LoTWS"), b("eQSLS")),
               rules.Confirmed(b("QSLR"), b("LoTWR"), b("eQSLR")), s("Mode"));
  };
  switch (code) {
    case lcAdded:
      addCurrent();
      break;
    case lcStatusChanged:
      // Withdrawing first means the current record's entry is present afterwards, whatever
      // RemoveOld erased for the old values.
      RemoveOld(before, byCountry, rules);
      addCurrent();
      break;
    case lcRemoved:
      RemoveOld(before, byCountry, rules);
      break;
    default:
      break;
  }
}

// Removes only what no record in `byCountry` still supports: the whole entry when no record keeps
// the old country, band and mode; otherwise the sent or confirmed mark, when the old record had it
// and none of the matching records does. An inactive view, or one lacking Country, Band or Mode,
// changes nothing.
void TWkdStat::RemoveOld(const TLogRecordKeys& old, TTarnDataset& byCountry, const TQslRules& rules) {
  if (!byCountry.Active()) return;
  const TTarnFieldList& f = byCountry.Cursor()->fields;
  const int iCountry = f.IndexOf(QStringLiteral("Country")), iBand = f.IndexOf(QStringLiteral("Band")),
            iMode = f.IndexOf(QStringLiteral("Mode"));
  if (iCountry < 0 || iBand < 0 || iMode < 0) return;
  const int iQslr = f.IndexOf(QStringLiteral("QSLR")), iQsls = f.IndexOf(QStringLiteral("QSLS"));
  const int iLotwr = f.IndexOf(QStringLiteral("LoTWR")), iLotws = f.IndexOf(QStringLiteral("LoTWS"));
  const int iEqslr = f.IndexOf(QStringLiteral("eQSLR")), iEqsls = f.IndexOf(QStringLiteral("eQSLS"));
  auto flag = [&f](const TTarnRecordData& r, int i) { return i >= 0 && r.GetInt16(f[i]) != 0; };
  const QByteArray country = EncodeLegacy(old.country);
  const std::string_view want(country.constData(), static_cast<size_t>(country.size()));
  // Band and mode compared on the stored bytes, ignoring letter case, so the scan of a
  // country's contacts allocates nothing.
  const QByteArray bandBytes = EncodeLegacy(old.band.trimmed());
  const QByteArray modeBytes = EncodeLegacy(old.mode.trimmed());
  const std::string_view band(bandBytes.constData(), static_cast<size_t>(bandBytes.size()));
  const std::string_view mode(modeBytes.constData(), static_cast<size_t>(modeBytes.size()));
  // Strips spaces at both ends of a view without copying, so stored padding does not prevent a
  // match.
  auto trimmed = [](std::string_view v) {
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
    return v;
  };

  // The view is ordered by Country first: find its first record for the country.
  const bool ordered = byCountry.IndexFieldNames().trimmed().startsWith(QLatin1String("Country"), Qt::CaseInsensitive) &&
                       !(byCountry.SortOptions() & (vsoDescendSort | vsoCaseInsensitive));
  int row = 0;
  const int n = byCountry.RecordCount();
  if (ordered) {
    int lo = 0, hi = n;
    // Lower bound: it ends at the first row whose country is not less than `want`. Example:
    // countries A, A, B, B, C and want B: mid 2 (B) sets hi to 2, mid 1 (A) sets lo to 2, so row
    // is 2.
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      if (CompareText(RawText(f[iCountry], *byCountry.ViewRecord(mid)->data), want, false) < 0) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    row = lo;
  }
  bool anyLeft = false, anySent = false, anyCfm = false;
  for (; row < n; ++row) {
    const TTarnRecordData& r = *byCountry.ViewRecord(row)->data;
    const int c = CompareText(RawText(f[iCountry], r), want, false);
    if (c != 0) {
      // In an ordered view the first greater country ends the scan; in an unordered one,
      // non-matching rows are simply passed over.
      if (ordered && c > 0) break;
      continue;
    }
    if (CompareText(trimmed(RawText(f[iBand], r)), band, true) != 0) continue;
    if (CompareText(trimmed(RawText(f[iMode], r)), mode, true) != 0) continue;
    anyLeft = true;
    anySent = anySent || rules.Sent(flag(r, iQsls), flag(r, iLotws), flag(r, iEqsls));
    anyCfm = anyCfm || rules.Confirmed(flag(r, iQslr), flag(r, iLotwr), flag(r, iEqslr));
  }
  // No record keeps the old country, band and mode, so the entry goes from all three sets.
  if (!anyLeft) {
    RemoveContact(old.country, old.band, 0, old.mode);
    return;
  }
  // The sent mark goes only if the old record counted as sent and no matching record still does;
  // the confirmed mark is handled the same way below.
  if (rules.Sent(old.qsls, old.lotws, old.eqsls) && !anySent) RemoveContact(old.country, old.band, 2, old.mode);
  if (rules.Confirmed(old.qslr, old.lotwr, old.eqslr) && !anyCfm) RemoveContact(old.country, old.band, 1, old.mode);
}

// Walks both maps side by side, which works because std::map keeps both in key order and the sizes
// were found equal first.
bool TWkdStat::SameAs(const TWkdStat& other) const {
  TResourceLockGuard a(lock_);
  TResourceLockGuard b(other.lock_);
  if (map_.size() != other.map_.size()) return false;
  for (auto i = map_.begin(), j = other.map_.begin(); i != map_.end(); ++i, ++j) {
    if (i->first != j->first || i->second.wkd != j->second.wkd || i->second.sent != j->second.sent ||
        i->second.cfm != j->second.cfm)
      return false;
  }
  return true;
}

// A missing statistics object or prefix callback, an empty prefix, or a band or mode that a given
// check rejects all give wsError; an absent band or mode check accepts anything.
int CallStatus(const TStatusContext& ctx, const QString& call, const QString& band, const QString& mode) {
  if (!ctx.stat || !ctx.mainPrefix) return wsError;
  const QString prefix = ctx.mainPrefix(call);
  if (prefix.isEmpty()) return wsError;
  if (ctx.bandKnown && !ctx.bandKnown(band)) return wsError;
  if (ctx.modeKnown && !ctx.modeKnown(mode)) return wsError;
  return ctx.stat->StatusFlags(prefix, band, mode);
}

// wsError wins over any other bit and 0 gives "none"; otherwise the set bits are named in a fixed
// order and joined with '+', so 3 gives "new-band+new-mode".
QString StatusWords(int code) {
  if (code & wsError) return QStringLiteral("error");
  if (code == 0) return QStringLiteral("none");
  QStringList words;
  if (code & wsNewCountry) words << QStringLiteral("new-country");
  if (code & wsNewBand) words << QStringLiteral("new-band");
  if (code & wsNewMode) words << QStringLiteral("new-mode");
  if (code & wsBandNotConfirmed) words << QStringLiteral("band-unconfirmed");
  if (code & wsModeNotConfirmed) words << QStringLiteral("mode-unconfirmed");
  return words.join(QLatin1Char('+'));
}
