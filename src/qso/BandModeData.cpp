/*
 * Opens the band, mode, report, RDA and IOTA tables from a data folder, creating them or copying
 * them from the program folder when asked. Band, mode, report and call rows are kept as in-memory
 * vectors for lookups. Each vector is rebuilt outside its lock and swapped in under its own mutex,
 * so readers see either the whole old list or the whole new one. Lookups turn frequencies into
 * band numbers and ADIF names, put band and mode text into the plan's spelling, pick default
 * reports and find calls by binary search. ApplyBeforePost uses these lookups to make a log
 * record's band, frequency and mode agree.
 */
#include "qso/BandModeData.h"

#include "common/DataFolder.h"
#include "common/Messages.h"
#include "common/Numbers.h"
#include "qso/BandModeTables.h"
#include "settings/TvIniFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {
// PlanModeOfFreq returns this for a frequency outside every band, and DefaultReport treats it like
// an empty mode.
const QString kUnknownMode = QStringLiteral("???");

TTarnTable* TableOf(TBandModeDataModule& m, TBandModeTableId id) {
  switch (id) {
    case TBandModeTableId::Band: return &m.BandTable;
    case TBandModeTableId::Mode: return &m.ModeTable;
    case TBandModeTableId::Report: return &m.ReportTable;
    case TBandModeTableId::Rda: return &m.RDATable;
    case TBandModeTableId::Iota: return &m.IOTATable;
  }
  return nullptr;
}

// The values of one field over the table's view, in view order.
template <typename Fn>
void ForEachRow(TTarnTable& t, Fn&& fn) {
  // An inactive table gives no rows, so its cache becomes empty instead of keeping old rows.
  if (!t.Active()) return;
  for (int row = 0; row < t.RecordCount(); ++row) fn(row);
}
}  // namespace

TBandModeDataModule::TBandModeDataModule() = default;

TBandModeDataModule::~TBandModeDataModule() { Close(); }

bool TBandModeDataModule::OpenTable(TTarnTable& table, const QString& folder, int id, bool seed) {
  const TBandModeTableSpec& spec = BandModeTableSpec(static_cast<TBandModeTableId>(id));
  const QString relative = QStringLiteral("DATA/") + QString::fromLatin1(spec.fileName);
  QString path = ResolveInFolder(folder, relative);
  table.Close();
  if (!seed && !QFileInfo::exists(path)) {
    path = ProgramPath(relative);
    if (!QFileInfo::exists(path)) return false;
  }
  if (!QFileInfo::exists(path)) {
    EnsureFolder(QFileInfo(path).absolutePath());
    // This local name hides the `seed` parameter; it holds the path of the program folder's copy.
    const QString seed = ProgramPath(relative);
    if (!(QFileInfo::exists(seed) && QFile::copy(seed, path))) {
      // No seed either: an empty table with the right fields, written so edits have a file.
      try {
        TTarnTable empty;
        OpenEmptyBandModeTable(empty, spec);
        empty.SaveToFile(path);
      } catch (const ETarnError& e) {
        ShowMessage(e.Message(), QStringLiteral("Error!"));
        return false;
      }
    }
    SetDataFileMode(path);
  }
  // Errors from configuring or loading are shown to the user and reported as false, not passed on
  // as exceptions.
  try {
    table.LoadMode = TTarnLoadMode::lmFile;
    ConfigureBandModeTable(table, spec);
    table.SetTableName(path);
    table.Open();
  } catch (const ETarnError& e) {
    ShowMessage(e.Message(), QStringLiteral("Error!"));
    return false;
  }
  return true;
}

// An empty argument means the default data folder. Every table is tried even after one fails, and
// the clones and caches are rebuilt from whatever opened. The result is false when any table
// failed.
bool TBandModeDataModule::Open(const QString& dataFolder) {
  const QString folder = dataFolder.isEmpty() ? DataFolder() : dataFolder;
  bool ok = true;
  for (TBandModeTableId id : AllBandModeTables()) {
    if (!OpenTable(*TableOf(*this, id), folder, static_cast<int>(id), true)) ok = false;
  }
  OpenClones();
  RebuildCaches();
  return ok;
}

