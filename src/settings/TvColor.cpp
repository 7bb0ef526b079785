/*
 * Converts colours to and from settings text through one table of symbolic names. Writing takes
 * the first name that has the colour's value, else "$" and eight hexadecimal digits. Reading tries
 * the names, then "$" or "0x" hexadecimal, then a decimal number.
 */
#include "settings/TvColor.h"

#include <array>

namespace {
// One row of the name table. Several names may share a value, and table order decides which of
// them ColorToString writes.
struct TNamedColor {
  const char* name;
  std::uint32_t value;
};

// Written names come first; the later entries with the same value are accepted on reading only.
constexpr std::array kNamedColors = {
    TNamedColor{"clBlack", 0x000000},        TNamedColor{"clMaroon", 0x000080},
    TNamedColor{"clGreen", 0x008000},        TNamedColor{"clOlive", 0x008080},
    TNamedColor{"clNavy", 0x800000},         TNamedColor{"clPurple", 0x800080},
    TNamedColor{"clTeal", 0x808000},         TNamedColor{"clGray", 0x808080},
    TNamedColor{"clSilver", 0xC0C0C0},       TNamedColor{"clRed", 0x0000FF},
    TNamedColor{"clLime", 0x00FF00},         TNamedColor{"clYellow", 0x00FFFF},
    TNamedColor{"clBlue", 0xFF0000},         TNamedColor{"clFuchsia", 0xFF00FF},
    TNamedColor{"clAqua", 0xFFFF00},         TNamedColor{"clWhite", 0xFFFFFF},
    TNamedColor{"clMoneyGreen", 0xC0DCC0},   TNamedColor{"clSkyBlue", 0xF0CAA6},
    TNamedColor{"clCream", 0xF0FBFF},        TNamedColor{"clMedGray", 0xA4A0A0},
    TNamedColor{"clNone", 0x1FFFFFFF},       TNamedColor{"clDefault", 0x20000000},
    TNamedColor{"clScrollBar", 0xFF000000},  TNamedColor{"clBackground", 0xFF000001},
    TNamedColor{"clActiveCaption", 0xFF000002}, TNamedColor{"clInactiveCaption", 0xFF000003},
    TNamedColor{"clMenu", 0xFF000004},       TNamedColor{"clWindow", 0xFF000005},
    TNamedColor{"clWindowFrame", 0xFF000006}, TNamedColor{"clMenuText", 0xFF000007},
    TNamedColor{"clWindowText", 0xFF000008}, TNamedColor{"clCaptionText", 0xFF000009},
    TNamedColor{"clActiveBorder", 0xFF00000A}, TNamedColor{"clInactiveBorder", 0xFF00000B},
    TNamedColor{"clAppWorkSpace", 0xFF00000C}, TNamedColor{"clHighlight", 0xFF00000D},
    TNamedColor{"clHighlightText", 0xFF00000E}, TNamedColor{"clBtnFace", 0xFF00000F},
    TNamedColor{"clBtnShadow", 0xFF000010},  TNamedColor{"clGrayText", 0xFF000011},
    TNamedColor{"clBtnText", 0xFF000012},    TNamedColor{"clInactiveCaptionText", 0xFF000013},
    TNamedColor{"clBtnHighlight", 0xFF000014}, TNamedColor{"cl3DDkShadow", 0xFF000015},
    TNamedColor{"cl3DLight", 0xFF000016},    TNamedColor{"clInfoText", 0xFF000017},
    TNamedColor{"clInfoBk", 0xFF000018},     TNamedColor{"clHotLight", 0xFF00001A},
    TNamedColor{"clGradientActiveCaption", 0xFF00001B},
    TNamedColor{"clGradientInactiveCaption", 0xFF00001C},
    TNamedColor{"clMenuHighlight", 0xFF00001D}, TNamedColor{"clMenuBar", 0xFF00001E},
    // Older spellings of two grey tones.
    TNamedColor{"clLtGray", 0xC0C0C0},       TNamedColor{"clDkGray", 0x808080},
};

// Gives the value 0 to 15 of one hexadecimal digit, and -1 for any other character.
int HexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}
}  // namespace

QString ColorToString(TTvColor color) {
  // The scan is linear. For 0xC0C0C0 it finds "clSilver" before "clLtGray", so the older spelling
  // is never written.
  for (const auto& c : kNamedColors)
    if (c.value == color.value) return QString::fromLatin1(c.name);
  // Width 8 with zero fill, then upper case: 0x00102030 gives "$00102030", and 0x1a gives
  // "$0000001A".
  return QStringLiteral("$%1").arg(color.value, 8, 16, QLatin1Char('0')).toUpper();
}

bool StringToColor(QStringView text, TTvColor* color) {
  const QStringView t = text.trimmed();
  if (t.isEmpty()) return false;
  for (const auto& c : kNamedColors) {
    // Names are compared whole and in any letter case, so "CLRED" reads as clRed.
    if (t.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) {
      *color = TTvColor(c.value);
      return true;
    }
  }
  QStringView hex;
  if (t.startsWith(QLatin1Char('$'))) {
    hex = t.mid(1);
  } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    hex = t.mid(2);
  }
  // hex is set only after a "$" or "0x" prefix. A bare prefix leaves it empty and is rejected, and
  // more than eight digits would not fit in 32 bits.
  if (!hex.isNull()) {
    if (hex.isEmpty() || hex.size() > 8) return false;
    std::uint32_t v = 0;
    for (const QChar c : hex) {
      const int d = HexDigit(c);
      if (d < 0) return false;
      v = (v << 4) | static_cast<std::uint32_t>(d);
    }
    *color = TTvColor(v);
    return true;
  }
  bool ok = false;
  const qlonglong v = t.toLongLong(&ok);
  // The range accepts both the signed and the unsigned 32-bit form. A negative number becomes its
  // bit pattern, so -16777201 gives 0xFF00000F, which is clBtnFace.
  if (!ok || v < -2147483648LL || v > 0xFFFFFFFFLL) return false;
  *color = TTvColor(static_cast<std::uint32_t>(v));
  return true;
}
