/*
 * Keeps the program-wide country list as a shared pointer in a function-local slot guarded by a
 * mutex, and forwards every look-up to a snapshot of it. Readers copy the pointer under the lock
 * and then work without it. Writers swap in a complete new list, so the lock is held only for a
 * pointer copy or exchange. The slot starts as an empty list, so CurrentCountryList never returns
 * null.
 */
#include "callsign/FndCall.h"

#include "common/DataFolder.h"
#include "common/Messages.h"

#include <mutex>

namespace {

std::mutex& ListMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<const TCountryList>& ListSlot() {
  static std::shared_ptr<const TCountryList> list = TCountryList::Empty();
  return list;
}

}  // namespace

std::shared_ptr<const TCountryList> CurrentCountryList() {
  std::lock_guard<std::mutex> lock(ListMutex());
  return ListSlot();
}

void SetCurrentCountryList(std::shared_ptr<const TCountryList> list) {
  // A null list becomes an empty one, which keeps CurrentCountryList from ever returning null.
  if (!list) list = TCountryList::Empty();
  std::shared_ptr<const TCountryList> old;
  {
    std::lock_guard<std::mutex> lock(ListMutex());
    old = std::exchange(ListSlot(), std::move(list));
  }
  // `old` is released here, outside the lock; readers still holding it keep it alive.
}

bool LoadCountryList(const QString& path, QStringList* warnings) {
  std::shared_ptr<const TCountryList> list = TCountryList::FromFile(path, warnings);
  // FromFile returns null when the file cannot be opened or is too large; the current list then
  // stays in place.
  if (!list) return false;
  SetCurrentCountryList(std::move(list));
  return true;
}

void FreeCountryList() { SetCurrentCountryList(TCountryList::Empty()); }

QString CountryListPath() { return ReadableDataFile(QStringLiteral("country.dat")); }

// Reads without collecting warnings; a null result reaches SetProgramCountryList, which shows the
// message.
bool LoadProgramCountryList() { return SetProgramCountryList(TCountryList::FromFile(CountryListPath())); }

bool SetProgramCountryList(std::shared_ptr<const TCountryList> list) {
  if (list) {
    SetCurrentCountryList(std::move(list));
    return true;
  }
  ShowMessage(QStringLiteral("Can not find country.dat!"), QStringLiteral("Error"));
  return false;
}

// Each wrapper takes its own snapshot, so two wrappers called in a row during a reload may answer
// from different lists.
TCountryData FindCountry(QStringView call) { return CurrentCountryList()->FindCountry(call); }
TCountryData MatchCountry(QStringView text, int* matchLength) {
  return CurrentCountryList()->MatchCountry(text, matchLength);
}
QString CallPrefix(QStringView call) { return CurrentCountryList()->CallPrefix(call); }
TCountryData CountryByPrefix(QStringView mainPrefix) { return CurrentCountryList()->CountryByPrefix(mainPrefix); }
bool CountryExists(QStringView mainPrefix) { return CurrentCountryList()->CountryExists(mainPrefix); }
TCountryData CountryByName(QStringView name) { return CurrentCountryList()->CountryByName(name); }
TCountryData CountryByAdif(int adif) { return CurrentCountryList()->CountryByAdif(adif); }
int CountryCount() { return CurrentCountryList()->CountryCount(); }
TCountryData CountryAt(int index) { return CurrentCountryList()->CountryAt(index); }
QStringList PrimaryPrefixes() { return CurrentCountryList()->PrimaryPrefixes(); }
