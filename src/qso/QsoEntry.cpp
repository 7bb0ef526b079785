/*
 * Holds the state of the QSO entry window: a fixed row of entry fields, each bound to a log field
 * tag, whose text is normalised by that field's behaviour before it is stored. A change of the
 * call finds its country, refreshes the station texts and the status, and starts a delayed lookup.
 * CheckLookup runs that lookup 500 ms after the last change; it fills Name, QTH and the others
 * from earlier contacts, the calls cache, the callbooks and the locators table. KeyPress turns
 * keys into actions for the view. SaveQSO writes the fields into the log table, either as a new
 * record or as the current one in edit mode. RadioChanged keeps the frequency, band and mode
 * labels in step with the radio.
 */
#include "qso/QsoEntry.h"

#include "callsign/CallSignShape.h"
#include "callsign/FndCall.h"
#include "callsign/GreatCircle.h"
#include "callsign/Locator.h"
#include "common/CodePage.h"
#include "common/Messages.h"
#include "log/DataMod.h"
#include "log/FreqFormat.h"
#include "log/LogSchema.h"
#include "qso/BandModeData.h"
#include "qso/ContestIdList.h"
#include "qso/EntryCommand.h"
#include "qso/IotaReference.h"
#include "settings/TvIniFile.h"
#include "table/TarnDatasetCompare.h"

#include <QElapsedTimer>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// The section of the view INI file that holds captions, tags and tab order, written by WriteLayout
// and read back by ReadLayout.
const QString kLayoutSection = QStringLiteral("QSO_Entry");
// The most calls fetched from the calls cache for the drop-down list.
constexpr int kCallListLimit = 200;

// Starting definition of one entry field. Tag 0 is the next-call field, tag 1 is the call, and
// tags above 100 are log fields. Group 1 or 2 hides the field unless the matching "more fields"
// option is on; group 0 is always shown.
struct TFieldDefault {
  const char* component;
  const char* caption;
  int tag;
  int group;
};
// The order of this array becomes each field's index and its starting tab order. The call fields
// come first, which is why the loops skip indices up to kNextCall when they mean "the call
// fields".
constexpr TFieldDefault kFieldDefaults[] = {
    {"CallEdit", "Call", 1, 0},       {"NextCallEdit", "Next call", 0, 0}, {"Dop1Edit", "Name", 103, 0},
    {"Dop2Edit", "QTH", 104, 0},      {"Dop3Edit", "State", 113, 0},      {"Dop4Edit", "County", 114, 0},
    {"Dop5Edit", "via", 106, 0},      {"Dop6Edit", "RSTS", 101, 0},       {"Dop7Edit", "RSTR", 102, 0},
    {"Dop8Edit", "Info", 105, 1},     {"Dop9Edit", "IOTA", 112, 1},       {"Dop10Edit", "Address", 107, 1},
    {"Dop11Edit", "LOC", 108, 1},     {"Dop12Edit", "Rig", 109, 1},       {"Dop13Edit", "Pwr", 110, 1},
    {"Dop14Edit", "Ant", 111, 1},     {"Dop15Edit", "User1", 116, 1},     {"Dop31Edit", "User2", 117, 2},
    {"Dop32Edit", "User3", 118, 2},   {"Dop33Edit", "EMail", 115, 2},
};

// Linear search of the log field specs. A tag of 0 or less never matches, so the next-call field
// has no spec of its own.
const TLogFieldSpec* SpecOf(int tag) {
  for (const TLogFieldSpec& s : LogFieldSpecs())
    if (s.tag == tag && tag > 0) return &s;
  return nullptr;
}

// Only a lowercase first character is raised, and the rest is left as typed: "ivan" becomes
// "Ivan", and "Ivan" is returned unchanged.
QString Capitalised(const QString& text) {
  if (text.isEmpty() || !text[0].isLower()) return text;
  return text[0].toUpper() + text.mid(1);
}

// The rows of `view` (ordered by Call first, ascending, case-sensitive) whose Call is `call`.
std::pair<int, int> RowsOfCall(TTarnDataset& view, const QString& call) {
  // An empty range makes every caller's row loop do nothing, so an inactive view or one without a
  // Call field means "no earlier contacts".
  if (!view.Active()) return {0, 0};
  const TTarnFieldList& f = view.Cursor()->fields;
  const int iCall = f.IndexOf(QStringLiteral("Call"));
  if (iCall < 0) return {0, 0};
  // The call is encoded to the legacy code page so that it compares byte for byte with the raw
  // Call text stored in the records.
  const QByteArray bytes = EncodeLegacy(call);
  const std::string_view want(bytes.constData(), size_t(bytes.size()));
  const auto compare = [&](int row) { return CompareText(RawText(f[iCall], *view.ViewRecord(row)->data), want, false); };
  // A lower-bound binary search that relies on the view's Call ordering. For rows A, B, B, C and
  // the call B, lo ends at 1 and the forward scan stops at 3, giving the half-open range {1, 3}.
  int lo = 0, hi = view.RecordCount();
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (compare(mid) < 0) lo = mid + 1;
    else hi = mid;
  }
  int end = lo;
  while (end < view.RecordCount() && compare(end) == 0) ++end;
  return {lo, end};
}

}  // namespace

// Builds radio callbacks that read and write the given state struct. The lambdas capture the
// pointer, so the state must outlive the returned radio. setFrequency refuses values outside the
// unsigned 32-bit range, such as -1, and returns false.
TEntryRadio StateRadio(TEntryRadioState* s) {
  TEntryRadio r;
  r.frequency = [s] { return s->hz; };
  r.modeName = [s] { return s->mode; };
  r.split = [s] { return s->split; };
  r.txFrequency = [s] { return s->txHz; };
  r.transmitting = [s] { return s->tx; };
  r.setFrequency = [s](std::int64_t hz) {
    if (hz < 0 || hz > std::numeric_limits<std::uint32_t>::max()) return false;
    s->hz = std::uint32_t(hz);
    return true;
  };
  r.setMode = [s](const QString& mode) { s->mode = mode; };
  return r;
}

// Reads the entry options kept in the main INI file. A missing key takes the default shown, for
// example a frequency format multiplier of 1 and time-zone use switched on.
void ReadEntryMainOptions(const TTvIniFile& main, TQsoEntryOptions* o) {
  o->freqFormatMult = main.ReadInteger(QStringLiteral("MainSetup"), QStringLiteral("FreqFormatMult"), 1);
  o->useTimeZone = main.ReadBool(QStringLiteral("TimeSetup"), QStringLiteral("UseTimeZone"), true);
  o->utcHours = main.ReadFloat(QStringLiteral("TimeSetup"), QStringLiteral("UTC"), 0);
  o->switchToRussian = main.ReadBool(QStringLiteral("Language"), QStringLiteral("SwitchToRussian"), false);
  o->qthUpperLetter = main.ReadBool(QStringLiteral("Language"), QStringLiteral("QTHUpperLetter"), true);
  o->ricCallbook = main.ReadBool(QStringLiteral("CallBook"), QStringLiteral("InsertDataFormRICCallbook"), false);
  o->onlineLookup = main.ReadBool(QStringLiteral("CallBook"), QStringLiteral("InsertDataFormQRZCOM"), false);
  o->spotSuffix = main.ReadString(QStringLiteral("LocalhostSetup"), QStringLiteral("SpotSuffix"), QStringLiteral("SKM"));
}

