/*
 * Keeps, for each of the nine status kinds, whether it is used, its font and its colour, and reads
 * or writes all three under [ColorOfCountryStatus]. StatusLookFor turns a worked-status code into
 * the kind to show, and ReadableTextColor swaps a text colour for white or black when it would be
 * hard to read on its background.
 */
#include "qso/StatusLooks.h"

#include "qso/WkdStat.h"
#include "settings/TvIniFile.h"

#include <algorithm>
#include <cmath>

namespace {
// KeyName indexes this table by the enum's integer value, so the order must follow TStatusKind;
// the names also build the settings keys, such as "UseNewBandStatus".
const char* const kNames[kStatusKinds] = {"Error",       "NotNeed",        "NewCountry", "NewBandMode", "NewBand",
                                          "NewMode",     "NotCfmBandMode", "NotCfmBand", "NotCfmMode"};
// Default colour of each kind, in the same order; Read falls back to it when a colour key is
// missing.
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
    // Each look starts from the base font before its own font key is read.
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

// Error, wsNone and new country are checked in that order and end the search, giving nullopt when
// their kind is switched off. The other kinds fall through when switched off: with new band and
// new mode both set but NewBandMode off, NewBand is tried next, then NewMode.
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

namespace {
// A colour with any bit of its top byte set is not treated as plain RGB, so ReadableTextColor
// leaves the text colour as it is.
bool IsPlainColor(TTvColor c) { return (c.value & 0xFF000000u) == 0; }

// Relative luminance of an sRGB colour (0 black .. 1 white).
double Luminance(TTvColor c) {
  auto channel = [](int v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.Red()) + 0.7152 * channel(c.Green()) + 0.0722 * channel(c.Blue());
}

double Contrast(TTvColor a, TTvColor b) {
  const double la = Luminance(a), lb = Luminance(b);
  // The ratio runs from 1 for equal colours to 21 for white on black: (1 + 0.05) / (0 + 0.05).
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
}  // namespace

TTvColor ReadableTextColor(TTvColor text, TTvColor background) {
  if (!IsPlainColor(background) || !IsPlainColor(text)) return text;
  // A text colour with a ratio of at least 4.5 against its background is kept.
  if (Contrast(text, background) >= 4.5) return text;
  // Otherwise the colour that contrasts more with the background is used, and a tie gives black.
  return Contrast(tvcolor::clWhite, background) > Contrast(tvcolor::clBlack, background) ? tvcolor::clWhite
                                                                                          : tvcolor::clBlack;
}
