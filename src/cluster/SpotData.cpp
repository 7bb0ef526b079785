#include "cluster/SpotData.h"

#include "cluster/ClusterLine.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {
// A copy with its own characters. Rows and snapshots leave the store for the user-interface
// thread while other threads replace the store's strings; sharing no string data between
// them keeps each thread's strings its own.
QString OwnCopy(const QString& s) { return QString(s.constData(), s.size()); }

TSpot OwnCopy(const TSpot& s) {
  TSpot c = s;
  c.DXCall = OwnCopy(s.DXCall);
  c.SpoterCall = OwnCopy(s.SpoterCall);
  c.Info = OwnCopy(s.Info);
  return c;
}
}  // namespace

void TSpotData::SetStatusFunction(StatusFunction f) {
  TResourceLockGuard g(lock_);
  status_ = std::move(f);
}

void TSpotData::SetDebugLog(LogFunction f, std::function<bool()> enabled) {
  TResourceLockGuard g(lock_);
  debugLog_ = std::move(f);
  debugEnabled_ = std::move(enabled);
}

void TSpotData::SetLoadLifeMinutes(int minutes) {
  TResourceLockGuard g(lock_);
  loadLifeMinutes_ = std::clamp(minutes, 1, 90);
}

int TSpotData::StatusOf(const QString& call, double khz) const {
  if (!status_) return 256;
  try {
    return status_(call, khz);
  } catch (...) {
    return 256;
  }
}