// The menu keys of the nine boolean options. Position k here names the option that EntryOption
// returns for index k, so the two lists must change together.
const QStringList& EntryOptionKeys() {
  static const QStringList keys = {
      QStringLiteral("OntopMenu.Checked"),          QStringLiteral("ShowMoreFields1Menu.Checked"),
      QStringLiteral("ShowMoreFields2Menu.Checked"), QStringLiteral("NextCallMenu.Checked"),
      QStringLiteral("ShowBottomPanelMenu.Checked"), QStringLiteral("DropDownCallMenu.Checked"),
      QStringLiteral("ClearOnClickMenu.Checked"),    QStringLiteral("EnterSaveQSOMenu.Checked"),
      QStringLiteral("AutoClearCallFieldMenu.Checked")};
  return keys;
}

// Gives a pointer to the option at the same position as its key in EntryOptionKeys. Any index
// outside 0..8 gives nullptr.
bool* EntryOption(TQsoEntryOptions& o, int index) {
  bool* all[] = {&o.onTop,        &o.moreFields1,  &o.moreFields2,   &o.nextCall,     &o.bottomPanel,
                 &o.dropDownCall, &o.clearOnClick, &o.enterSavesQso, &o.autoClearCall};
  return index >= 0 && index < 9 ? all[index] : nullptr;
}

// Returns an empty name for tags without a spec, such as 0 or an unknown number.
QString LogFieldName(int tag) {
  const TLogFieldSpec* s = SpecOf(tag);
  return s ? QString::fromLatin1(s->name) : QString();
}

// Matches the name case-insensitively. It returns 0 when no spec matches, and FieldEdit reads 0 as
// "no such field".
int LogFieldNumber(const QString& name) {
  for (const TLogFieldSpec& s : LogFieldSpecs())
    if (name.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0) return s.tag;
  return 0;
}

// Every field starts out selecting its text on entry, and the cases below adjust upper case, key
// mapping, capitalisation and keyboard switching per tag.
TFieldBehaviour BehaviourOfField(int tag, bool qthUpperLetter) {
  TFieldBehaviour b;
  b.selectOnEntry = true;
  switch (tag) {
    case 0:  // the next-call field
    case 1:
      b.upper = true;
      b.mapping = TKeyMapping::Call;
      b.selectOnEntry = false;
      break;
    case 106:  // Via
    case 126:  // Operator
    case 113:  // State
    case 127:  // MyState
    case 112:  // IOTA
    case 129:  // MyIOTA
      b.upper = true;
      b.mapping = TKeyMapping::CallType;
      // Of this group only State keeps the cursor instead of selecting its text on entry.
      b.selectOnEntry = tag != 113;
      break;
    case 108:  // LOC
    case 130:  // MyLocator
      b.upper = true;
      b.mapping = TKeyMapping::CallType;
      // The locator length is fixed at six characters, so the spec size does not apply here.
      b.maxLength = 6;
      break;
    case 103:  // Name
    case 105:  // Info
      b.capitalise = true;
      b.keyboardSwitch = true;
      b.selectOnEntry = false;
      break;
    case 104:  // QTH
      // QTH gets its first letter raised only when the QTHUpperLetter option is set.
      b.capitalise = qthUpperLetter;
      b.keyboardSwitch = true;
      b.selectOnEntry = false;
      break;
    case 114:  // County
    case 121:  // ContestName
      b.selectOnEntry = false;
      break;
    case 122:  // ContestNrSend
    case 123:  // ContestNrReceive
    case 124:  // PropagationMode
      b.upper = true;
      break;
    default:
      break;
  }
  // Fields without their own limit take the spec size. The next-call field borrows the call's spec
  // (tag 1), so both accept the same length. With no spec, or a size of 0 or less, the limit stays
  // 0, and SetText reads 0 as unlimited.
  if (b.maxLength == 0) {
    const TLogFieldSpec* s = SpecOf(tag == 0 ? 1 : tag);
    b.maxLength = s && s->size > 0 ? s->size : 0;
  }
  return b;
}

TQsoEntry::TQsoEntry(TDataMod& dataMod, const TBandModeDataModule& plan, std::function<TStatusContext()> status,
                     std::function<std::optional<THomePosition>()> home, QObject* parent)
    : QObject(parent), dataMod_(dataMod), plan_(plan), statusContext_(std::move(status)), home_(std::move(home)) {
  // The timer is shared so that the Ticks lambda keeps it alive. Ticks counts milliseconds since
  // construction, and CheckLookup measures its 500 ms delay with it.
  auto timer = std::make_shared<QElapsedTimer>();
  timer->start();
  Ticks = [timer] { return timer->elapsed(); };
  int order = 0;
  // Builds the fields from the defaults, with each one's tab order equal to its position.
  for (const TFieldDefault& d : kFieldDefaults) {
    TEntryField f;
    f.component = QString::fromLatin1(d.component);
    f.caption = QString::fromLatin1(d.caption);
    f.tag = d.tag;
    f.group = d.group;
    f.tabOrder = order++;
    fields_.push_back(f);
  }
  station_ = TStationTexts{};
}

TQsoEntry::~TQsoEntry() = default;

// ---- fields

int TQsoEntry::IndexOfComponent(const QString& component) const {
  for (int i = 0; i < FieldCount(); ++i)
    if (fields_[size_t(i)].component == component) return i;
  return -1;
}

// The index must be in range, because fields_ is indexed without a check. The next-call field
// follows its own option, and the others follow their group.
bool TQsoEntry::FieldVisible(int index) const {
  if (index == kNextCall) return Options.nextCall;
  switch (fields_[size_t(index)].group) {
    case 1: return Options.moreFields1;
    case 2: return Options.moreFields2;
    default: return true;
  }
}

// Only a visible field counts. Once a group is hidden, FieldText returns an empty string and
// SetFieldText does nothing for the log fields in it.
int TQsoEntry::FieldEdit(const QString& logField) const {
  const int tag = LogFieldNumber(logField);
  if (tag <= 0) return -1;
  for (int i = 0; i < FieldCount(); ++i)
    if (fields_[size_t(i)].tag == tag && FieldVisible(i)) return i;
  return -1;
}

