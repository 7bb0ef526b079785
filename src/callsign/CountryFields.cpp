/*
 * Sets the country fields of one contact from a TCountryList. TakeResolution copies a look-up
 * result's main prefix, zones and flag into the contact. The public functions choose when that
 * result comes from the call, from a rewritten call or from the list entry of a hand-set country.
 * FillState only ever fills a State that is still empty.
 */
#include "callsign/CountryFields.h"

#include <cmath>

namespace {

void TakeResolution(const TCountryData& d, TContactCountry* c) {
  c->Country = d.MainPrefix;
  c->WAZ = d.WAZ;
  c->ITU = d.ITU;
  c->FlagNumer = d.Flag;
}

void FillState(const TCountryList& list, TContactCountry* c) {
  // The default state is taken from the list's entry for the contact's main prefix, not from the
  // look-up result itself.
  if (c->State.isEmpty()) c->State = StateFromCountry(list.CountryByPrefix(c->Country));
}

}  // namespace

void FillCountryFromCall(const TCountryList& list, TContactCountry* c) {
  if (c->Spec) {
    c->FlagNumer = list.CountryByPrefix(c->Country).Flag;
  } else {
    TakeResolution(list.FindCountry(c->Call), c);
    c->Prefix = list.CallPrefix(c->Call);
  }
  FillState(list, c);
}

void RecalcCountry(const TCountryList& list, TContactCountry* c) {
  // The comparison uses the upper-cased Country, and the stored value is normalised only when the
  // list knows it.
  if (c->Spec && list.CountryExists(c->Country.toUpper())) {
    c->Country = c->Country.toUpper();
  } else {
    c->Spec = false;
    TakeResolution(list.FindCountry(c->Call), c);
  }
  // Prefix is set after both branches because TakeResolution never touches it.
  c->Prefix = list.CallPrefix(c->Call);
}

void ApplyManualCountry(const TCountryList& list, const TManualCountry& choice, TContactCountry* c) {
  if (!choice.changeCallData) {
    c->Spec = false;
    FillCountryFromCall(list, c);
    return;
  }
  c->Spec = true;
  c->Country = choice.Country;
  c->WAZ = choice.WAZ;
  c->ITU = choice.ITU;
  c->Prefix = choice.Prefix;
  c->FlagNumer = list.CountryByPrefix(choice.Country).Flag;
}

bool ApplyNotStandardRules(const TCountryList& list, const std::vector<TNotStandardRule>& rules,
                           TContactCountry* c) {
  // The periods name whole days: a contact at any time of its last day is inside.
  const double day = std::floor(c->DateQSO);
  for (const TNotStandardRule& r : rules) {
    if (r.OldPrefix.isEmpty() || day < r.FromPeriod || day > r.ToPeriod || !c->Call.startsWith(r.OldPrefix))
      continue;
    // For example, OldPrefix "AB" with NewPrefix "XY" resolves the call "AB1CD" as "XY1CD". Prefix
    // and Call are left as they were.
    const QString rewritten = r.NewPrefix + c->Call.mid(r.OldPrefix.size());
    c->Spec = true;
    TakeResolution(list.FindCountry(rewritten), c);
    return true;
  }
  return false;
}
