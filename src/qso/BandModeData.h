#pragma once
// The band plan, the mode and report lists and the RDA and IOTA reference lists, with the
// in-memory copies every frequency, band and mode look-up reads.
//
// The five tables live in DATA/ of the data folder. The band, mode and report tables are
// copied into caches at start-up and after the set-up dialog is confirmed (RebuildCaches);
// the calls table of the log store fills a fourth cache (RebuildCallsCache). Each cache has
// its own lock, held for one look-up and for the swap of a rebuild; no look-up holds two, so
// the look-ups may be called from any thread. Everything that touches the tables themselves
// (opening, RebuildCaches, IotaDescription, the editing windows) runs on the user-interface
// thread.
#include "common/Numbers.h"
#include "table/TarnDataset.h"

#include <QString>

#include <atomic>
#include <mutex>
#include <vector>

class TTvIniFile;

struct TBand {
  double BandName = 0;
  QString ADIFBandName;
  double Low = 0;
  double High = 0;
  QString Mode;
  qint32 Color = 0;
};

struct TMode {
  QString ModeName, ModeType, ModeADIF;
};

struct TRST {
  QString ModeName, RST;
};

struct TCalls {
  QString Call, Name, QTH, Via;
};

struct TCallInfo {
  QString name, qth, via;
};

struct TBandEdges {
  double low = 0;
  double high = 0;
};

// What the log's before-post step sets from Band and Freq.
struct TBandFields {
  QString band;
  double freq = 0;
  double bandType = 0;
  QString warning;  // "<freq> not equal <band>!" to show with caption "Warning!"; empty for none
};

class TBandModeDataModule {
 public:
  TBandModeDataModule();
  ~TBandModeDataModule();
  TBandModeDataModule(const TBandModeDataModule&) = delete;
  TBandModeDataModule& operator=(const TBandModeDataModule&) = delete;

  // Opens the five tables from `dataFolder` + "DATA/" (default: the data folder) and the RDA
  // and IOTA clones, then builds the caches. A table missing from the data folder is first
  // copied from the program folder's seed; one that is still missing is created empty. A
  // table that cannot be read shows the engine's message and stays closed. False when any
  // table stayed closed.
  bool Open(const QString& dataFolder = QString());
  // For look-ups only (tovak-cli): each table from the data folder when it is there, else
  // the program folder's seed; nothing is copied or created. False when any is missing.
  bool OpenForReading();
  void Close();

  TTarnTable BandTable, ModeTable, ReportTable, RDATable, IOTATable;
  TTarnTable RDAClone, IOTAClone;  // second cursors; look-ups by call and reference use these

  // Reloads the band, mode and report caches from their tables (a closed table gives an
  // empty cache).
  void RebuildCaches();
  // Fills the calls cache from a table with the fields Call, Name, QTH and Via.
  void RebuildCallsCache(TTarnDataset& calls);

  // Direct cache set-up (seeding without tables, tests).
  void SetBands(std::vector<TBand> bands);  // sorted by BandName, then Low
  void SetModes(std::vector<TMode> modes);
  void SetReports(std::vector<TRST> reports);
  void SetCalls(std::vector<TCalls> calls);  // sorted by Call

  // [BandFormat] UseADIFFormat.
  bool UseADIFFormat() const { return useAdif_.load(); }
  void SetUseADIFFormat(bool on) { useAdif_.store(on); }
  void ReadSettings(const TTvIniFile& mainSettings);

  // --- look-ups (any thread)
  double BandNumberOfFreq(double mhz) const;
  QString BandOfFreq(double mhz) const;
  QString NearestBandOfFreq(double mhz) const;
  QString PlanModeOfFreq(double mhz) const;
  QString BandOfNumber(double number) const;
  double NumberOfBand(const QString& adifBand) const;
  TBandEdges BandEdges(const QString& adifBand) const;
  double SegmentLow(const QString& adifBand, const QString& mode) const;
  bool IsBand(const QString& text) const;
  bool IsMode(const QString& text) const;
  // The plan's own spelling of a band or mode name given in any case and with spaces
  // around it ("15m" -> "15M", " ft8" -> "FT8"); a name the plan does not know comes back
  // trimmed and in capitals, as ADIF spells its names. Every way contacts come in (the
  // imports, the WSJT-X link, typed and scripted contacts through the before-post step)
  // stores its names through these, so one band is never counted under two spellings.
  QString PlanBandName(const QString& text) const;
  QString PlanModeName(const QString& text) const;
  QString ModeClass(const QString& mode) const;
  QString ModeOfClass(const QString& modeClass) const;
  QString AdifModeOf(const QString& mode) const;
  QString DefaultReport(const QString& mode) const;
  QString StatBandKey(const QString& adifBand) const;
  QString StatBandName(const QString& key) const;
  TCallInfo LookupCall(const QString& call) const;
  // The calls of the calls cache that start with `prefix`, in order, at most `limit`.
  QStringList CallsStartingWith(const QString& prefix, int limit) const;
  // Copies for lists (band and mode choosers); each takes its lock once.
  std::vector<TBand> Bands() const;
  std::vector<TMode> Modes() const;
  // The distinct ADIF band names in plan order.
  QStringList BandNames() const;

  // User-interface thread: the IOTA table's description of a reference, empty when none.
  QString IotaDescription(const QString& reference);

  // --- the log's band rules
  // Before post: from the record's Band and Freq (MHz; 0 for an empty frequency).
  TBandFields BeforePostBandFields(const QString& band, double freq) const;
  // Applies the before-post rules to the log record being edited (fields Band, Freq,
  // BandType, and Mode as the plan spells it) and shows the warning; for the log table's
  // before-post step.
  void ApplyBeforePost(TTarnDataset& log) const;
  // Log recalculation: a zero BandType gets BandNumberOfFreq(Freq), an empty Band
  // BandOfFreq(Freq).
  void RecalcBandFields(double freq, double* bandType, QString* band) const;

 private:
  struct TFoundBand {
    bool found = false;
    double number = 0;
    QString adif;
    QString mode;
  };
  TFoundBand FindFreq(double mhz) const;
  bool OpenTable(TTarnTable& table, const QString& folder, int id, bool seed);
  void OpenClones();

  mutable std::mutex bandLock_, modeLock_, reportLock_, callsLock_;
  std::vector<TBand> bands_;
  std::vector<TMode> modes_;
  std::vector<TRST> reports_;
  std::vector<TCalls> calls_;
  std::atomic<bool> useAdif_{false};
};

// "14025.0": kHz with one decimal and "." as decimal point.
QString FreqToKhzText(double mhz);
// General format, at most 6 significant digits, "." as decimal point (band names).
QString FreqToText(double number);
// A frequency in MHz to the hertz, for files that store contacts (ADIF FREQ and FREQ_RX):
// at most six decimals, trailing zeros and a lone point dropped, "." as decimal point
// (21.04886, 10368.123456, 7). Characters in a buffer, for writers that format one per
// record. A value too large to hold its hertz in 64 bits goes out in general format.
TFloatChars FreqToHertzChars(double mhz);
