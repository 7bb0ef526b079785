#pragma once
// Worked and confirmed statistics: per country (main prefix), which band/mode pairs were
// worked, had a QSL sent, and were confirmed. Asked for the status of every call typed and
// every spot, from the UI thread and the spot thread, so every operation holds the object's
// lock and a rebuild is built aside and swapped in.
//
// Entries are "BAND#MODE" in upper case on both sides of every comparison. The stored form
// (inside the log's statistics record) is a table image with the fields Country (15),
// Wkd, QSLSent and Cfm (memos holding the sorted entries, one a line).
#include "common/ResourceLock.h"
#include "log/DataMod.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>

// Status codes.
enum : int {
  wsNone = 0,
  wsNewMode = 1,
  wsNewBand = 2,
  wsNewCountry = 4,
  wsModeNotConfirmed = 8,
  wsBandNotConfirmed = 16,
  wsError = 256,
};

// Which QSL fields count as confirmed and as sent ([QSLStatus]).
struct TQslRules {
  bool paperR = true, lotwR = false, eqslR = false;
  bool paperS = true, lotwS = false, eqslS = false;
  bool Confirmed(bool qslr, bool lotwr, bool eqslr) const {
    return (paperR && qslr) || (lotwR && lotwr) || (eqslR && eqslr);
  }
  bool Sent(bool qsls, bool lotws, bool eqsls) const {
    return (paperS && qsls) || (lotwS && lotws) || (eqslS && eqsls);
  }
};

struct TCountryLists {
  QStringList workedBands, workedModes, confirmedBands, confirmedModes;
};

class TWkdStat {
 public:
  TWkdStat();
  ~TWkdStat();

  void AddContact(const QString& country, const QString& band, bool sent, bool confirmed, const QString& mode);
  // kind 0: worked, sent and confirmed; 1: confirmed only; 2: sent only.
  void RemoveContact(const QString& country, const QString& band, int kind, const QString& mode);
  bool IsWorked(const QString& country) const;
  QString CountryLetter(const QString& country, const QString& band) const;
  QString BandModeLetter(const QString& country, const QString& band, const QString& mode) const;
  int StatusFlags(const QString& country, const QString& band, const QString& mode) const;
  std::pair<int, int> CountryTotals() const;
  std::pair<int, int> TotalsFor(const QString& bandOrMode) const;
  TCountryLists CountryLists(const QString& country) const;
  void Clear();
  int CountryCount() const;

  QByteArray SaveToStream() const;
  // Replaces the contents; false (contents unchanged) for an image that is not a valid
  // statistics table.
  bool LoadFromStream(const QByteArray& image);
  bool SaveToFile(const QString& path, QString* error) const;

  // Counts every live record of the log (not only the filtered view) into new statistics,
  // without holding the lock, then swaps them in. `progress` gets 0-100.
  void Rebuild(const TTarnDataset& log, const TQslRules& rules, const std::function<void(double)>& progress = {});

  // Keeps the statistics in step with one post or delete of the log: `code` and `before` as
  // the data module hands them over; `record` is the log positioned on the record (after a
  // post); `byCountry` a view of the log ordered by Country first (the data module's
  // CountrySearchTable) for finding the records left with the old values.
  void ApplyChange(int code, const TLogRecordKeys& before, TTarnDataset& record, TTarnDataset& byCountry,
                   const TQslRules& rules);

  // Whole-content comparison (tests).
  bool SameAs(const TWkdStat& other) const;

 private:
  struct Country {
    std::set<QString> wkd, sent, cfm;
  };
  using Map = std::map<QString, Country>;
  static void Add(Map& map, const QString& country, const QString& band, bool sent, bool confirmed, const QString& mode);
  void RemoveOld(const TLogRecordKeys& old, TTarnDataset& byCountry, const TQslRules& rules);

  mutable TResourceLock lock_;
  Map map_;
};

// The status of a call on a band and mode: 256 when the call is implausible, its country
// unknown, or the band (an ADIF band name) or mode not in the plan; else StatusFlags.
struct TStatusContext {
  const TWkdStat* stat = nullptr;
  std::function<QString(const QString& call)> mainPrefix;   // empty when unknown
  std::function<bool(const QString& band)> bandKnown;
  std::function<bool(const QString& mode)> modeKnown;
};
int CallStatus(const TStatusContext& ctx, const QString& call, const QString& band, const QString& mode);
// "band-unconfirmed+mode-unconfirmed", "none", "error", ...
QString StatusWords(int code);