// Works like Open but always uses the default data folder and never creates files, falling back to
// the program's own tables instead.
bool TBandModeDataModule::OpenForReading() {
  bool ok = true;
  for (TBandModeTableId id : AllBandModeTables()) {
    if (!OpenTable(*TableOf(*this, id), DataFolder(), static_cast<int>(id), false)) ok = false;
  }
  OpenClones();
  RebuildCaches();
  return ok;
}

// The clones give RDA and IOTA a second view indexed on CALL and IOTA. A clone opens only when its
// source did, and a clone's error is shown but does not change Open's result. The record check
// goes on the band, mode, report and RDA tables and on the RDA clone, but not on IOTA.
void TBandModeDataModule::OpenClones() {
  for (TTarnTable* t : {&BandTable, &ModeTable, &ReportTable, &RDATable}) InstallRecordCheck(*t);
  const auto openClone = [&](TTarnTable& clone, TTarnTable& source, const char* index) {
    if (!source.Active()) return;
    try {
      clone.SetIndexFieldNames(QString::fromLatin1(index));
      clone.CloneFrom(&source);
      clone.Open();
    } catch (const ETarnError& e) {
      ShowMessage(e.Message(), QStringLiteral("Error!"));
    }
  };
  openClone(RDAClone, RDATable, "CALL");
  openClone(IOTAClone, IOTATable, "IOTA");
  InstallRecordCheck(RDAClone);
}

// Clones are closed before the tables they were cloned from.
void TBandModeDataModule::Close() {
  RDAClone.Close();
  IOTAClone.Close();
  for (TBandModeTableId id : AllBandModeTables()) TableOf(*this, id)->Close();
}

void TBandModeDataModule::RebuildCaches() {
  // Each cache is read from its table first and swapped in under its own lock.
  std::vector<TBand> bands;
  ForEachRow(BandTable, [&](int row) {
    const auto v = [&](const char* name) { return BandTable.ValueAt(row, BandTable.FieldByName(QLatin1String(name))); };
    TBand b;
    // BandName is read as a number and is compared with frequencies in MHz by the lookups below.
    b.BandName = v("BandName").toDouble();
    b.ADIFBandName = v("ADIFBandName").toString();
    b.Low = v("Low").toDouble();
    b.High = v("High").toDouble();
    b.Mode = v("Mode").toString();
    b.Color = v("Color").toInt();
    bands.push_back(std::move(b));
  });
  std::vector<TMode> modes;
  ForEachRow(ModeTable, [&](int row) {
    const auto v = [&](const char* name) { return ModeTable.ValueAt(row, ModeTable.FieldByName(QLatin1String(name))).toString(); };
    modes.push_back({v("ModeName"), v("ModeType"), v("ModeADIF")});
  });
  std::vector<TRST> reports;
  ForEachRow(ReportTable, [&](int row) {
    const auto v = [&](const char* name) {
      return ReportTable.ValueAt(row, ReportTable.FieldByName(QLatin1String(name))).toString();
    };
    reports.push_back({v("ModeName"), v("RST")});
  });
  // The three swaps are separate, so for a moment a reader can see new bands alongside old modes
  // or reports.
  SetBands(std::move(bands));
  SetModes(std::move(modes));
  SetReports(std::move(reports));
}

// Only Call is fetched with FieldByName; Name, QTH and Via are optional and read as empty strings
// when the dataset lacks them. An inactive dataset empties the calls cache.
void TBandModeDataModule::RebuildCallsCache(TTarnDataset& calls) {
  std::vector<TCalls> out;
  if (calls.Active()) {
    TField* call = calls.FieldByName(QStringLiteral("Call"));
    TField* name = calls.FindField(QStringLiteral("Name"));
    TField* qth = calls.FindField(QStringLiteral("QTH"));
    TField* via = calls.FindField(QStringLiteral("Via"));
    const auto text = [&](int row, TField* f) { return f ? calls.ValueAt(row, f).toString() : QString(); };
    for (int row = 0; row < calls.RecordCount(); ++row)
      out.push_back({text(row, call), text(row, name), text(row, qth), text(row, via)});
  }
  SetCalls(std::move(out));
}

