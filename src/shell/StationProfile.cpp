#include "shell/StationProfile.h"

#include "common/Messages.h"
#include "common/Numbers.h"

#include <cmath>
#include <mutex>

namespace {
std::mutex gProfileMutex;
QString gCurrentProfile;
TLocatorToPosition gToPosition;
TPositionToLocator gToLocator;

const QString kMainSetup = QStringLiteral("MainSetup");

std::optional<double> StrictNumber(const QString& text) {
  QString t = text.trimmed();
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  double v = 0;
  if (!TryStrToFloat(t, &v) || !std::isfinite(v)) return std::nullopt;
  return v;
}
}  // namespace

TStationProfile ReadStationProfile(const TTvIniFile& file, const QString& name) {
  TStationProfile p;
  p.call = file.ReadString(name, QStringLiteral("Call"), p.call);
  p.name = file.ReadString(name, QStringLiteral("Name"), p.name);
  p.qth = file.ReadString(name, QStringLiteral("QTH"), p.qth);
  p.locator = file.ReadString(name, QStringLiteral("Locator"), p.locator);
  p.state = file.ReadString(name, QStringLiteral("State"), p.state);
  p.county = file.ReadString(name, QStringLiteral("County"), p.county);
  p.iota = file.ReadString(name, QStringLiteral("IOTA"), p.iota);
  p.wff = file.ReadString(name, QStringLiteral("WFF"), p.wff);
  p.trcvr = file.ReadString(name, QStringLiteral("Trcvr"), p.trcvr);
  p.antenna = file.ReadString(name, QStringLiteral("Antenna"), p.antenna);
  p.power = file.ReadString(name, QStringLiteral("Power"), p.power);
  p.useGps = file.ReadBool(name, QStringLiteral("UseGPS"), p.useGps);
  return p;
}

void WriteStationProfile(TTvIniFile& file, const QString& name, const TStationProfile& p) {
  file.WriteString(name, QStringLiteral("Call"), p.call);
  file.WriteString(name, QStringLiteral("Name"), p.name);
  file.WriteString(name, QStringLiteral("QTH"), p.qth);
  file.WriteString(name, QStringLiteral("Locator"), p.locator);
  file.WriteString(name, QStringLiteral("State"), p.state);
  file.WriteString(name, QStringLiteral("County"), p.county);
  file.WriteString(name, QStringLiteral("IOTA"), p.iota);
  file.WriteString(name, QStringLiteral("WFF"), p.wff);
  file.WriteString(name, QStringLiteral("Trcvr"), p.trcvr);
  file.WriteString(name, QStringLiteral("Antenna"), p.antenna);
  file.WriteString(name, QStringLiteral("Power"), p.power);
  file.WriteBool(name, QStringLiteral("UseGPS"), p.useGps);
}

QStringList StationProfileNames(const TTvIniFile& file) { return file.Sections(); }

QString CurrentStationProfile() {
  std::lock_guard<std::mutex> lock(gProfileMutex);
  return gCurrentProfile;
}

void SetCurrentStationProfile(const QString& name) {
  std::lock_guard<std::mutex> lock(gProfileMutex);
  gCurrentProfile = name;
}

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
    if (!toPosition) return std::nullopt;
    const QString locator = profiles->ReadString(profile, QStringLiteral("Locator"), QStringLiteral("JJ00AA"));
    if (!toPosition(locator, &home.latitude, &home.longitude)) return std::nullopt;
  } else {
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
  if (toLocator) home.locator = toLocator(home.latitude, home.longitude);
  return home;
}