bool TSpotData::Add(const QString& dxCall, const QString& spotter, TDateTime received, const QString& info,
                    double khz, TDateTime spotTime, TDateTime now, int* status) {
  // The whole add holds the store's lock, the status included (the statistics' lock is
  // taken inside it: store, then statistics). A post that changes the statistics then
  // refreshes the store after this spot is in it, so no spot keeps a stale status.
  TResourceLockGuard g(lock_);
  if (now.value - spotTime.value > loadLifeMinutes_ / 1440.0) return false;
  const bool debug = DebugOn();
  if (debug)
    debugLog_(QStringLiteral("Spot: ") + dxCall.trimmed() + QLatin1Char(' ') +
              ToQDateTime(received).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
  TSpot s;
  s.DXCall = dxCall.trimmed();
  s.DateSpot = DatePart(spotTime).value;
  s.TimeSpot = TimePart(spotTime).value;
  s.Freq = khz;
  s.SpoterCall = spotter.trimmed();
  qsizetype n = info.size();
  while (n > 0 && info[n - 1].isSpace()) --n;
  s.Info = info.left(n);
  s.DateTimeOfGet = received.value;
  s.IsNewCountry = StatusOf(s.DXCall, khz);
  if (status) *status = s.IsNewCountry;
  if (Exists(s)) return false;
  try {
    Insert(s);
  } catch (...) {
    // The spot is lost; the store keeps what it held.
    if (debug) debugLog_(QStringLiteral("Spot append failed"));
    return false;
  }
  if (debug) debugLog_(QStringLiteral("Spot append"));
  return true;
}

bool TSpotData::Exists(const TSpot& s) const {
  TResourceLockGuard g(lock_);
  // Only spots received at the same moment can be the same; the queue is in reception order,
  // so those are found from the newest end.
  for (int i = count_ - 1; i >= 0 && Slot(i).DateTimeOfGet >= s.DateTimeOfGet; --i) {
    const TSpot& o = Slot(i);
    if (o.DateTimeOfGet == s.DateTimeOfGet && o.Freq == s.Freq && o.DXCall == s.DXCall &&
        o.SpoterCall == s.SpoterCall && o.Info == s.Info)
      return true;
  }
  return false;
}

void TSpotData::Insert(const TSpot& spot) {
  TResourceLockGuard g(lock_);
  if (count_ == kSlots) {
    // The oldest goes: the ring's start moves on.
    slots_[size_t(head_)] = TSpot();
    head_ = (head_ + 1) % kSlots;
    --count_;
  }
  // Before the first spot received later than this one; spots mostly arrive in order, so
  // the place is looked for from the newest end.
  int at = count_;
  while (at > 0 && Slot(at - 1).DateTimeOfGet > spot.DateTimeOfGet) --at;
  for (int i = count_; i > at; --i) Slot(i) = std::move(Slot(i - 1));
  Slot(at) = spot;
  Slot(at).fresh = 1;
  ++count_;
}

void TSpotData::RefreshStatus() {
  TResourceLockGuard g(lock_);
  for (int i = 0; i < count_; ++i) Slot(i).IsNewCountry = StatusOf(Slot(i).DXCall, Slot(i).Freq);
}

void TSpotData::Clear() {
  TResourceLockGuard g(lock_);
  for (TSpot& slot : slots_) slot = TSpot();
  count_ = 0;
  head_ = 0;
}

std::optional<std::pair<QString, int>> TSpotData::SpotAt(double khz) const {
  TResourceLockGuard g(lock_);
  for (int i = 0; i < count_; ++i)
    if (std::fabs(Slot(i).Freq - khz) <= 0.3) return std::make_pair(OwnCopy(Slot(i).DXCall), Slot(i).IsNewCountry);
  return std::nullopt;
}

int TSpotData::Count() const {
  TResourceLockGuard g(lock_);
  return count_;
}

TSpot TSpotData::At(int index) const {
  TResourceLockGuard g(lock_);
  return index >= 0 && index < count_ ? OwnCopy(Slot(index)) : TSpot();
}

std::vector<TSpot> TSpotData::Snapshot() const {
  TResourceLockGuard g(lock_);
  std::vector<TSpot> out;
  out.reserve(count_);
  for (int i = 0; i < count_; ++i) out.push_back(OwnCopy(Slot(i)));
  return out;
}

const QStringList& TSpotData::FieldNames(TSpotTable table) {
  static const QStringList cluster = {"DXCall",    "DateSpot",  "TimeSpot",     "Freq",    "SpoterCall", "Info",
                                      "DateOfGet", "TimeOfGet", "IsNewCountry", "LoTWUser"};
  static const QStringList bandMap = {"DXCall",    "DateSpot",     "TimeSpot", "Freq",    "SpoterCall",
                                      "Info",      "DateOfGet",    "IsNewCountry", "TimeOfGet"};
  return table == TSpotTable::Cluster ? cluster : bandMap;
}

std::vector<TSpotRow> TSpotData::FillTable(TSpotTable table, double tolerance, double lifeDays, TDateTime now,
                                           const AlertFunction& alert, const PassFunction& passes) {
  TResourceLockGuard g(lock_);
  const QStringList& fields = FieldNames(table);
  std::vector<TSpotRow> rows;
  rows.reserve(count_);
  QHash<QString, std::vector<size_t>> byCall;  // rows of each call, in the order appended
  for (int i = 0; i < count_; ++i) {
    TSpot& s = Slot(i);
    if (now.value - s.DateTimeOfGet > lifeDays) continue;
    for (const QString& f : fields) {
      if (s.DXCall.compare(f, Qt::CaseInsensitive) == 0) {
        s.DXCall += QLatin1Char('_');
        break;
      }
    }
    TSpotRow row{OwnCopy(s.DXCall),
                 s.DateSpot,
                 s.TimeSpot,
                 s.Freq,
                 OwnCopy(s.SpoterCall),
                 OwnCopy(s.Info),
                 static_cast<int>(std::floor(s.DateTimeOfGet)),
                 static_cast<int>((s.DateTimeOfGet - std::floor(s.DateTimeOfGet)) * 1000000.0),
                 s.IsNewCountry};
    std::vector<size_t>& same = byCall[s.DXCall];
    // The first row of the call in table order within the tolerance takes the newer spot.
    size_t* hit = nullptr;
    for (size_t& r : same) {
      if (std::fabs(rows[r].Freq - s.Freq) <= tolerance && (!hit || rows[r].Freq < rows[*hit].Freq)) hit = &r;
    }
    if (hit) {
      rows[*hit] = std::move(row);
    } else {
      same.push_back(rows.size());
      rows.push_back(std::move(row));
    }
    if (table == TSpotTable::Cluster && s.fresh) {
      if (alert && (!passes || passes(s.Freq))) alert(s.DXCall, s.IsNewCountry);
      s.fresh = 0;
    }
  }
  std::sort(rows.begin(), rows.end(), [](const TSpotRow& a, const TSpotRow& b) {
    if (a.DXCall != b.DXCall) return a.DXCall < b.DXCall;
    if (a.Freq != b.Freq) return a.Freq < b.Freq;
    if (a.DateOfGet != b.DateOfGet) return a.DateOfGet < b.DateOfGet;
    return a.TimeOfGet < b.TimeOfGet;
  });
  return rows;
}

double SpotLifeDays(int hours, int minutes) { return hours / 24.0 + minutes / 1440.0; }

TClusterData ClusterDataOfRow(const TSpotRow& r) {
  TClusterData d;
  d.dxCall = r.DXCall;
  d.spotter = r.SpoterCall;
  d.info = r.Info;
  d.freq = r.Freq;
  const QString hhmm = ToQTime(TDateTime(r.TimeSpot)).toString(QStringLiteral("HHmm"));
  d.hour = hhmm.left(2);
  d.minute = hhmm.mid(2);
  return d;
}