// Rows are sorted by band number, then by lower edge, and the sort is stable so rows equal in both
// keep table order. The scans below take the first match, so within a band the lowest segment
// wins, as in SegmentLow.
void TBandModeDataModule::SetBands(std::vector<TBand> bands) {
  std::stable_sort(bands.begin(), bands.end(), [](const TBand& a, const TBand& b) {
    return a.BandName != b.BandName ? a.BandName < b.BandName : a.Low < b.Low;
  });
  std::lock_guard<std::mutex> lock(bandLock_);
  bands_.swap(bands);
}

void TBandModeDataModule::SetModes(std::vector<TMode> modes) {
  std::lock_guard<std::mutex> lock(modeLock_);
  modes_.swap(modes);
}

void TBandModeDataModule::SetReports(std::vector<TRST> reports) {
  std::lock_guard<std::mutex> lock(reportLock_);
  reports_.swap(reports);
}

void TBandModeDataModule::SetCalls(std::vector<TCalls> calls) {
  // Calls are sorted with QString's case-sensitive ordering, which LookupCall and
  // CallsStartingWith rely on for their binary searches.
  std::stable_sort(calls.begin(), calls.end(), [](const TCalls& a, const TCalls& b) { return a.Call < b.Call; });
  std::lock_guard<std::mutex> lock(callsLock_);
  calls_.swap(calls);
}

// A missing key means false, so statistics then key bands by number instead of by ADIF name.
void TBandModeDataModule::ReadSettings(const TTvIniFile& mainSettings) {
  SetUseADIFFormat(mainSettings.ReadBool(QStringLiteral("BandFormat"), QStringLiteral("UseADIFFormat"), false));
}

// A band matches when its [Low, High) range holds the frequency, or when its number equals the
// frequency exactly. So 14 MHz matches a band numbered 14 even if that row's range starts above
// 14. The first match in sorted order wins, and no match gives an empty result.
TBandModeDataModule::TFoundBand TBandModeDataModule::FindFreq(double mhz) const {
  std::lock_guard<std::mutex> lock(bandLock_);
  for (const TBand& b : bands_) {
    if ((b.Low <= mhz && mhz < b.High) || b.BandName == mhz) return {true, b.BandName, b.ADIFBandName, b.Mode};
  }
  return {};
}

double TBandModeDataModule::BandNumberOfFreq(double mhz) const { return FindFreq(mhz).number; }

QString TBandModeDataModule::BandOfFreq(double mhz) const { return FindFreq(mhz).adif; }

QString TBandModeDataModule::NearestBandOfFreq(double mhz) const {
  std::lock_guard<std::mutex> lock(bandLock_);
  for (const TBand& b : bands_) {
    if ((b.Low <= mhz && mhz < b.High) || b.BandName == mhz) return b.ADIFBandName;
  }
  // None contains it: the band whose number is nearest, counting only those nearer than the
  // frequency itself is to zero.
  double best = std::fabs(mhz);
  QString found;
  // Example: at 15 MHz, with bands numbered 14 and 18 and no range holding it, the 14 band is
  // chosen, because its distance of 1 beats both 3 and the starting 15. Ties keep the earlier,
  // lower-numbered band, and 0 MHz finds nothing, giving an empty name.
  for (const TBand& b : bands_) {
    const double d = std::fabs(b.BandName - mhz);
    if (d < best) {
      best = d;
      found = b.ADIFBandName;
    }
  }
  return found;
}

QString TBandModeDataModule::PlanModeOfFreq(double mhz) const {
  const TFoundBand f = FindFreq(mhz);
  return f.found ? f.mode : kUnknownMode;
}

QString TBandModeDataModule::BandOfNumber(double number) const {
  std::lock_guard<std::mutex> lock(bandLock_);
  for (const TBand& b : bands_)
    if (b.BandName == number) return b.ADIFBandName;
  return QString();
}

// The argument is upper-cased and then compared exactly, so this matches only plan names stored in
// upper case. An unknown band gives 0.
double TBandModeDataModule::NumberOfBand(const QString& adifBand) const {
  const QString upper = adifBand.toUpper();
  std::lock_guard<std::mutex> lock(bandLock_);
  for (const TBand& b : bands_)
    if (b.ADIFBandName == upper) return b.BandName;
  return 0;
}

