/*
 * Converts settings colours and fonts to Qt colours and fonts and back. A theme colour is resolved
 * through a fixed table from theme index to palette role, looked up in the given palette or the
 * application palette. Any other colour passes through as red, green and blue. Fonts copy the
 * family, point size, style flags and pitch. The colour has no place in a QFont, so it is passed
 * to FromQFont separately.
 */
#include "settings/ui/QtValues.h"

#include <QApplication>

namespace {
// Index 25, and any index outside 0 to 29, falls to the default Window role.
QPalette::ColorRole ThemeRole(int index) {
  switch (index) {
    case 0: return QPalette::Button;            // scroll bar
    case 1: return QPalette::Window;            // desktop
    case 2: return QPalette::Highlight;         // active caption
    case 3: return QPalette::Mid;               // inactive caption
    case 4: return QPalette::Window;            // menu
    case 5: return QPalette::Base;              // window background
    case 6: return QPalette::Shadow;            // window frame
    case 7: return QPalette::WindowText;        // menu text
    case 8: return QPalette::Text;              // window text
    case 9: return QPalette::HighlightedText;   // caption text
    case 10: case 11: return QPalette::Window;  // borders
    case 12: return QPalette::Dark;             // application work space
    case 13: return QPalette::Highlight;
    case 14: return QPalette::HighlightedText;
    case 15: return QPalette::Button;           // button face
    case 16: return QPalette::Dark;             // button shadow
    case 17: return QPalette::PlaceholderText;  // grey text
    case 18: return QPalette::ButtonText;
    case 19: return QPalette::Text;             // inactive caption text
    case 20: return QPalette::Light;            // button highlight
    case 21: return QPalette::Shadow;
    case 22: return QPalette::Midlight;
    case 23: return QPalette::ToolTipText;
    case 24: return QPalette::ToolTipBase;
    case 26: return QPalette::Link;             // hot light
    case 27: return QPalette::Highlight;
    case 28: return QPalette::Mid;
    case 29: return QPalette::Highlight;        // menu highlight
    default: return QPalette::Window;           // menu bar and unknown indexes
  }
}
}  // namespace

QColor ToQColor(TTvColor color, const QPalette* palette) {
  // An invalid QColor lets callers tell "unset" apart from a real colour such as black.
  if (color == tvcolor::clNone || color == tvcolor::clDefault) return QColor();
  if (color.IsThemeColor()) {
    // The palette is copied by value, so either source is read the same way.
    const QPalette p = palette ? *palette : QGuiApplication::palette();
    return p.color(ThemeRole(color.ThemeIndex()));
  }
  // The result is always opaque.
  return QColor(color.Red(), color.Green(), color.Blue());
}

TTvColor FromQColor(const QColor& color) {
  // Alpha is dropped. Both clNone and clDefault come back from ToQColor as invalid and therefore
  // return here as clNone.
  if (!color.isValid()) return tvcolor::clNone;
  return TTvColor::Rgb(color.red(), color.green(), color.blue());
}

QFont ToQFont(const TTvFont& font) {
  QFont f;
  // An empty name or a size of zero or less keeps the QFont defaults.
  if (!font.name.isEmpty()) f.setFamily(font.name);
  if (font.size > 0) f.setPointSize(font.size);
  f.setBold(font.bold);
  f.setItalic(font.italic);
  f.setUnderline(font.underline);
  f.setStrikeOut(font.strikeOut);
  // The TypeWriter hint lets Qt pick another monospaced family when the named one is missing; the
  // default pitch leaves the hint alone.
  if (font.pitch == TTvFontPitch::Fixed) {
    f.setFixedPitch(true);
    f.setStyleHint(QFont::TypeWriter);
  } else if (font.pitch == TTvFontPitch::Variable) {
    f.setFixedPitch(false);
  }
  return f;
}

TTvFont FromQFont(const QFont& font, TTvColor color) {
  TTvFont f;
  f.name = font.family();
  // QFont reports -1 for a pixel-sized font, in which case the TTvFont default size is kept.
  if (font.pointSize() > 0) f.size = font.pointSize();
  f.bold = font.bold();
  f.italic = font.italic();
  f.underline = font.underline();
  f.strikeOut = font.strikeOut();
  // A non-fixed font maps to Default, never to Variable.
  f.pitch = font.fixedPitch() ? TTvFontPitch::Fixed : TTvFontPitch::Default;
  f.color = color;
  return f;
}
