#pragma once
// Find RDA: fills State and County of Russian contacts from the RDA list.
#include "table/TarnDataset.h"

#include <QString>

#include <functional>

class TBandModeDataModule;

enum class TRdaScope { AllStations, SelectedStations };

// What the walk needs from the log store and the main window. Every member may be empty.
struct TFindRdaHooks {
  std::function<void()> suspendLog;            // before the walk (no saves, no statistics)
  std::function<void()> resumeLog;             // after it: one save and one statistics rebuild
  std::function<QString()> caption;            // the main window's caption
  std::function<void(const QString&)> setCaption;
};

// The RDA look-up of the log's current record: only when County is empty; the RDA row whose
// Call equals the record's Call ignoring case; a value of five characters with "-" third
// sets State to its first two and County to its last two characters and posts (a post that
// fails is cancelled). True when the record was changed.
bool FindRdaForRecord(TTarnDataset& log, TTarnTable& rdaCursor);

// Walks the whole log from the first record and runs the look-up on every record whose
// Country is UA, UA2, UA9, R1FJ or R1MV (and, for SelectedStations, whose SelectField is
// true), showing "Convert record № <n>" as the caption; then resumes the log and returns to
// the record and caption it started with. When the RDA table's second cursor cannot be
// opened: "No RDA base found!" (caption "RDA database error!") and nothing else. Returns the
// number of records changed, or -1 when the RDA list was missing.
int FindRda(TBandModeDataModule& data, TTarnDataset& log, TRdaScope scope, const TFindRdaHooks& hooks);