// Joins every row with that ADIF name (compared case-sensitively) into one range, so rows
// 14.0–14.07 and 14.07–14.35 give 14.0–14.35. With no matching row, the edges stay as TBandEdges
// starts them.
TBandEdges TBandModeDataModule::BandEdges(const QString& adifBand) const {
  TBandEdges e;
  bool any = false;
  std::lock_guard<std::mutex> lock(bandLock_);
  for (const TBand& b : bands_) {
    if (b.ADIFBandName != adifBand) continue;
    if (!any || b.Low < e.low) e.low = b.Low;
    if (!any || b.High > e.high) e.high = b.High;
    any = true;
  }
  return e;
}

// Returns the lower edge of the first row in sorted order with both names, which is the lowest
// such segment; 0 when there is none.
double TBandModeDataModule::SegmentLow(const QString& adifBand, const QString& mode) const {
  std::lock_guard<std::mutex> lock(bandLock_);
  for (const TBand& b : bands_)
    if (b.ADIFBandName == adifBand && b.Mode == mode) return b.Low;
  return 0;
}

bool TBandModeDataModule::IsBand(const QString& text) const {
  std::lock_guard<std::mutex> lock(bandLock_);
  return std::any_of(bands_.begin(), bands_.end(), [&](const TBand& b) { return b.ADIFBandName == text; });
}

bool TBandModeDataModule::IsMode(const QString& text) const {
  std::lock_guard<std::mutex> lock(modeLock_);
  return std::any_of(modes_.begin(), modes_.end(), [&](const TMode& m) { return m.ModeName == text; });
}

// Trims the text, then returns the plan's own spelling on a case-insensitive match; for example, "
// 20m " gives "20M" when the plan has 20M. An unknown name comes back upper-cased, and blank text
// comes back empty.
QString TBandModeDataModule::PlanBandName(const QString& text) const {
  const QString given = text.trimmed();
  if (given.isEmpty()) return given;
  std::lock_guard<std::mutex> lock(bandLock_);
  for (const TBand& b : bands_)
    if (b.ADIFBandName.compare(given, Qt::CaseInsensitive) == 0) return b.ADIFBandName;
  return given.toUpper();
}

QString TBandModeDataModule::PlanModeName(const QString& text) const {
  const QString given = text.trimmed();
  if (given.isEmpty()) return given;
  std::lock_guard<std::mutex> lock(modeLock_);
  for (const TMode& m : modes_)
    if (m.ModeName.compare(given, Qt::CaseInsensitive) == 0) return m.ModeName;
  return given.toUpper();
}

// Maps a mode to its ModeType in upper case, and returns an unknown mode as given. ModeOfClass
// below goes the other way and takes the first mode of that class in table order, since the mode
// list is not sorted; both compare case-sensitively.
QString TBandModeDataModule::ModeClass(const QString& mode) const {
  std::lock_guard<std::mutex> lock(modeLock_);
  for (const TMode& m : modes_)
    if (m.ModeName == mode) return m.ModeType.toUpper();
  return mode;
}

QString TBandModeDataModule::ModeOfClass(const QString& modeClass) const {
  std::lock_guard<std::mutex> lock(modeLock_);
  for (const TMode& m : modes_)
    if (m.ModeType == modeClass) return m.ModeName.toUpper();
  return modeClass;
}

QString TBandModeDataModule::AdifModeOf(const QString& mode) const {
  std::lock_guard<std::mutex> lock(modeLock_);
  for (const TMode& m : modes_)
    if (m.ModeName == mode) return m.ModeADIF.toUpper();
  return mode;
}

// Returns the RST of the first report row, in table order, whose mode name contains the mode or is
// contained in it; for example, a row named "SSB/AM" matches the mode "SSB". Empty and unknown
// modes get no report.
QString TBandModeDataModule::DefaultReport(const QString& mode) const {
  if (mode.isEmpty() || mode == kUnknownMode) return QString();
  std::lock_guard<std::mutex> lock(reportLock_);
  for (const TRST& r : reports_) {
    // A row without a mode name would be "contained" in every mode; it matches nothing.
    if (r.ModeName.isEmpty()) continue;
    if (r.ModeName.contains(mode) || mode.contains(r.ModeName)) return r.RST;
  }
  return QString();
}