// A hint exists only for IOTA or MyIOTA fields that hold a valid reference and only when a
// description hook is set; in every other case the result is empty.
QString TQsoEntry::FieldHint(int index) const {
  if (index < 0 || index >= FieldCount()) return {};
  const TEntryField& f = fields_[size_t(index)];
  if (f.tag != 112 && f.tag != 129) return {};  // IOTA, MyIOTA
  const QString reference = f.text.trimmed();
  if (!IsValidIota(reference) || !Hooks.iotaDescription) return {};
  return Hooks.iotaDescription(reference);
}

QString TQsoEntry::FieldText(const QString& logField) const {
  const int i = FieldEdit(logField);
  return i < 0 ? QString() : fields_[size_t(i)].text;
}

// FieldsChanged is emitted only when a visible field is bound to that log field.
void TQsoEntry::SetFieldText(const QString& logField, const QString& text) {
  const int i = FieldEdit(logField);
  if (i < 0) return;
  SetText(i, text);
  emit FieldsChanged();
}

TFieldBehaviour TQsoEntry::Behaviour(int index) const {
  return BehaviourOfField(fields_[size_t(index)].tag, Options.qthUpperLetter);
}

// Normalises the text in this order: upper case, then capitalisation, then the length limit. For
// example, "ko85uq12" typed into LOC is stored as "KO85UQ". The normalised text is returned. The
// reactions run only when the stored text really changed; an index out of range returns the input
// untouched.
QString TQsoEntry::SetText(int index, const QString& text) {
  if (index < 0 || index >= FieldCount()) return text;
  TEntryField& f = fields_[size_t(index)];
  const TFieldBehaviour b = Behaviour(index);
  QString t = text;
  if (b.upper) t = t.toUpper();
  if (b.capitalise) t = Capitalised(t);
  if (b.maxLength > 0 && t.size() > b.maxLength) t.truncate(b.maxLength);
  const bool changed = t != f.text;
  f.text = t;
  if (!changed) return t;
  if (index == kCall) {
    CallChanged();
  } else if (f.tag == 108 && index == FieldEdit(QStringLiteral("LOC"))) {
    // A locator typed or found moves the station's position.
    ShowStation();
    emit DisplayChanged();
  }
  return t;
}

// Rebinds an ordinary field to another known log field. The call fields (tag 100 or less) cannot
// be rebound, and neither can an unknown tag; both cases return false.
bool TQsoEntry::Bind(int index, int tag, const QString& caption) {
  if (index < 0 || index >= FieldCount()) return false;
  TEntryField& f = fields_[size_t(index)];
  if (f.tag <= 100 || tag <= 100 || !SpecOf(tag)) return false;
  f.tag = tag;
  if (!caption.isEmpty()) f.caption = caption;
  // The text as the new field takes it (upper case, length).
  const QString text = f.text;
  // Clearing first makes SetText see a change whenever the old text is not empty. The text is then
  // normalised by the new field's rules and its reactions run, for instance a rebinding to LOC
  // moving the station.
  f.text.clear();
  SetText(index, text);
  return true;
}

// The call fields keep their fixed tab order, so indices up to kNextCall are ignored.
void TQsoEntry::SetTabOrder(int index, int order, bool stop) {
  if (index <= kNextCall || index >= FieldCount()) return;
  fields_[size_t(index)].tabOrder = order;
  fields_[size_t(index)].tabStop = stop;
}

std::vector<bool> TQsoEntry::Visibility() const {
  std::vector<bool> shown;
  for (int i = 0; i < FieldCount(); ++i) shown.push_back(FieldVisible(i));
  return shown;
}

// Shows one warning for each log field that more than one visible entry field is bound to, and
// returns those names.
QStringList TQsoEntry::CheckDupes() {
  const QStringList dupes = DupeLogFields(fields_, Visibility());
  for (const QString& name : dupes) ShowMessage(DupeFieldMessage(name), QStringLiteral("Warning!"), TMsgKind::Warning);
  return dupes;
}

QStringList TQsoEntry::FreeFields(int index) const { return FreeLogFields(fields_, Visibility(), index); }

// Captions are read for every field. Tags and tab settings are read only for the others. A stored
// tag is accepted only when it is above 100 and known, so a bad entry keeps the current binding.
void TQsoEntry::ReadLayout(const TTvIniFile& view) {
  for (int i = 0; i < FieldCount(); ++i) {
    TEntryField& f = fields_[size_t(i)];
    f.caption = view.ReadString(kLayoutSection, f.component + QStringLiteral("Label_Caption"), f.caption);
    if (i <= kNextCall) continue;
    const int tag = view.ReadInteger(kLayoutSection, f.component + QStringLiteral("_Tag"), f.tag);
    if (tag > 100 && SpecOf(tag)) f.tag = tag;
    f.tabOrder = view.ReadInteger(kLayoutSection, f.component + QStringLiteral("_TabOrder"), f.tabOrder);
    f.tabStop = view.ReadBool(kLayoutSection, f.component + QStringLiteral("_TabStop"), f.tabStop);
  }
}

// Writes the same keys that ReadLayout reads, with the call fields again limited to their
// captions.
void TQsoEntry::WriteLayout(TTvIniFile& view) const {
  for (int i = 0; i < FieldCount(); ++i) {
    const TEntryField& f = fields_[size_t(i)];
    view.WriteString(kLayoutSection, f.component + QStringLiteral("Label_Caption"), f.caption);
    if (i <= kNextCall) continue;
    view.WriteInteger(kLayoutSection, f.component + QStringLiteral("_Tag"), f.tag);
    view.WriteInteger(kLayoutSection, f.component + QStringLiteral("_TabOrder"), f.tabOrder);
    view.WriteBool(kLayoutSection, f.component + QStringLiteral("_TabStop"), f.tabStop);
  }
}

// ---- the call field's reactions

void TQsoEntry::CallChanged() {
  changeTicks_ = Ticks();
  callChanged_ = true;
  const QString call = fields_[kCall].text.trimmed();
  country_ = call.isEmpty() ? TCountryData{} : CurrentCountryList()->FindCountry(call);
  ShowStation();
  if (!call.isEmpty()) {
    const int state = FieldEdit(QStringLiteral("State"));
    // This writes the text directly, so the State value derived from the country skips SetText's
    // upper case, length limit and reactions.
    if (state >= 0) fields_[size_t(state)].text = StateFromCountry(country_);
    if (Hooks.showOnMaps) {
      double lat = country_.Latitude, lon = country_.Longitude;
      // For a call whose country is unknown, the map is centred on the home position, or on 0, 0
      // when there is none.
      if (!country_.IsFound()) {
        const auto home = home_ ? home_() : std::nullopt;
        lat = home ? home->latitude : 0;
        lon = home ? home->longitude : 0;
      }
      Hooks.showOnMaps(call, lat, lon);
    }
    if (Hooks.showCountryStatistics) Hooks.showCountryStatistics(country_.MainPrefix);
  }
  UpdateStatus();
  emit DisplayChanged();
}

