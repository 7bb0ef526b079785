/*
 * Hands the station-profile code two conversions, locator to latitude and longitude and back, each
 * forwarding to the call-sign library.
 */
#include "qso/HomeLocator.h"

#include "callsign/Locator.h"
#include "shell/StationProfile.h"

void InstallLocatorConverters() {
  SetLocatorConverters(
      [](const QString& locator, double* latitude, double* longitude) {
        return LocatorToPosition(locator, latitude, longitude);
      },
      [](double latitude, double longitude) { return PositionToLocator(latitude, longitude); });
}
