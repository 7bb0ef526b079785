#pragma once
// The country fields of one logged contact and the rules that set them: from the call
// sign, from a manual choice (field Spec set), by the log recalculation and by the
// period-bound rules for non-standard call signs. The log store maps its record fields to
// TContactCountry and back; these functions hold the rules themselves.
#include "callsign/CountryList.h"

#include <QString>

#include <vector>

struct TContactCountry {
  QString Call;
  double DateQSO = 0;  // day count (common/DateTime.h)
  bool Spec = false;   // country data set by hand or by a rule: not recomputed from the call
  QString Country;     // main prefix; empty when the call does not resolve
  quint16 WAZ = 0;
  quint16 ITU = 0;
  quint16 FlagNumer = 0;
  QString Prefix;
  QString State;
};

// The call-change rule: with Spec set, Country, WAZ, ITU and Prefix stay and only FlagNumer
// follows Country; otherwise everything comes from the call. An empty State gets the
// country's default.
void FillCountryFromCall(const TCountryList& list, TContactCountry* c);

// The recalculation rule for one record: a Spec record keeps its (upper-cased) Country
// while the list knows that main prefix, else it loses Spec and is filled from its call;
// Prefix always follows the call.
void RecalcCountry(const TCountryList& list, TContactCountry* c);

// A manual country choice. With changeCallData the record gets Spec and the edited values
// (FlagNumer from the edited country); without it Spec is cleared and the record is filled
// from its call.
struct TManualCountry {
  bool changeCallData = false;
  QString Country;
  quint16 WAZ = 0;
  quint16 ITU = 0;
  QString Prefix;
};
void ApplyManualCountry(const TCountryList& list, const TManualCountry& choice, TContactCountry* c);

// A period-bound rewrite of a call sign's start for the country look-up.
struct TNotStandardRule {
  QString OldPrefix;
  QString NewPrefix;
  double FromPeriod = 0;  // first day (day count)
  double ToPeriod = 0;    // last day (day count), inclusive
};
// Applies the first rule (in table order) whose period holds the contact's day and whose
// OldPrefix starts the call: the rewritten call is resolved and the record gets Spec,
// Country, WAZ, ITU and FlagNumer from it. The call itself is not changed. True when a rule
// applied.
bool ApplyNotStandardRules(const TCountryList& list, const std::vector<TNotStandardRule>& rules,
                           TContactCountry* c);
