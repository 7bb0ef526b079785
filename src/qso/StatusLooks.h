#pragma once
// How each worked/confirmed status is shown: a switch, a font and a background colour per
// status ([ColorOfCountryStatus] of the main settings file), and the precedence that
// picks one look for a status code.
#include "settings/TvColor.h"
#include "settings/TvFont.h"

#include <array>
#include <optional>

class TTvIniFile;

enum class TStatusKind {
  Error,
  NotNeed,
  NewCountry,
  NewBandMode,
  NewBand,
  NewMode,
  NotCfmBandMode,
  NotCfmBand,
  NotCfmMode,
};
inline constexpr int kStatusKinds = 9;

struct TStatusLook {
  bool use = true;
  TTvFont font;
  TTvColor color;
};

struct TStatusLooks {
  std::array<TStatusLook, kStatusKinds> looks;

  TStatusLooks();  // the defaults: every switch on, the standard font, the default colours
  TStatusLook& operator[](TStatusKind k) { return looks[static_cast<size_t>(k)]; }
  const TStatusLook& operator[](TStatusKind k) const { return looks[static_cast<size_t>(k)]; }

  // Reads `Use<Name>Status`, `<Name>StatusFont`, `<Name>StatusColor` for every status;
  // fonts start from `baseFont`.
  void Read(const TTvIniFile& ini, const TTvFont& baseFont);
  void Write(TTvIniFile& ini) const;
  static const char* KeyName(TStatusKind k);  // "Error", "NotNeed", "NewCountry", ...
};

// The look a status code is shown with, or nullopt for the base look (base font,
// transparent background). A switched-off combined status falls back to its parts.
std::optional<TStatusKind> StatusLookFor(int code, const TStatusLooks& looks);

// The text colour a status is drawn with on its background: `text` when it stands out
// well enough (contrast ratio 4.5 or more), else black or white, whichever stands out
// more. The default looks draw black on blue, purple and green, which reads poorly. The
// caller resolves a theme colour first; one it leaves, and "no colour", stay as they are.
TTvColor ReadableTextColor(TTvColor text, TTvColor background);
