#pragma once
// What the QSO entry shows about the station in the call field: the texts of the
// information panel and of the status bar's four panels, and the headings kept for the
// rotor.
#include "callsign/CountryList.h"
#include "callsign/Locator.h"
#include "qso/HomePosition.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>

struct TStationTexts {
  QString country;  // "UA: European Russia"
  QString azDist;   // "45°, 1784 km."
  QString latLon;   // "55.8° N  37.6° E"
  QString zones;    // "WAZ:16/ITU:29/UTC+3"
  QString sun;      // "S.r.:03:12/S.s.:18:40", "Sun up all day", "Sun down all day"
  // Status bar: main prefix, heading and distance, position, "03:12-18:40 UTC".
  std::array<QString, 4> panels;
  bool hasHeading = false;
  double shortPath = 0;
  double longPath = 0;
};

// The texts for a station of `country`, at `position` (the locator's when one is known, else
// the country's); the heading and distance from `home` (none: no heading). Sun times are
// those of `utcDate` on the UTC clock, which is what the status bar names. An unknown country
// without a locator gives the country text only.
TStationTexts StationTexts(const TCountryData& country, const std::optional<TGeoPosition>& locatorPosition,
                           const std::optional<THomePosition>& home, const QDate& utcDate);