// A band's statistics key is either the ADIF name itself or, when the ADIF setting is off, the
// band's number as text. StatBandName turns such a key back into an ADIF name.
QString TBandModeDataModule::StatBandKey(const QString& adifBand) const {
  if (UseADIFFormat()) return adifBand;
  return FormatFloat(NumberOfBand(adifBand));
}

QString TBandModeDataModule::StatBandName(const QString& key) const {
  if (UseADIFFormat()) return key;
  return BandOfNumber(LenientStrToFloat(key, QLatin1Char('.')));
}

// Binary search over the sorted calls; only an exact, case-sensitive match returns data, and
// anything else gives an empty TCallInfo.
TCallInfo TBandModeDataModule::LookupCall(const QString& call) const {
  std::lock_guard<std::mutex> lock(callsLock_);
  const auto it = std::lower_bound(calls_.begin(), calls_.end(), call,
                                   [](const TCalls& c, const QString& key) { return c.Call < key; });
  if (it == calls_.end() || it->Call != call) return {};
  return {it->Name, it->QTH, it->Via};
}

// Calls sharing a prefix lie together in sorted order, starting at the first call not less than
// the prefix. The scan stops at the first call without the prefix or after `limit` entries, so a
// limit of 0 or below gives an empty list.
QStringList TBandModeDataModule::CallsStartingWith(const QString& prefix, int limit) const {
  QStringList out;
  std::lock_guard<std::mutex> lock(callsLock_);
  auto it = std::lower_bound(calls_.begin(), calls_.end(), prefix,
                             [](const TCalls& c, const QString& key) { return c.Call < key; });
  for (; it != calls_.end() && out.size() < limit && it->Call.startsWith(prefix); ++it) out.append(it->Call);
  return out;
}

// Returns a copy made under the lock, so callers can walk it without holding the lock.
std::vector<TBand> TBandModeDataModule::Bands() const {
  std::lock_guard<std::mutex> lock(bandLock_);
  return bands_;
}

std::vector<TMode> TBandModeDataModule::Modes() const {
  std::lock_guard<std::mutex> lock(modeLock_);
  return modes_;
}

// Lists the distinct ADIF names in sorted band order, each at the position of its first row.
QStringList TBandModeDataModule::BandNames() const {
  QStringList names;
  std::lock_guard<std::mutex> lock(bandLock_);
  for (const TBand& b : bands_)
    if (!names.contains(b.ADIFBandName)) names << b.ADIFBandName;
  return names;
}

// Uses the IOTA clone when it is open and the table otherwise. An empty reference, a closed table
// or an unknown reference gives an empty string.
QString TBandModeDataModule::IotaDescription(const QString& reference) {
  TTarnTable& t = IOTAClone.Active() ? IOTAClone : IOTATable;
  if (!t.Active() || reference.isEmpty()) return QString();
  if (&t == &IOTAClone) t.Refresh();  // the clone's view does not follow edits made through the table
  const QVariant v = t.Lookup(QStringLiteral("IOTA"), {reference}, QStringLiteral("Description"));
  return v.isValid() ? v.toString() : QString();
}

// Works out band, frequency and band number for a record. When a band is given, a frequency below
// 0.001 is replaced by the band's number (a band numbered 14 with frequency 0 gives frequency 14).
// A frequency in another band keeps its value but sets a warning. When only a frequency is given,
// the band and number come from it; with neither, all three are cleared.
TBandFields TBandModeDataModule::BeforePostBandFields(const QString& band, double freq) const {
  TBandFields out;
  out.band = band;
  out.freq = freq;
  if (!band.isEmpty()) {
    out.bandType = NumberOfBand(band);
    if (freq < 0.001) {
      out.freq = out.bandType;
    } else if (BandNumberOfFreq(freq) != out.bandType) {
      out.warning = FormatFloat(freq) + QStringLiteral(" not equal ") + band + QStringLiteral("!");
    }
  } else if (freq != 0) {
    out.bandType = BandNumberOfFreq(freq);
    out.band = BandOfNumber(out.bandType);
  } else {
    out.band.clear();
    out.freq = 0;
    out.bandType = 0;
  }
  return out;
}

