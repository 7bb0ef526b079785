#pragma once
// The derived fields of the log's records: the call-change handler, the distance stored at
// each post, and the commands that rework many records at once (country, prefix and band
// recalculation, the non-standard call rules, times cut to seconds, a manual country).
//
// The many-record commands suspend the log for their walk (no save, no statistics update
// per record), resume it with one statistics rebuild where country data changed, save the
// log once and return to the record that was current.
#include "callsign/CountryFields.h"
#include "qso/HomePosition.h"

#include <functional>
#include <optional>
#include <vector>

class TBandModeDataModule;
class TDataMod;
class TTarnDataset;
class TTarnTable;

// The country fields of the log's current record, and writing them back (only the fields
// whose value differs are set). The record must be in edit or insert state for the write.
TContactCountry ReadContactCountry(TTarnDataset& log);
void WriteContactCountry(TTarnDataset& log, const TContactCountry& c);

// The call-change handler: fills Country, WAZ, ITU, FlagNumer, Prefix (and an empty State)
// of the record being edited from its call, keeping a manual choice (Spec).
void FillLogRecordFromCall(TTarnDataset& log, const TCountryList& list);

// The distance in km from home to the record's station: the centre of LOC when it is a
// locator, else the position of its country (the one chosen by hand, or the one its call
// resolves to). nullopt without a home position, or when neither is known.
std::optional<double> LogRecordDistance(TTarnDataset& log, const TCountryList& list,
                                        const std::optional<THomePosition>& home);

// Progress of a walk: the 1-based position of the record being worked on and the number
// of records walked.
using TLogWalkProgress = std::function<void(int recNo, int count)>;

// Ctrl+Q: every record of the log's view (with onlySelected, those whose SelectField is
// set) gets its country fields recalculated from its call (a manual country stays while the
// list still knows it), an empty Band and a zero BandType from Freq, Prefix from the call,
// and its distance; then the statistics are rebuilt. Returns the number of records walked.
int RecalcLogCountries(TDataMod& dm, const TCountryList& list, const TBandModeDataModule* bands,
                       const std::optional<THomePosition>& home, bool onlySelected,
                       const TLogWalkProgress& progress = {});

// Ctrl+P: every record's Prefix from its call; only records whose prefix changes are
// written. Returns the number of records changed.
int RecalcLogPrefixes(TDataMod& dm, const TCountryList& list, const TLogWalkProgress& progress = {});

// "Go" of the non-standard call rules: the first rule that fits a record sets its country
// (Spec) from the rewritten call. Returns the number of records changed.
int ApplyNotStandardRulesToLog(TDataMod& dm, const TCountryList& list, const std::vector<TNotStandardRule>& rules,
                               const TLogWalkProgress& progress = {});

// Ctrl+N: every record's Band from its frequency by the band plan; the statistics are
// rebuilt when a band changed. Returns the number of records changed.
int RecalcLogBands(TDataMod& dm, const TBandModeDataModule& bands, const TLogWalkProgress& progress = {});

// Alt+T: every record's TimeQSO cut to whole seconds. Returns the number of records changed.
int CutLogTimesToSeconds(TDataMod& dm, const TLogWalkProgress& progress = {});

// A manual country choice for the log's current record, posted through the log's
// handlers (statistics and save follow as for any edit). False when the log is empty.
bool ApplyManualCountryToCurrent(TDataMod& dm, const TCountryList& list, const TManualCountry& choice);

// The non-standard call rules table: opened from `path` (created empty when missing) with
// its records ordered by OldPrefix. False with *error when it cannot be opened.
bool OpenNotStandardTable(TTarnTable& table, const QString& path, QString* error);
// The rules of an open table, in table order.
std::vector<TNotStandardRule> ReadNotStandardRules(TTarnTable& table);
// The table's file in the data folder.
QString NotStandardTablePath();
