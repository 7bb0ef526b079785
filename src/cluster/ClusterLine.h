#pragma once
// One line of cluster text: what kind it is and, for spot and WWV lines, the values in it.
//
// Two spot layouts reach the logger. Nodes send "DX de" lines in fixed columns:
//   DX de W3LPL:     14025.0  JA1ABC       CQ up 2                        1234Z
// (spotter from column 7 up to the colon, frequency before column 25, DX call in
// columns 27-39, comment in 40-69, hours and minutes in 71-74). Answers to the listing
// commands ("SH/DX/50") put the frequency first and the spotter in angle brackets last:
//   14025.0  JA1ABC      13-Dec-2026 1234Z  CQ up 2                <W3LPL>
// Every test is case-sensitive and reads only within the line.
#include "common/DateTime.h"

#include <QString>
#include <QStringView>
#include <QMetaType>

// The result of parsing one spot line.
struct TClusterData {
  QString dxCall;
  QString spotter;
  QString info;
  QString hour;    // two characters, as sent
  QString minute;  // two characters, as sent
  double freq = 0;  // kHz, as sent
};

enum class TClusterLineKind { NodeSpot, ListingSpot, Announce, Wwv, Talk, Other };

// The first matching class: node spot, listing spot, announcement ("To ALL"), WWV, talk
// ("* DE *:*" and not WWV), anything else.
TClusterLineKind ClassifyClusterLine(QStringView line);

// The grammars; false when the line does not hold a spot (too short, no time of day).
bool ParseNodeSpot(QStringView line, TClusterData* out);
bool ParseListingSpot(QStringView line, TClusterData* out);

// A spot line of the text views: a "DX de" line longer than 69 characters by the node
// grammar, a line that starts with a blank or a digit and ends with ">" by the listing
// grammar; false for anything else.
bool ParseSpotLine(QStringView line, TClusterData* out);

// True when `line` matches the talk mask "* DE *:*".
bool MatchesTalkMask(QStringView line);

// The spot's date and time from its hours and minutes: today, unless the time of day lies
// more than 0.042 day (60.48 minutes) ahead of now's, then yesterday. False when the hours
// or minutes are not a time of day.
bool SpotDateTime(const QString& hour, const QString& minute, TDateTime now, TDateTime* out);

// Solar numbers of a WWV line: the three characters after "SFI=", the two after "A=" and
// after "K=", digits only; -1 where there is no number. When any is -1, all are.
struct TSolarNumbers {
  int sfi = -1, a = -1, k = -1;
  bool Valid() const { return sfi >= 0 && a >= 0 && k >= 0; }
};
TSolarNumbers ParseWwv(QStringView line);

// A line classified and, for spot and WWV lines, parsed. A spot line whose grammar fails
// keeps its kind with `parsed` false.
struct TClusterLine {
  TClusterLineKind kind = TClusterLineKind::Other;
  bool parsed = false;
  TClusterData spot;
  TSolarNumbers wwv;
};
TClusterLine ReadClusterLine(QStringView line);
Q_DECLARE_METATYPE(TClusterData)
