#pragma once
// What the GPS receiver last told: the state that the NMEA sentences (or gpsd's reports)
// fill in, and the texts shown for its codes.
#include <QDateTime>
#include <QString>

#include <set>

struct TGpsData {
  bool fixValid = false;
  QDateTime utc;  // time of the last valid RMC fix (UTC); invalid until one came
  bool havePosition = false;
  double latitude = 0;   // degrees, south negative
  double longitude = 0;  // degrees, west negative
  double speed = 0;      // over ground, knots as sent
  double track = 0;      // course over ground, degrees true
  bool variationSent = false;
  double variation = 0;  // magnetic variation, degrees, west negative
  int quality = 0;       // GGA fix quality, 0 none ... 8 simulation
  int satellitesInUse = 0;
  double altitude = 0;
  QChar altitudeUnit;
  bool geoidSent = false;
  double geoidSeparation = 0;
  QChar geoidUnit;
  bool dgpsSent = false;
  double dgpsAge = 0;
  QString dgpsStation;
  QString fixMode;  // "Automatic", "Manual" or "Not defined"
  int fixType = 0;  // GSA: 1 none, 2 2D, 3 3D
  std::set<int> satellitesUsed;
  double pdop = 99.0, hdop = 99.0, vdop = 99.0;
  QString lastError;
};

// "Fix Not Valid", "GPS Fix (SPS)", "DGPS", "PPS Fix", "Estimated", "Manual Input",
// "Simulation Mode", else "--".
QString FixQualityText(int quality);
// "Fix not available", "2D Fix", "3D Fix", else "--".
QString FixTypeText(int fixType);

// What processing one sentence or report did.
struct TGpsEvent {
  bool processed = false;  // a sentence was handled (it restarts the watchdog)
  bool error = false;      // lastError holds the text
  bool validFix = false;   // a valid RMC fix (or gpsd position) arrived
  bool fixLost = false;    // the fix was valid before and is not now
};
