#include "qso/StatusLooks.h"

#include "qso/WkdStat.h"
#include "settings/TvIniFile.h"

namespace {
const char* const kNames[kStatusKinds] = {"Error",       "NotNeed",        "NewCountry", "NewBandMode", "NewBand",
                                          "NewMode",     "NotCfmBandMode", "NotCfmBand", "NotCfmMode"};
const std::uint32_t kDefaultColors[kStatusKinds] = {12632256, 0xFFFFFF, 255,     32768, 16711680,
                                                    32896,    16711935, 12639424, 8388736};
const QString kSection = QStringLiteral("ColorOfCountryStatus");
}  // namespace

TStatusLooks::TStatusLooks() {
  for (int i = 0; i < kStatusKinds; ++i) looks[static_cast<size_t>(i)].color = TTvColor(kDefaultColors[i]);
}

const char* TStatusLooks::KeyName(TStatusKind k) { return kNames[static_cast<int>(k)]; }

void TStatusLooks::Read(const TTvIniFile& ini, const TTvFont& baseFont) {
  for (int i = 0; i < kStatusKinds; ++i) {
    TStatusLook& l = looks[static_cast<size_t>(i)];
    const QString name = QLatin1String(kNames[i]);
    l.use = ini.ReadBool(kSection, QStringLiteral("Use%1Status").arg(name), true);
    l.font = baseFont;
    ini.ReadFont(kSection, QStringLiteral("%1StatusFont").arg(name), l.font);
    l.color = ini.ReadColor(kSection, QStringLiteral("%1StatusColor").arg(name), TTvColor(kDefaultColors[i]));
  }
}

void TStatusLooks::Write(TTvIniFile& ini) const {
  for (int i = 0; i < kStatusKinds; ++i) {
    const TStatusLook& l = looks[static_cast<size_t>(i)];
    const QString name = QLatin1String(kNames[i]);
    ini.WriteBool(kSection, QStringLiteral("Use%1Status").arg(name), l.use);
    ini.WriteFont(kSection, QStringLiteral("%1StatusFont").arg(name), l.font);
    ini.WriteColor(kSection, QStringLiteral("%1StatusColor").arg(name), l.color);
  }
}

std::optional<TStatusKind> StatusLookFor(int code, const TStatusLooks& looks) {
  auto on = [&looks](TStatusKind k) { return looks[k].use; };
  if (code & wsError) return on(TStatusKind::Error) ? std::optional(TStatusKind::Error) : std::nullopt;
  if (code == wsNone) return on(TStatusKind::NotNeed) ? std::optional(TStatusKind::NotNeed) : std::nullopt;
  if (code & wsNewCountry) return on(TStatusKind::NewCountry) ? std::optional(TStatusKind::NewCountry) : std::nullopt;
  const bool band = code & wsNewBand, mode = code & wsNewMode;
  const bool cfmBand = code & wsBandNotConfirmed, cfmMode = code & wsModeNotConfirmed;
  if (band && mode && on(TStatusKind::NewBandMode)) return TStatusKind::NewBandMode;
  if (band && on(TStatusKind::NewBand)) return TStatusKind::NewBand;
  if (mode && on(TStatusKind::NewMode)) return TStatusKind::NewMode;
  if (cfmBand && cfmMode && on(TStatusKind::NotCfmBandMode)) return TStatusKind::NotCfmBandMode;
  if (cfmBand && on(TStatusKind::NotCfmBand)) return TStatusKind::NotCfmBand;
  if (cfmMode && on(TStatusKind::NotCfmMode)) return TStatusKind::NotCfmMode;
  return std::nullopt;
}