// An empty call clears the station texts. Otherwise a valid locator in a visible LOC field gives
// an exact position, which is passed along with the country, the home position and today's UTC
// date. The beam headings are updated only when a heading could be worked out.
void TQsoEntry::ShowStation() {
  const QString call = fields_[kCall].text.trimmed();
  if (call.isEmpty()) {
    station_ = TStationTexts{};
    return;
  }
  std::optional<TGeoPosition> position;
  const int loc = FieldEdit(QStringLiteral("LOC"));
  if (loc >= 0 && IsLocator(fields_[size_t(loc)].text)) position = LocatorToPosition(fields_[size_t(loc)].text);
  station_ = StationTexts(country_, position, home_ ? home_() : std::nullopt, UtcNow().date());
  if (station_.hasHeading) SetBeamHeadings(station_.shortPath);
}

// The status is wsError while the call is empty or no status context is set. Otherwise it is
// judged against the band and mode shown in the labels, which in edit mode are the record's own.
void TQsoEntry::UpdateStatus() {
  const QString call = fields_[kCall].text.trimmed();
  if (call.isEmpty() || !statusContext_) {
    status_ = wsError;
    return;
  }
  status_ = CallStatus(statusContext_(), call, DisplayBand(), modeText_);
}

QString TQsoEntry::DisplayBand() const { return bandText_; }

// Polled from outside. The lookup waits until more than 500 ms have passed since the last call
// change: a change at 1000 ticks is looked up at 1501, but not at 1500.
void TQsoEntry::CheckLookup() {
  if (callChanged_ && Ticks() - changeTicks_ > 500) RunLookup();
}

// The lookup is made of the numbered steps below. Each step fills only the values that are still
// empty, so earlier sources win over later ones.
void TQsoEntry::RunLookup() {
  callChanged_ = false;
  const QString call = fields_[kCall].text.trimmed();
  QString name, qth, via, state, county, loc, email;
  bool found = false;
  // 1. Earlier contacts, oldest first: each field takes the first value that is not empty.
  if (!call.isEmpty()) {
    TTarnDataset& view = dataMod_.CallSearchTable;
    const auto [first, end] = RowsOfCall(view, call);
    // The rows come in the view's order, and for each field the first row with a non-empty value
    // supplies it.
    if (end > first) {
      found = true;
      const TField* fields[] = {view.FieldByName(QStringLiteral("Name")),  view.FieldByName(QStringLiteral("QTH")),
                                view.FieldByName(QStringLiteral("Via")),   view.FieldByName(QStringLiteral("State")),
                                view.FieldByName(QStringLiteral("County")), view.FieldByName(QStringLiteral("LOC"))};
      QString* values[] = {&name, &qth, &via, &state, &county, &loc};
      for (int row = first; row < end; ++row) {
        for (int k = 0; k < 6; ++k)
          if (values[k]->isEmpty()) *values[k] = view.DisplayTextAt(row, fields[k]).trimmed();
      }
    }
  }
  // 2. The calls cache, and the call list.
  if (!found || name.isEmpty() || qth.isEmpty() || via.isEmpty()) {
    const TCallInfo info = plan_.LookupCall(call);
    if (name.isEmpty()) name = info.name;
    if (qth.isEmpty()) qth = info.qth;
    if (via.isEmpty()) via = info.via;
    // listMayOpen_ is cleared by TakeFromCallList and set again by ClearFields, so taking a call
    // from the list does not reopen the list for it.
    if (listMayOpen_ && !call.isEmpty() && Options.dropDownCall) {
      const QStringList calls = plan_.CallsStartingWith(call, kCallListLimit);
      if (!calls.isEmpty()) {
        callList_ = calls;
        listOpen_ = true;
        emit CallListChanged();
      }
    }
  }
  // 3. The callbooks.
  if (Options.ricCallbook && Hooks.ricCallbook && !call.isEmpty()) {
    if (const auto entry = Hooks.ricCallbook(call)) {
      if (name.isEmpty()) name = entry->name;
      if (qth.isEmpty()) qth = entry->qth;
      if (email.isEmpty()) email = entry->email;
    }
  }
  if (Options.onlineLookup && Hooks.onlineLookup && !call.isEmpty()) Hooks.onlineLookup(call);
  // 4. The fields.
  const auto set = [this](const char* field, const QString& value) {
    const int i = FieldEdit(QLatin1String(field));
    if (i >= 0) SetText(i, value);
  };
  set("Name", name);
  set("QTH", qth);
  // State is overwritten only when an earlier contact had one, which keeps the value CallChanged
  // derived from the country.
  if (!state.isEmpty()) set("State", state);
  set("County", county);
  set("LOC", loc);
  // A Via taken from a spot survives one lookup, and the flag is used up here.
  if (viaFromSpot_) {
    viaFromSpot_ = false;
  } else {
    set("Via", via);
  }
  if (!email.isEmpty()) set("EMail", email);
  // 5. The locators table has the last word on LOC.
  if (FieldEdit(QStringLiteral("LOC")) >= 0) {
    QString fromTable;
    TTarnTable& locators = dataMod_.LocatorsTable;
    if (locators.Active() && !call.isEmpty() && call.size() <= 6) {
      const QVariant v = locators.Lookup(QStringLiteral("Call"), {call}, QStringLiteral("Locator"));
      if (v.isValid()) fromTable = v.toString().trimmed();
    }
    set("LOC", fromTable);
  }
  // 6. The digital-mode window and fldigi.
  if (Hooks.nameQthFound) Hooks.nameQthFound(FieldText(QStringLiteral("Name")), FieldText(QStringLiteral("QTH")));
  // Cleared again so that a call change made by the hooks or by the writes above does not start a
  // second lookup.
  callChanged_ = false;
  emit FieldsChanged();
  emit DisplayChanged();
}

// ---- the call list

void TQsoEntry::OpenCallList() {
  const QString call = fields_[kCall].text.trimmed();
  callList_ = plan_.CallsStartingWith(call, kCallListLimit);
  listOpen_ = true;
  emit CallListChanged();
}

void TQsoEntry::CloseCallList() {
  if (!listOpen_) return;
  listOpen_ = false;
  emit CallListChanged();
}

// Sets the call through SetText, so the country and status reactions run, then fills Name, QTH and
// Via from the cache. County and LOC are emptied because they may belong to the call that was
// there before.
void TQsoEntry::TakeFromCallList(const QString& call) {
  listMayOpen_ = false;
  CloseCallList();
  const TCallInfo info = plan_.LookupCall(call);
  SetText(kCall, call);
  const auto set = [this](const char* field, const QString& value) {
    const int i = FieldEdit(QLatin1String(field));
    if (i >= 0) SetText(i, value);
  };
  set("Name", info.name);
  set("QTH", info.qth);
  if (!viaFromSpot_) set("Via", info.via);
  set("County", QString());
  set("LOC", QString());
  emit FieldsChanged();
  emit FocusCallWanted();
}

