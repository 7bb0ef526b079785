#pragma once
// Colours as the settings files store them.
//
// A colour is a 32-bit value 00BBGGRR (red in the low byte). Values with the high byte FF
// name a colour of the desktop theme by its index (window background, button face, ...);
// two values stand for "no colour" and "the control's default colour". Colours that have a
// symbolic name are written by that name ("clRed", "clBtnFace"), others as "$" and eight
// hexadecimal digits; reading also takes a decimal number.
#include <QString>
#include <QStringView>

#include <cstdint>

struct TTvColor {
  std::uint32_t value = 0;

  constexpr TTvColor() = default;
  constexpr explicit TTvColor(std::uint32_t v) : value(v) {}
  static constexpr TTvColor Rgb(int r, int g, int b) {
    return TTvColor(static_cast<std::uint32_t>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16)));
  }
  constexpr int Red() const { return static_cast<int>(value & 0xFF); }
  constexpr int Green() const { return static_cast<int>((value >> 8) & 0xFF); }
  constexpr int Blue() const { return static_cast<int>((value >> 16) & 0xFF); }
  // A theme colour (high byte FF); ThemeIndex() is its index.
  constexpr bool IsThemeColor() const { return (value & 0xFF000000u) == 0xFF000000u; }
  constexpr int ThemeIndex() const { return static_cast<int>(value & 0xFFu); }
  constexpr bool operator==(const TTvColor&) const = default;
};

namespace tvcolor {
inline constexpr TTvColor clBlack{0x000000};
inline constexpr TTvColor clMaroon{0x000080};
inline constexpr TTvColor clGreen{0x008000};
inline constexpr TTvColor clOlive{0x008080};
inline constexpr TTvColor clNavy{0x800000};
inline constexpr TTvColor clPurple{0x800080};
inline constexpr TTvColor clTeal{0x808000};
inline constexpr TTvColor clGray{0x808080};
inline constexpr TTvColor clSilver{0xC0C0C0};
inline constexpr TTvColor clRed{0x0000FF};
inline constexpr TTvColor clLime{0x00FF00};
inline constexpr TTvColor clYellow{0x00FFFF};
inline constexpr TTvColor clBlue{0xFF0000};
inline constexpr TTvColor clFuchsia{0xFF00FF};
inline constexpr TTvColor clAqua{0xFFFF00};
inline constexpr TTvColor clWhite{0xFFFFFF};
inline constexpr TTvColor clNone{0x1FFFFFFF};
inline constexpr TTvColor clDefault{0x20000000};
// Theme colours (index in the low byte).
inline constexpr TTvColor clWindow{0xFF000005};
inline constexpr TTvColor clWindowText{0xFF000008};
inline constexpr TTvColor clHighlight{0xFF00000D};
inline constexpr TTvColor clHighlightText{0xFF00000E};
inline constexpr TTvColor clBtnFace{0xFF00000F};
inline constexpr TTvColor clGrayText{0xFF000011};
inline constexpr TTvColor clBtnText{0xFF000012};
inline constexpr TTvColor clInfoText{0xFF000017};
inline constexpr TTvColor clInfoBk{0xFF000018};
}  // namespace tvcolor

// The symbolic name when the colour has one, else "$" and eight hex digits ("$00102030").
QString ColorToString(TTvColor color);
// A symbolic name (any letter case), "$" hexadecimal (up to eight digits) or a decimal
// number (negative numbers are the 32-bit pattern); false when it is none of these.
bool StringToColor(QStringView text, TTvColor* color);
