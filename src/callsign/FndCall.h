#pragma once
// The process-wide country list and the look-ups every part of the program calls.
//
// The current list is an immutable TCountryList held by a shared pointer. Loading builds a
// complete new list first and then swaps the pointer under a short lock, so a look-up on
// any thread sees either the old list or the new one, never a half-built one; each call
// below takes its own snapshot. Code that resolves many calls in a row can take one
// snapshot with CurrentCountryList() and call the list directly.
#include "callsign/CountryList.h"

#include <QString>
#include <QStringList>

#include <memory>

// Loads `path` and makes it the current list. False, leaving the current list as it was,
// when the file cannot be opened.
bool LoadCountryList(const QString& path, QStringList* warnings = nullptr);
// Makes `list` (never null) the current list.
void SetCurrentCountryList(std::shared_ptr<const TCountryList> list);
// Replaces the current list with an empty one.
void FreeCountryList();
// A snapshot of the current list (never null).
std::shared_ptr<const TCountryList> CurrentCountryList();

// The program folder's country list: a copy the user edited in the data folder wins.
QString CountryListPath();
// Loads CountryListPath() at start-up or on a reload request. On failure shows "Can not
// find country.dat!" (caption "Error") and returns false; the caller then ends the program.
bool LoadProgramCountryList();
// The same for a list read elsewhere (null when it could not be read), e.g. on a worker
// thread while the program starts.
bool SetProgramCountryList(std::shared_ptr<const TCountryList> list);

TCountryData FindCountry(QStringView call);
TCountryData MatchCountry(QStringView text, int* matchLength = nullptr);
QString CallPrefix(QStringView call);
TCountryData CountryByPrefix(QStringView mainPrefix);
bool CountryExists(QStringView mainPrefix);
TCountryData CountryByName(QStringView name);
TCountryData CountryByAdif(int adif);
int CountryCount();
TCountryData CountryAt(int index);
QStringList PrimaryPrefixes();