// Passes the highlighted list call to the hook that shows it in the log, when one is set.
void TQsoEntry::CallListKey(const QString& call) {
  if (Hooks.showCallInLog) Hooks.showCallInLog(call);
}

// ---- keys

TEntryKeyResult TQsoEntry::MoveOn() {
  TEntryKeyResult r;
  r.consumed = true;
  if (Options.enterSavesQso) {
    SaveCommand();
  } else {
    r.actions.push_back(TEntryAction::NextField);
  }
  return r;
}

// Returns whether the key was consumed, the actions the view must carry out, and any text to
// insert. An unconsumed result leaves the key to the view's default handling.
TEntryKeyResult TQsoEntry::KeyPress(int index, const TEntryKey& key) {
  TEntryKeyResult r;
  if (index < 0 || index >= FieldCount()) return r;
  const bool callField = index == kCall || index == kNextCall;
  // Marks the key consumed and appends the given actions. Every handled branch returns through
  // this.
  const auto done = [&r](std::initializer_list<TEntryAction> actions = {}) {
    r.consumed = true;
    r.actions.insert(r.actions.end(), actions.begin(), actions.end());
    return r;
  };
  const bool ctrl = key.Ctrl(), alt = key.Alt(), shift = key.Shift();
  // Letter commands (Ctrl+Q, Alt+W ...) by the key's place too, whatever the layout.
  const int letter = EntryCommandLetter(key);

  // Ctrl+Enter saves and then clears through SaveCommand. Shift+Enter saves with SaveQSO and
  // closes the window on success without clearing. Plain Enter in the call field may be a command
  // instead of a call.
  if (key.key == Qt::Key_Return || key.key == Qt::Key_Enter) {
    if (ctrl) {
      SaveCommand();
      return done();
    }
    if (shift) {
      if (SaveQSO()) return done({TEntryAction::CloseWindow});
      return done();
    }
    if (index == kCall) {
      const QString text = fields_[kCall].text.trimmed();
      const std::uint32_t hz = Radio.frequency ? Radio.frequency() : 0;
      // When the call text names a mode or a frequency, the radio is set to it, the fields are
      // cleared and the labels are read again from the radio.
      const TEnterCommand c = EnterCommand(text, hz, [this](const QString& t) { return plan_.IsMode(t); });
      if (c.kind == TEnterCommand::Mode) {
        if (Radio.setMode) Radio.setMode(c.mode);
        ClearFields();
        RadioChanged();
        return done();
      }
      if (c.kind == TEnterCommand::Tune) {
        if (Radio.setFrequency) Radio.setFrequency(c.hz);
        ClearFields();
        RadioChanged();
        return done();
      }
    }
    return MoveOn();
  }
  // Ctrl+Q enters edit mode or steps back one record. Ctrl+A steps forward, but only in edit mode.
  if (ctrl && letter == Qt::Key_Q) {
    EditPrevious();
    return done();
  }
  if (ctrl && letter == Qt::Key_A) {
    if (editMode_) EditNext();
    return done();
  }
  // Each Escape press undoes one level: first it closes the list, then it leaves edit mode, and
  // only then does it hand over to the main window.
  if (key.key == Qt::Key_Escape) {
    if (listOpen_) {
      CloseCallList();
      return done();
    }
    if (editMode_) {
      LeaveEditMode();
      return done();
    }
    return done({TEntryAction::ToMainWindow});
  }
  if (ctrl && key.key == Qt::Key_Tab) return done({TEntryAction::FocusCallsQueue});
  if ((ctrl || alt) && letter == Qt::Key_D) return done({TEntryAction::SendSpotDialog});
  if (ctrl && letter == Qt::Key_K) return done({TEntryAction::SendCwDialog});
  if (alt && letter == Qt::Key_S) return done({TEntryAction::AreaStatistics});
  // Alt+W and the key left of "1" both clear the fields, and that key types no character.
  if ((alt && letter == Qt::Key_W) || (!ctrl && !alt && IsKeyLeftOfOne(key))) {
    // The key left of "1" clears and types nothing.
    ClearFields();
    return done();
  }
  // Space never types into the call fields. When the next-call field is shown, it switches between
  // the two call fields.
  if (callField) {
    if (key.key == Qt::Key_Space && !ctrl && !alt) {
      if (!Options.nextCall) return done();
      return done({index == kCall ? TEntryAction::FocusNextCall : TEntryAction::FocusCall});
    }
    if (index == kCall && key.key == Qt::Key_PageDown && !ctrl) {
      OpenCallList();
      return done({TEntryAction::FocusCallList});
    }
    if (index == kCall && key.key == Qt::Key_Down && listOpen_) return done({TEntryAction::FocusCallList});
  }
  // The arrow keys move between fields only while the call list is closed, so Down can reach the
  // list when it is open.
  if (!listOpen_ && !ctrl && !alt) {
    if (key.key == Qt::Key_Up) return done({TEntryAction::PreviousField});
    if (key.key == Qt::Key_Down) return done({TEntryAction::NextField});
  }
  if (key.key >= Qt::Key_F1 && key.key <= Qt::Key_F35) return done({TEntryAction::ToMainWindow});
  // A Ctrl or Alt combination that carries text or a printable key goes to the main window. Any
  // other combination is left unconsumed.
  if (ctrl || alt) {
    // Ctrl and Alt combinations type nothing; those not handled above are the main window's.
    if (!key.text.isEmpty() || (key.key >= Qt::Key_Space && key.key <= Qt::Key_AsciiTilde))
      return done({TEntryAction::ToMainWindow});
    return r;
  }
  // The remaining keys go through the field's key mapping. A wrong letter shows a message and is
  // dropped.
  const TMappedChar m = MapEntryKey(key, Behaviour(index).mapping);
  switch (m.kind) {
    case TMappedChar::NotText: return r;
    case TMappedChar::Drop: return done();
    case TMappedChar::Wrong:
      ShowMessage(QStringLiteral("Wrong letter"), QStringLiteral("Error!"));
      return done();
    case TMappedChar::Type:
      r.insert = Behaviour(index).upper ? m.text.toUpper() : m.text;
      return done();
  }
  return r;
}

// Asks for the Russian keyboard layout on entering a field that switches layouts (Name, Info,
// QTH), but only when the option is on and the country's main prefix is one of those listed.
// russianWanted_ remembers the request so FieldLeft can switch back.
void TQsoEntry::FieldEntered(int index) {
  if (index < 0 || index >= FieldCount() || !Behaviour(index).keyboardSwitch || !Options.switchToRussian) return;
  static const QStringList kRussian = {QStringLiteral("UA"), QStringLiteral("UA2"), QStringLiteral("UA9"),
                                       QStringLiteral("UR")};
  if (!kRussian.contains(country_.MainPrefix)) return;
  russianWanted_ = true;
  emit KeyboardLayoutWanted(true);
}

