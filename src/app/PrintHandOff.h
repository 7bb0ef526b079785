#pragma once
// The print commands' hand-off: the chosen contacts go to an ADIF file and the designer
// program prints them with a design ("Log" pages or "QSL" labels).
#include "exchange/AdifSettings.h"

#include <QString>
#include <QStringList>

class TTvIniFile;

enum class TPrintKind { Log, Qsl };

// [LabelSetup] LogForm or QSLForm, with the setup's default under the data folder.
QString PrintDesignPath(TTvIniFile& main, TPrintKind kind);
// The message when that design does not exist (caption "Error!").
QString PrintDesignMissingText(const QString& design);

// The calls a printed contact carries when its log row has none: the station's call (the
// station profile's Call, else the setup's own call [MainSetup] Operator) and the
// operator (the setup's own call).
struct TPrintStation {
  QString stationCall;
  QString operatorCall;
};
// `profiles` and `profile` name the current station profile (none: empty).
TPrintStation PrintStationOf(const TTvIniFile& main, const TTvIniFile* profiles, const QString& profile);

// Gives every record of the hand-off file at `path` an OPERATOR and a STATION_CALLSIGN
// where it has none, so that a design's "[OPERATOR]" and "[STATION_CALLSIGN]" print; the
// other fields are written back as they were read (with `settings`, as the export wrote
// them). The file is replaced only once it is completely written. False with *error when
// it cannot be read or written.
bool CompletePrintHandOff(const QString& path, const TPrintStation& station, const TAdifSettings& settings,
                          QString* error = nullptr);

// How the designer program is started: the program beside this one, with the design and
// the hand-off file as two arguments (no shell, so no path needs quoting).
struct TProgramCall {
  QString program;
  QStringList arguments;
};
TProgramCall DesignerCall(const QString& design, const QString& handOff);
// The designer on its own, to design ("Show QSL and log design").
TProgramCall DesignerCall();
