#pragma once
// The spot store: the 250 most recent spots in the order they were received, each with its
// worked/confirmed status, and the two spot tables rebuilt from it.
//
// Spots arrive from the socket and web threads while the windows rebuild their tables on
// the user-interface thread, so every operation holds the spot machine's lock (given to the
// constructor). The status function is called with that lock held and takes the
// statistics' own lock inside: the order is always spot store, then statistics.
#include "common/DateTime.h"
#include "common/ResourceLock.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct TSpot {
  QString DXCall;
  double DateSpot = 0;  // whole days
  double TimeSpot = 0;  // fraction of a day
  double Freq = 0;      // kHz
  QString SpoterCall;
  QString Info;
  double DateTimeOfGet = 0;  // reception, UTC
  int32_t IsNewCountry = 0;  // status code
  uint8_t fresh = 0;         // not yet offered to the sound alert
};

// One row of a spot table.
struct TSpotRow {
  QString DXCall;
  double DateSpot = 0;
  double TimeSpot = 0;
  double Freq = 0;
  QString SpoterCall;
  QString Info;
  int DateOfGet = 0;
  int TimeOfGet = 0;  // fraction of the day x 1,000,000, truncated
  int IsNewCountry = 0;
};

// A row as the spot's parsed line gives it (time as "HH" and "mm"), for hints and taking.
struct TClusterData;
TClusterData ClusterDataOfRow(const TSpotRow& row);

enum class TSpotTable { Cluster, BandMap };

class TSpotData {
 public:
  static constexpr int kSlots = 250;
  // The status of a call at a frequency in kHz (256 when it cannot be computed).
  using StatusFunction = std::function<int(const QString& call, double khz)>;

  explicit TSpotData(TResourceLock& lock) : lock_(lock) {}

  void SetStatusFunction(StatusFunction f);
  // Receives "Spot: CALL reception-time" for each spot young enough to store, then "Spot
  // append" once it is stored (or "Spot append failed" when storing threw). Called with
  // the lock held, from whichever thread adds. `enabled` (when given) is asked first, so
  // that no line is formatted while the debug log is closed.
  using LogFunction = std::function<void(const QString& line)>;
  void SetDebugLog(LogFunction f, std::function<bool()> enabled = {});
  // Spots older than this (spot time against now) are not stored; 1-90, default 60.
  void SetLoadLifeMinutes(int minutes);

  // Stores a spot unless it is too old or already held. True when it was stored; *status
  // gets the status it was stored with.
  bool Add(const QString& dxCall, const QString& spotter, TDateTime received, const QString& info, double khz,
           TDateTime spotTime, TDateTime now = NowUtc(), int* status = nullptr);
  bool Exists(const TSpot& spot) const;
  void Insert(const TSpot& spot);
  // The status of every held spot again (after the log changed).
  void RefreshStatus();
  void Clear();
  // The first held spot within 0.3 kHz: its call and status.
  std::optional<std::pair<QString, int>> SpotAt(double khz) const;

  int Count() const;
  TSpot At(int index) const;  // 0-based, oldest first
  std::vector<TSpot> Snapshot() const;

  // The rows of a spot table: every spot received within `lifeDays`, one row per call and
  // frequency (spots of one call within `tolerance` kHz share the row, which holds the
  // newest), in "DXCall;Freq;DateOfGet;TimeOfGet" order. A call that equals one of the
  // table's field names gets "_" appended in the store. For the cluster table every fresh
  // spot is offered to `alert` (call, status) when `passes` accepts its frequency (or
  // there is no filter) and loses its fresh mark either way; the band map offers nothing.
  using AlertFunction = std::function<void(const QString& call, int status)>;
  using PassFunction = std::function<bool(double khz)>;
  std::vector<TSpotRow> FillTable(TSpotTable table, double tolerance, double lifeDays, TDateTime now = NowUtc(),
                                  const AlertFunction& alert = {}, const PassFunction& passes = {});

  // The field names of a table, which a spotted call must not equal.
  static const QStringList& FieldNames(TSpotTable table);

 private:
  int StatusOf(const QString& call, double khz) const;
  // The queue is a ring over the fixed slots: the i-th spot, oldest first.
  TSpot& Slot(int i) { return slots_[size_t((head_ + i) % kSlots)]; }
  const TSpot& Slot(int i) const { return slots_[size_t((head_ + i) % kSlots)]; }

  TResourceLock& lock_;
  StatusFunction status_;
  LogFunction debugLog_;
  std::function<bool()> debugEnabled_;
  bool DebugOn() const { return debugLog_ && (!debugEnabled_ || debugEnabled_()); }
  int loadLifeMinutes_ = 60;
  std::array<TSpot, kSlots> slots_;
  int count_ = 0;
  int head_ = 0;  // slot of the oldest spot
};

// Life time of a table's spots in days: hours / 24 + minutes / 1440.
double SpotLifeDays(int hours, int minutes);
