#pragma once
// Station profiles.
//
// The profile file ("profile.ini") holds one section per profile, named by the profile,
// with the keys Call, Name, QTH, Locator, State, County, IOTA, WFF, Trcvr, Antenna, Power
// and UseGPS. The current profile is held in memory only; at start none is current.
#include "settings/TvIniFile.h"

#include <QString>
#include <QStringList>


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

// The profile's values; a missing profile or key gives the value of `defaults` (the
// defaults above unless the caller gives others).
TStationProfile ReadStationProfile(const TTvIniFile& file, const QString& name,
                                   const TStationProfile& defaults = TStationProfile());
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