// The band is first put into the plan's spelling, so BeforePostBandFields works with plan names,
// and a null frequency counts as 0. Each field is written only when it is null or its value
// differs, and Mode, when the dataset has one, gets the plan's spelling. The warning is shown
// after the fields are set and does not undo them.
void TBandModeDataModule::ApplyBeforePost(TTarnDataset& log) const {
  TField* band = log.FieldByName(QStringLiteral("Band"));
  TField* freq = log.FieldByName(QStringLiteral("Freq"));
  TField* bandType = log.FieldByName(QStringLiteral("BandType"));
  // Names as the plan spells them, whatever way the record came in.
  const TBandFields f = BeforePostBandFields(PlanBandName(band->AsString()), freq->IsNull() ? 0 : freq->AsFloat());
  if (band->AsString() != f.band) band->SetAsString(f.band);
  if (freq->IsNull() || freq->AsFloat() != f.freq) freq->SetAsFloat(f.freq);
  if (bandType->IsNull() || bandType->AsFloat() != f.bandType) bandType->SetAsFloat(f.bandType);
  if (TField* mode = log.FindField(QStringLiteral("Mode"))) {
    const QString planMode = PlanModeName(mode->AsString());
    if (mode->AsString() != planMode) mode->SetAsString(planMode);
  }
  if (!f.warning.isEmpty()) ShowMessage(f.warning, QStringLiteral("Warning!"), TMsgKind::Warning);
}

// Fills in only what is missing, meaning a band number of 0 or an empty band name; a null pointer
// skips that output.
void TBandModeDataModule::RecalcBandFields(double freq, double* bandType, QString* band) const {
  if (bandType && *bandType == 0) *bandType = BandNumberOfFreq(freq);
  if (band && band->isEmpty()) *band = BandOfFreq(freq);
}

// Converts MHz to kHz text with one decimal, so 14.0255 gives "14025.5".
QString FreqToKhzText(double mhz) { return QString::number(mhz * 1000, 'f', 1); }

QString FreqToText(double number) { return FormatFloat(number, 6); }
TFloatChars FreqToHertzChars(double mhz) {
  // The whole hertz nearest to the value: a frequency read from "21.04886" is a double a
  // little off 21048860 Hz, which must come out as the same six digits it went in with.
  const double hz = std::round(mhz * 1e6);
  // Below 9e15, every whole hertz value is exact in a double and fits a long long. Larger values
  // and NaN go to FormatFloatChars instead.
  if (!(std::fabs(hz) < 9e15)) return FormatFloatChars(mhz, 17);
  if (hz == 0) return FormatFloatChars(0);
  const auto whole = static_cast<long long>(std::fabs(hz));
  TFloatChars c;
  char digits[24];
  int n = 0;
  // Collects the whole-MHz digits in reverse order; the loop runs at least once, so 0.5 MHz gives
  // "0.5".
  for (long long v = whole / 1000000; n == 0 || v > 0; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);
  // The sign comes from the rounded value, and a value that rounds to 0 Hz has already returned as
  // zero above.
  if (hz < 0) c.data[c.size++] = '-';
  while (n > 0) c.data[c.size++] = digits[--n];
  // Takes the six hertz digits below a megahertz and drops trailing zeros. For 21.04886 MHz:
  // 21048860 Hz gives fraction 48860, trimmed to 4886 with 5 places, written from the right as
  // "04886", so the text is "21.04886".
  long long fraction = whole % 1000000;
  if (fraction != 0) {
    int places = 6;
    while (fraction % 10 == 0) {
      fraction /= 10;
      --places;
    }
    c.data[c.size++] = '.';
    for (int i = places - 1; i >= 0; --i, fraction /= 10) c.data[c.size + i] = static_cast<char>('0' + fraction % 10);
    c.size += places;
  }
  return c;
}
