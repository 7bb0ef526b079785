#pragma once
// The hint shown over a spot (a spot line of the text views, a call in the cluster table or
// on the band map): the country, the frequency, who spotted it and when, the headings
// between the home position and the country, the LoTW mark and an IOTA reference.
#include "callsign/CountryList.h"
#include "cluster/ClusterLine.h"
#include "qso/HomePosition.h"

#include <QString>

#include <optional>

struct TSpotHintInput {
  TClusterData spot;
  TCountryData country;               // of the DX call
  std::optional<THomePosition> home;  // no headings without one
  bool lotwUser = false;
  QString text;  // the line or comment searched for an IOTA reference
};

// One item a line:
//   "JA: Japan"
//   "Freq: 14,025.0"
//   "W3LPL: 12:34"
//   "32° / 335°"
//   "LoTW user"
//   "OC-001"
// The country line is left out when the call is not resolved; the headings are from home
// towards the country, then from the country towards home, rounded to whole degrees.
QString SpotHintText(const TSpotHintInput& in);
