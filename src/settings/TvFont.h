#pragma once
// A font as the settings files store it: name, size in points, style, pitch, colour and
// character set, written "Name,Size,Style,Pitch,Colour,Charset" (for example
// "Courier New,10,B,2,clNavy,1"). Style is any of the letters B, I, U, S (bold, italic,
// underline, strike-out) in that order. The window library turns it into a QFont and a
// text colour; the character set is kept so that it survives a round trip.
#include "settings/TvColor.h"

#include <QString>
#include <QStringView>

enum class TTvFontPitch { Default = 0, Variable = 1, Fixed = 2 };

struct TTvFont {
  QString name = QStringLiteral("Sans Serif");
  int size = 10;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  TTvFontPitch pitch = TTvFontPitch::Default;
  TTvColor color = tvcolor::clWindowText;
  int charset = 1;  // the "default" character set

  bool operator==(const TTvFont&) const = default;
};

QString FontToString(const TTvFont& font);

// Applies the fields of `text` to `font`: fields are separated by "," or ";" and trimmed;
// a field that does not convert (or an empty name) leaves its attribute unchanged, and so
// do missing trailing fields. Style letters are found anywhere in the third field, in any
// letter case. Returns whether any attribute was set.
bool ApplyFontString(QStringView text, TTvFont* font);
