#pragma once
// The station's home position, from which distances and headings are measured.
//
// It is the centre of the current station profile's locator when a profile is in use,
// else the position in [MainSetup] LatitudeGr/Min/Sec and LongitudeGr/Min/Sec of the main
// settings (north and east positive; a "-" on the degrees makes the whole value negative).
#include "settings/StationProfile.h"
#include "settings/TvIniFile.h"

#include <QString>

#include <optional>

struct THomePosition {
  double latitude = 0;
  double longitude = 0;
  QString locator;  // the six-character locator of the position
};

// A position in degrees from the degree, minute and second texts (blanks around, "." or ","
// as decimal mark); nullopt when they do not form a value within +-limit (minutes and
// seconds from 0 to below 60).
std::optional<double> DegreesFromDms(const QString& degrees, const QString& minutes, const QString& seconds,
                                     double limit);

// The home position as described above; `profile` names the profile in use (empty: none).
// A profile whose locator is not a locator gives nullopt (no message). A main-settings
// position that is not valid shows "Error in home Latitude!" or "Error in home Longitude!"
// (caption "Error!") and gives nullopt.
std::optional<THomePosition> ComputeHomePosition(const TTvIniFile& mainSettings, const TTvIniFile* profiles,
                                                 const QString& profile);

// What a profile not stored yet starts from: the call of [MainSetup] Call and the locator
// of the main settings' home position (the built-in default when that position is not
// valid); the other values are the built-in defaults. Shows no message.
TStationProfile NewStationProfileDefaults(const TTvIniFile& mainSettings);