// The layout is switched back only when it was switched on entry. An invalid IOTA reference only
// shows a message here, and the text stays as typed.
void TQsoEntry::FieldLeft(int index) {
  if (index < 0 || index >= FieldCount()) return;
  const TEntryField& f = fields_[size_t(index)];
  if (Behaviour(index).keyboardSwitch && russianWanted_) {
    russianWanted_ = false;
    emit KeyboardLayoutWanted(false);
  }
  if ((f.tag == 112 || f.tag == 129) && !IsValidIota(f.text)) {
    ShowMessage(f.text + QStringLiteral(" is an invalid IOTA number\nValid IOTA number as EU-123"),
                QStringLiteral("Invalid IOTA"));
  }
}

// Fills the field from history. State, County and ContestName are skipped because they open choice
// lists instead. The contest numbers and the propagation mode come from the log's last record;
// every other field takes the first non-empty value among earlier contacts with the same call.
void TQsoEntry::DoubleClick(int index) {
  if (index <= kNextCall || index >= FieldCount()) return;
  const int tag = fields_[size_t(index)].tag;
  const QString name = LogFieldName(tag);
  if (name.isEmpty() || tag == 113 || tag == 114 || tag == 121) return;  // lists of their own
  TTarnDataset& log = dataMod_.LogTable;
  if (tag == 122 || tag == 123 || tag == 124) {
    // From the last contact of the log.
    if (!log.Active() || log.IsEmpty()) return;
    SetText(index, log.DisplayTextAt(log.RecordCount() - 1, log.FieldByName(name)).trimmed());
  } else {
    TTarnDataset& view = dataMod_.CallSearchTable;
    const auto [first, end] = RowsOfCall(view, fields_[kCall].text.trimmed());
    const TField* field = first < end ? view.FieldByName(name) : nullptr;
    for (int row = first; row < end; ++row) {
      const QString v = view.DisplayTextAt(row, field).trimmed();
      if (!v.isEmpty()) {
        SetText(index, v);
        break;
      }
    }
  }
  emit FieldsChanged();
}

