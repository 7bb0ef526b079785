/*
 * Reads and writes station profiles, one settings section each, and computes the home position. It
 * keeps the current profile name and two locator converter functions in globals guarded by one
 * mutex. When a profile is current and a profile file is given, the home position comes from that
 * profile's locator. Otherwise it comes from the degree, minute and second fields of the MainSetup
 * section of the main settings. A locator is added whenever a position-to-locator converter is
 * set.
 */
#include "shell/StationProfile.h"

#include "common/Messages.h"
#include "common/Numbers.h"

#include <cmath>
#include <mutex>
#include <utility>

namespace {
std::mutex gProfileMutex;
QString gCurrentProfile;
TLocatorToPosition gToPosition;
TPositionToLocator gToLocator;

const QString kMainSetup = QStringLiteral("MainSetup");

// Whitespace is trimmed and a comma counts as the decimal mark, so " 12,5" gives 12.5; text that
// is not a number, and infinities or NaN, give nullopt.
std::optional<double> StrictNumber(const QString& text) {
  QString t = text.trimmed();
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  double v = 0;
  if (!TryStrToFloat(t, &v) || !std::isfinite(v)) return std::nullopt;
  return v;
}
}  // namespace

namespace {
// The text keys of a profile section and the members they hold, for reading and writing.
const std::pair<const char*, QString TStationProfile::*> kProfileTexts[] = {
    {"Call", &TStationProfile::call},     {"Name", &TStationProfile::name},   {"QTH", &TStationProfile::qth},
    {"Locator", &TStationProfile::locator}, {"State", &TStationProfile::state}, {"County", &TStationProfile::county},
    {"IOTA", &TStationProfile::iota},     {"WFF", &TStationProfile::wff},     {"Trcvr", &TStationProfile::trcvr},
    {"Antenna", &TStationProfile::antenna}, {"Power", &TStationProfile::power}};
}  // namespace

TStationProfile ReadStationProfile(const TTvIniFile& file, const QString& name) {
  TStationProfile p;
  // A missing key keeps the member's default value.
  for (const auto& [key, member] : kProfileTexts) p.*member = file.ReadString(name, QLatin1String(key), p.*member);
  p.useGps = file.ReadBool(name, QStringLiteral("UseGPS"), p.useGps);
  return p;
}

void WriteStationProfile(TTvIniFile& file, const QString& name, const TStationProfile& p) {
  for (const auto& [key, member] : kProfileTexts) file.WriteString(name, QLatin1String(key), p.*member);
  file.WriteBool(name, QStringLiteral("UseGPS"), p.useGps);
}

// Every section of the file counts as a profile name.
QStringList StationProfileNames(const TTvIniFile& file) { return file.Sections(); }

QString CurrentStationProfile() {
  std::lock_guard<std::mutex> lock(gProfileMutex);
  return gCurrentProfile;
}

void SetCurrentStationProfile(const QString& name) {
  std::lock_guard<std::mutex> lock(gProfileMutex);
  gCurrentProfile = name;
}

// The name becomes current even when it is empty. Empty means no profile, so nothing is written
// and the result is true; otherwise the result is that of Flush.
bool ConfirmStationProfile(TTvIniFile& file, const QString& name, const TStationProfile& profile) {
  SetCurrentStationProfile(name);
  if (name.isEmpty()) return true;
  WriteStationProfile(file, name, profile);
  return file.Flush();
}

void SetLocatorConverters(TLocatorToPosition toPosition, TPositionToLocator toLocator) {
  std::lock_guard<std::mutex> lock(gProfileMutex);
  gToPosition = std::move(toPosition);
  gToLocator = std::move(toLocator);
}

// The sign is taken from the degrees text so that "-0" keeps it: ("-0","30","0") gives -0.5 and
// ("-12","30","36") gives -(12+0.5+0.01) = -12.51. Minutes and seconds must be in [0, 60), and the
// limit itself is allowed.
std::optional<double> DegreesFromDms(const QString& degrees, const QString& minutes, const QString& seconds,
                                     double limit) {
  const auto d = StrictNumber(degrees);
  const auto m = StrictNumber(minutes);
  const auto s = StrictNumber(seconds);
  if (!d || !m || !s) return std::nullopt;
  if (*m < 0 || *m >= 60 || *s < 0 || *s >= 60) return std::nullopt;
  const bool negative = degrees.trimmed().startsWith(QLatin1Char('-'));
  const double value = std::fabs(*d) + *m / 60.0 + *s / 3600.0;
  if (value > limit) return std::nullopt;
  return negative ? -value : value;
}

std::optional<THomePosition> ComputeHomePosition(const TTvIniFile& mainSettings, const TTvIniFile* profiles) {
  TLocatorToPosition toPosition;
  TPositionToLocator toLocator;
  {
    std::lock_guard<std::mutex> lock(gProfileMutex);
    toPosition = gToPosition;
    toLocator = gToLocator;
  }
  THomePosition home;
  const QString profile = CurrentStationProfile();
  if (!profile.isEmpty() && profiles) {
    // A missing converter fails without a message, unlike the coordinate path.
    if (!toPosition) return std::nullopt;
    // A profile without a Locator key falls back to a fixed default locator.
    const QString locator = profiles->ReadString(profile, QStringLiteral("Locator"), QStringLiteral("JJ00AA"));
    if (!toPosition(locator, &home.latitude, &home.longitude)) return std::nullopt;
  } else {
    // Missing keys read as "0", so unset coordinates give 0, 0.
    const auto read = [&](const char* key) {
      return mainSettings.ReadString(kMainSetup, QLatin1String(key), QStringLiteral("0"));
    };
    const auto lat = DegreesFromDms(read("LatitudeGr"), read("LatitudeMin"), read("LatitudeSec"), 90);
    if (!lat) {
      ShowMessage(QStringLiteral("Error in home Latitude!"), QStringLiteral("Error!"));
      return std::nullopt;
    }
    const auto lon = DegreesFromDms(read("LongitudeGr"), read("LongitudeMin"), read("LongitudeSec"), 180);
    if (!lon) {
      ShowMessage(QStringLiteral("Error in home Longitude!"), QStringLiteral("Error!"));
      return std::nullopt;
    }
    home.latitude = *lat;
    home.longitude = *lon;
  }
  // Without a converter the locator keeps its THomePosition default.
  if (toLocator) home.locator = toLocator(home.latitude, home.longitude);
  return home;
}
