#pragma once
// Station profiles and the home position.
//
// The profile file ("profile.ini") holds one section per profile, named by the profile,
// with the keys Call, Name, QTH, Locator, State, County, IOTA, WFF, Trcvr, Antenna, Power
// and UseGPS. The current profile is held in memory only; at start none is current.
//
// The home position is the centre of the current profile's locator when a profile is in
// use, else the position in [MainSetup] LatitudeGr/Min/Sec and LongitudeGr/Min/Sec of the
// main settings (north and east positive; a "-" on the degrees makes the whole value
// negative). Locators are converted by the call-sign library, which installs the two
// converters below; until it does, a profile's home position is unavailable and the home
// locator is left empty.
#include "shell/TvIniFile.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct TStationProfile {
  QString call;
  QString name;
  QString qth;
  QString locator = QStringLiteral("JJ00AA");
  QString state;
  QString county;
  QString iota;
  QString wff;
  QString trcvr;
  QString antenna;
  QString power;
  bool useGps = false;

  bool operator==(const TStationProfile&) const = default;
};

// The profile's values; a missing profile or key gives the defaults above.
TStationProfile ReadStationProfile(const TTvIniFile& file, const QString& name);
// Writes all twelve keys of the profile.
void WriteStationProfile(TTvIniFile& file, const QString& name, const TStationProfile& profile);
// The names of the stored profiles, in file order.
QStringList StationProfileNames(const TTvIniFile& file);

QString CurrentStationProfile();
void SetCurrentStationProfile(const QString& name);

// What confirming the profile choice does: the name becomes the current profile and, when
// it is not empty, the profile is written and the file flushed. Returns false when the
// flush failed (it has shown its message).
bool ConfirmStationProfile(TTvIniFile& file, const QString& name, const TStationProfile& profile);

// Locator conversions, installed by the call-sign library.
// Centre of a locator: false when the text is not a locator.
using TLocatorToPosition = std::function<bool(const QString& locator, double* latitude, double* longitude)>;
// The six-character locator of a position.
using TPositionToLocator = std::function<QString(double latitude, double longitude)>;
void SetLocatorConverters(TLocatorToPosition toPosition, TPositionToLocator toLocator);

struct THomePosition {
  double latitude = 0;
  double longitude = 0;
  QString locator;  // empty while no locator converter is installed
};

// A position in degrees from the degree, minute and second texts (blanks around, "." or ","
// as decimal mark); nullopt when they do not form a value within +-limit (minutes and
// seconds from 0 to below 60).
std::optional<double> DegreesFromDms(const QString& degrees, const QString& minutes, const QString& seconds,
                                     double limit);

// The home position as described above. A profile in use without a locator converter
// gives nullopt (no message). A main-settings position that is not valid shows
// "Error in home Latitude!" or "Error in home Longitude!" (caption "Error!") and gives nullopt.
std::optional<THomePosition> ComputeHomePosition(const TTvIniFile& mainSettings, const TTvIniFile* profiles);