// Only State, County and ContestName have choice lists; every other field returns nullopt.
std::optional<TEntryChoiceList> TQsoEntry::ChoiceList(int index) {
  if (index <= kNextCall || index >= FieldCount()) return std::nullopt;
  const int tag = fields_[size_t(index)].tag;
  TEntryChoiceList list;
  list.current = fields_[size_t(index)].text.trimmed();
  // The rows of an area table whose key fields hold the given values.
  const auto areas = [&list](TTarnTable& table, const QStringList& keys, const QStringList& values, const char* code,
                             const char* description) {
    if (!table.Active()) return;
    std::vector<const TField*> keyFields;
    for (const QString& k : keys) keyFields.push_back(table.FieldByName(k));
    const TField* codeField = table.FieldByName(QLatin1String(code));
    const TField* descriptionField = table.FieldByName(QLatin1String(description));
    for (int row = 0; row < table.RecordCount(); ++row) {
      bool all = true;
      for (size_t k = 0; k < keyFields.size() && all; ++k)
        all = table.DisplayTextAt(row, keyFields[k]).trimmed().compare(values[qsizetype(k)], Qt::CaseInsensitive) == 0;
      if (all)
        list.rows.emplace_back(table.DisplayTextAt(row, codeField).trimmed(),
                               table.DisplayTextAt(row, descriptionField).trimmed());
    }
    std::stable_sort(list.rows.begin(), list.rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  };
  switch (tag) {
    case 113:  // State
      list.title = QStringLiteral("States/Oblast/etc.");
      // States are filtered by the main prefix of the country found for the call.
      areas(dataMod_.PrimaryAreasTable, {QStringLiteral("Country")}, {country_.MainPrefix}, "Code", "Description");
      return list;
    case 114:  // County
      list.title = QStringLiteral("County/RDA/etc.");
      // Counties must match both the main prefix and the text of the State field as it is now.
      areas(dataMod_.SecondaryAreasTable, {QStringLiteral("DXCC"), QStringLiteral("PrimaryAdminCode")},
            {country_.MainPrefix, FieldText(QStringLiteral("State")).trimmed()}, "SecondaryAdminCode",
            "SecondaryAdminDescription");
      return list;
    case 121: {  // ContestName
      list.title = QStringLiteral("ContestID");
      // Uses ContestIdFile when it is set, else the default path. A missing file shows an error
      // and returns the titled list with no rows.
      const auto ids = ReadContestIds(ContestIdFile.isEmpty() ? ContestIdPath() : ContestIdFile);
      if (!ids) {
        ShowMessage(QStringLiteral("File ContestID.dat not found!"), QStringLiteral("Error!"));
        return list;
      }
      for (const TContestId& c : *ids) list.rows.emplace_back(c.id, c.description);
      return list;
    }
    default:
      return std::nullopt;
  }
}

// ---- displays

QDateTime TQsoEntry::UtcNow() const {
  const QDateTime local = Clock();
  QDateTime utc;
  if (Options.useTimeZone) {
    // The system's own zone rules at this moment, daylight saving included.
    utc = local.toUTC();
  } else {
    utc = QDateTime(local.date(), local.time(), Qt::UTC).addSecs(qint64(std::llround(Options.utcHours * 3600)));
  }
  const QTime t = utc.time();
  return QDateTime(utc.date(), QTime(t.hour(), t.minute(), t.second()), Qt::UTC);
}

QString TQsoEntry::Caption() const {
  if (editMode_) return QStringLiteral("Edit mode!");
  const QDateTime now = UtcNow();
  return QStringLiteral("QSO Entry (") + now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char(')');
}

// ---- saving

QString TQsoEntry::CurrentOperator() const {
  const TLogSettings& s = dataMod_.Settings;
  return !s.profileName.isEmpty() && !s.profile.call.isEmpty() ? s.profile.call : s.operatorCall;
}

// Only warns: an unknown State or County shows a message, but the result is always true. An
// inactive area table counts as containing every value.
bool TQsoEntry::CheckAreas(const QString& mainPrefix) {
  const QString state = FieldText(QStringLiteral("State")).trimmed();
  const QString county = FieldText(QStringLiteral("County")).trimmed();
  const auto contains = [](TTarnTable& table, const QStringList& keys, const QStringList& values) {
    if (!table.Active()) return true;  // no area list: nothing to check against
    const std::vector<const TField*> fields = [&] {
      std::vector<const TField*> f;
      for (const QString& k : keys) f.push_back(table.FieldByName(k));
      return f;
    }();
    for (int row = 0; row < table.RecordCount(); ++row) {
      bool all = true;
      for (size_t k = 0; k < fields.size() && all; ++k)
        all = table.DisplayTextAt(row, fields[k]).trimmed().compare(values[qsizetype(k)], Qt::CaseInsensitive) == 0;
      if (all) return true;
    }
    return false;
  };
  if (!state.isEmpty() &&
      !contains(dataMod_.PrimaryAreasTable, {QStringLiteral("Country"), QStringLiteral("Code")}, {mainPrefix, state})) {
    ShowMessage(QStringLiteral("Field \"State\" is not finding for this country!"), QStringLiteral("Warning!"),
                TMsgKind::Warning);
  }
  if (!county.isEmpty() &&
      !contains(dataMod_.SecondaryAreasTable,
                {QStringLiteral("DXCC"), QStringLiteral("PrimaryAdminCode"), QStringLiteral("SecondaryAdminCode")},
                {mainPrefix, state, county})) {
    ShowMessage(QStringLiteral("Field \"County\" is not finding for this state!"), QStringLiteral("Warning!"),
                TMsgKind::Warning);
  }
  return true;
}

bool TQsoEntry::SaveQSO() {
  const QString call = fields_[kCall].text.trimmed();
  TTarnTable& log = dataMod_.LogTable;
  if (call.isEmpty() || !log.Active()) return false;
  // 1. Checks. Every way of saving (Enter, Ctrl+Enter, Shift+Enter, the button) comes here.
  if (!LooksLikeCallSign(call) && Hooks.confirmOddCall && !Hooks.confirmOddCall(call)) return false;
  CheckAreas(country_.MainPrefix);
  if (!IsValidIota(FieldText(QStringLiteral("IOTA")).trimmed())) {
    ShowMessage(QStringLiteral("Field \"IOTA\" not valid!"), QStringLiteral("Error!"));
    return false;
  }
  const std::uint32_t hz = Radio.frequency ? Radio.frequency() : 0;
  const QString radioMode = Radio.modeName ? Radio.modeName() : modeText_;
  try {
    // 2. A new record with its defaults, or the current one in edit mode.
    const bool editing = editMode_ && !log.IsEmpty();
    if (editing) {
      log.Edit();
    } else {
      log.Append();
      const QDateTime now = UtcNow();
      log.FieldByName(QStringLiteral("DateQSO"))->SetValue(now.date());
      log.FieldByName(QStringLiteral("TimeQSO"))->SetValue(now.time());
    }
    // 3. Band, frequency and mode: from the radio for a new contact; an edited contact keeps
    // its own unless the radio moved since it was loaded.
    const bool radioMoved = !editing || hz != radioHzAtLoad_;
    const bool modeMoved = !editing || radioMode != radioModeAtLoad_;
    if (radioMoved) {
      log.FieldByName(QStringLiteral("Band"))->SetAsString(plan_.BandOfFreq(hz / 1e6));
      log.FieldByName(QStringLiteral("Freq"))->SetAsFloat(hz / 1e6);
    }
    // The mode is cut to its first seven characters before it is stored.
    if (modeMoved) log.FieldByName(QStringLiteral("Mode"))->SetAsString(radioMode.left(7));
    bool failed = false;
    for (int i = 0; i < FieldCount(); ++i) {
      const TEntryField& f = fields_[size_t(i)];
      // Only visible fields bound to the call or to a log field are written. The call is stored
      // trimmed, and the other fields are stored as typed.
      if (!FieldVisible(i) || (f.tag != 1 && f.tag <= 100)) continue;
      const QString name = LogFieldName(f.tag);
      // A field that fails is reported and the loop goes on, so every failing field is named
      // before the record is cancelled.
      try {
        TField* field = log.FieldByName(name);
        field->SetAsString(f.tag == 1 ? f.text.trimmed() : f.text);
      } catch (const ETarnError&) {
        ShowMessage(QStringLiteral("Error save ") + name, QStringLiteral("Error!"));
        failed = true;
      }
    }
    // 4. Split: the transmit frequency goes with the station's rig.
    if (Radio.split && Radio.split()) {
      TField* rig = log.FieldByName(QStringLiteral("MyRIG"));
      const double txKhz = (Radio.txFrequency ? Radio.txFrequency() : 0) / 1000.0;
      const QString text = rig->AsString() + QStringLiteral(" qsx: ") + QString::number(txKhz, 'f', 1);
      rig->SetAsString(text.left(rig->Size()));
    }
    // 5. The log's own steps complete the record, the statistics and the calls table follow.
    if (failed) {
      log.Cancel();
      ShowMessage(QStringLiteral("Error save to log!"), QStringLiteral("Error!"));
      return false;
    }
    log.Post();
  } catch (const ETarnError& e) {
    if (log.State() == TDataSetState::Insert || log.State() == TDataSetState::Edit) log.Cancel();
    ShowMessage(QStringLiteral("Error save to log!"), QStringLiteral("Error!"));
    return false;
  }
  // After an edit, the posted values become the record's own, so the labels show them until the
  // radio moves.
  if (editMode_) {
    recordMhz_ = log.FieldByName(QStringLiteral("Freq"))->AsFloat();
    recordBand_ = log.FieldByName(QStringLiteral("Band"))->AsString();
    recordMode_ = log.FieldByName(QStringLiteral("Mode"))->AsString();
  }
  UpdateStatus();
  emit DisplayChanged();
  return true;
}

// Refuses an empty call. After a new contact is saved, the fields are cleared; when the next-call
// field is off, a queued call is taken into the call field, and the upload hook runs when auto
// upload is set. In edit mode the fields keep the record.
bool TQsoEntry::SaveCommand() {
  if (fields_[kCall].text.trimmed().isEmpty()) return false;
  if (!SaveQSO()) return false;
  if (!editMode_) {
    ClearFields();
    if (!Options.nextCall && Hooks.takeQueuedCall) {
      const QString queued = Hooks.takeQueuedCall();
      if (!queued.isEmpty()) {
        SetText(kCall, queued);
        emit FieldsChanged();
      }
    }
    if (Options.autoUpload && Hooks.uploadSaved) Hooks.uploadSaved();
  }
  return true;
}

// The next call is read before clearing so it can be moved into the call field afterwards. RSTS
// and RSTR get the default report for the shown mode, and the Operator field gets the current
// operator.
void TQsoEntry::ClearFields() {
  const QString next = Options.nextCall ? fields_[kNextCall].text.trimmed() : QString();
  for (int i = FieldCount() - 1; i >= 0; --i) SetText(i, QString());
  const QString report = plan_.DefaultReport(modeText_);
  for (const char* f : {"RSTS", "RSTR"}) {
    const int i = FieldEdit(QLatin1String(f));
    if (i >= 0) SetText(i, report);
  }
  const int op = FieldEdit(QStringLiteral("Operator"));
  if (op >= 0) SetText(op, CurrentOperator());
  if (!next.isEmpty()) SetText(kCall, next);
  listMayOpen_ = true;
  CloseCallList();
  viaFromSpot_ = false;
  // With no next call, the pending lookup is cancelled. A next call moved in keeps the flag set by
  // CallChanged, so it is looked up.
  if (next.isEmpty()) callChanged_ = false;
  emit FieldsChanged();
  emit DisplayChanged();
  emit FocusCallWanted();
}

// ---- edit mode

void TQsoEntry::LoadRecord() {
  TTarnTable& log = dataMod_.LogTable;
  if (!log.Active() || log.IsEmpty()) return;
  for (int i = 0; i < FieldCount(); ++i) {
    const TEntryField& f = fields_[size_t(i)];
    if (i == kNextCall || (f.tag != 1 && f.tag <= 100)) continue;
    SetText(i, log.FieldByName(LogFieldName(f.tag))->AsString().trimmed());
  }
  // The record's own values stay until the radio moves.
  callChanged_ = false;
  CloseCallList();
  recordMhz_ = log.FieldByName(QStringLiteral("Freq"))->AsFloat();
  recordBand_ = log.FieldByName(QStringLiteral("Band"))->AsString();
  recordMode_ = log.FieldByName(QStringLiteral("Mode"))->AsString();
  // The radio's frequency and mode at load are remembered; SaveQSO and RadioChanged compare
  // against them to tell whether the radio has moved.
  radioHzAtLoad_ = Radio.frequency ? Radio.frequency() : 0;
  radioModeAtLoad_ = Radio.modeName ? Radio.modeName() : QString();
  freqText_ = FormatLogFreq(recordMhz_, Options.freqFormatMult);
  bandText_ = recordBand_;
  modeText_ = recordMode_;
  UpdateStatus();
  emit FieldsChanged();
  emit DisplayChanged();
}

// The first press enters edit mode at the last record, and each later press steps back one record.
void TQsoEntry::EditPrevious() {
  TTarnTable& log = dataMod_.LogTable;
  if (!log.Active() || log.IsEmpty()) return;
  if (!editMode_) {
    editMode_ = true;
    log.Last();
    emit EditModeChanged(true);
  } else {
    log.Prior();
  }
  LoadRecord();
}

void TQsoEntry::EditNext() {
  TTarnTable& log = dataMod_.LogTable;
  if (!editMode_ || !log.Active() || log.IsEmpty()) return;
  log.Next();
  LoadRecord();
}

// RadioChanged runs before ClearFields, so the labels and the mode used for the default reports
// follow the radio again before the reports are filled.
void TQsoEntry::LeaveEditMode() {
  if (!editMode_) return;
  editMode_ = false;
  emit EditModeChanged(false);
  RadioChanged();
  ClearFields();
}

// ---- the radio

void TQsoEntry::RadioChanged() {
  const std::uint32_t hz = Radio.frequency ? Radio.frequency() : 0;
  const QString mode = Radio.modeName ? Radio.modeName() : QString();
  if (entryHz_ == 0) entryHz_ = hz;
  const bool tx = Radio.transmitting && Radio.transmitting();
  if (Options.autoClearCall && !tx && !editMode_) {
    if (fields_[kCall].text.trimmed().isEmpty()) {
      entryHz_ = hz;
    } else if (std::llabs(std::int64_t(hz) - entryHz_) > 1000) {
      ClearFields();
      entryHz_ = hz;
    }
  }
  // In edit mode the labels show the record's values until the radio moves.
  const bool follow = !editMode_ || hz != radioHzAtLoad_ || mode != radioModeAtLoad_;
  if (follow) {
    freqText_ = FormatLogFreq(hz / 1e6, Options.freqFormatMult);
    bandText_ = plan_.BandOfFreq(hz / 1e6);
    // The default reports are reset on a mode change only outside edit mode, so an edited record
    // keeps its own reports.
    if (!mode.isEmpty() && mode != modeText_) {
      modeText_ = mode;
      const QString report = plan_.DefaultReport(mode);
      if (!report.isEmpty() && !editMode_) {
        for (const char* f : {"RSTS", "RSTR"}) {
          const int i = FieldEdit(QLatin1String(f));
          if (i >= 0) SetText(i, report);
        }
        emit FieldsChanged();
      }
    }
  }
  UpdateStatus();
  emit DisplayChanged();
}

// Strips the spot suffix, ignoring case: "dl1abc-skm" with the suffix "SKM" becomes "DL1ABC". When
// a rotor is connected, it is turned toward the country found for the call, if both that country
// and the home position are known.
void TQsoEntry::TakeSpot(const QString& spotCall, const QString& comment, bool tune, double khz, bool ctrlHeld) {
  QString call = spotCall.trimmed().toUpper();
  const QString suffix = QLatin1Char('-') + Options.spotSuffix.toUpper();
  if (!Options.spotSuffix.isEmpty() && call.endsWith(suffix)) call.chop(suffix.size());
  if (Hooks.rotorConnected && Hooks.turnRotor && Hooks.rotorConnected()) {
    const TCountryData c = CurrentCountryList()->FindCountry(call);
    const auto home = home_ ? home_() : std::nullopt;
    if (c.IsFound() && home) Hooks.turnRotor(Azimuth(c.Longitude, c.Latitude, home->longitude, home->latitude));
  }
  // A spot's frequency is bounded before it reaches the radio.
  const double hzValue = std::round(khz * 1000);
  const bool valid = std::isfinite(hzValue) && hzValue >= 1 && hzValue <= double(std::numeric_limits<std::uint32_t>::max());
  const std::uint32_t hz = valid ? std::uint32_t(hzValue) : 0;
  if (tune && valid) {
    if (Radio.setFrequency) Radio.setFrequency(hz);
    const QString mode = plan_.PlanModeOfFreq(hz / 1e6);
    if (!mode.isEmpty() && Radio.setMode) Radio.setMode(mode);
  }
  // With Ctrl held, only the radio and rotor follow the spot, and the fields are left alone.
  if (ctrlHeld) return;
  if (valid) entryHz_ = hz;
  SetText(kCall, call);
  const int iota = FieldEdit(QStringLiteral("IOTA"));
  // The IOTA field is always replaced by the reference found in the comment, which may be empty.
  if (iota >= 0) SetText(iota, FindIotaReference(comment));
  const QString manager = FindQslManager(comment);
  const int via = FieldEdit(QStringLiteral("Via"));
  if (!manager.isEmpty() && via >= 0) {
    SetText(via, manager);
    // Marks the Via as coming from the spot so that the next lookup does not replace it.
    viaFromSpot_ = true;
  }
  if (tune) RadioChanged();
  emit FieldsChanged();
  emit FocusCallWanted();
}

// Refreshes the station texts and the status after an option change, since both depend on the
// options.
void TQsoEntry::OptionsChanged() {
  ShowStation();
  UpdateStatus();
  emit FieldsChanged();
  emit DisplayChanged();
}
