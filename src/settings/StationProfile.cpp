/*
 * Reads and writes station profiles as sections of a settings file. One table of key names and
 * member pointers drives both directions, so reads and writes cover the same text keys. The
 * current profile name is held in a global guarded by a mutex.
 */
#include "settings/StationProfile.h"

#include <mutex>
#include <utility>

namespace {
std::mutex gProfileMutex;
QString gCurrentProfile;
// The text keys of a profile section and the members they hold, for reading and writing.
const std::pair<const char*, QString TStationProfile::*> kProfileTexts[] = {
    {"Call", &TStationProfile::call},     {"Name", &TStationProfile::name},   {"QTH", &TStationProfile::qth},
    {"Locator", &TStationProfile::locator}, {"State", &TStationProfile::state}, {"County", &TStationProfile::county},
    {"IOTA", &TStationProfile::iota},     {"WFF", &TStationProfile::wff},     {"Trcvr", &TStationProfile::trcvr},
    {"Antenna", &TStationProfile::antenna}, {"Power", &TStationProfile::power}};
}  // namespace

TStationProfile ReadStationProfile(const TTvIniFile& file, const QString& name, const TStationProfile& defaults) {
  TStationProfile p = defaults;
  // Each key falls back to that member's value in defaults, so a partly written profile keeps the
  // defaults for its missing keys.
  for (const auto& [key, member] : kProfileTexts) p.*member = file.ReadString(name, QLatin1String(key), p.*member);
  p.useGps = file.ReadBool(name, QStringLiteral("UseGPS"), p.useGps);
  return p;
}

void WriteStationProfile(TTvIniFile& file, const QString& name, const TStationProfile& p) {
  for (const auto& [key, member] : kProfileTexts) file.WriteString(name, QLatin1String(key), p.*member);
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
  // The name becomes current before the write, so it stays current even when the flush fails. An
  // empty name only clears the choice and writes nothing.
  SetCurrentStationProfile(name);
  if (name.isEmpty()) return true;
  WriteStationProfile(file, name, profile);
  return file.Flush();
}
