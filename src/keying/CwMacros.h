#pragma once
// The F-key macro store and the F-key numbering.
//
// Macros live in a settings section (CWMacros of the keyer settings file, or a contest
// section): for key n (1..12) and layer L ("", "CTRL" or "ALT") the text is F<n><L>, the
// button caption F<n>Caption<L> (default "F<n>") and the colour F<n>Color<L>.
#include "settings/TvColor.h"

#include <QString>

class TTvIniFile;

enum class TMacroLayer { Plain, Ctrl, Alt };

// Ctrl wins over Alt.
TMacroLayer LayerFromModifiers(bool ctrl, bool alt);
QString LayerSuffix(TMacroLayer layer);  // "", "CTRL", "ALT"

QString MacroKey(int n, TMacroLayer layer);
QString CaptionKey(int n, TMacroLayer layer);
QString ColorKey(int n, TMacroLayer layer);

struct TMacroButton {
  QString text;
  QString caption;
  TTvColor color = tvcolor::clBtnFace;
};

class TCwMacros {
 public:
  TCwMacros(TTvIniFile* ini, QString section = QStringLiteral("CWMacros"));
  QString Text(int n, TMacroLayer layer) const;
  TMacroButton Button(int n, TMacroLayer layer) const;
  void Write(int n, TMacroLayer layer, const TMacroButton& button);
  QString Section() const { return section_; }

 private:
  TTvIniFile* ini_;
  QString section_;
};

// The message number of an F-key for the outside keyer programs: Esc 0, F1..F12 1..12,
// Ctrl 13..24, Alt 25..36. `fkey` is 1..12, or 0 for Esc.
int MacroMessageNumber(int fkey, TMacroLayer layer);

// Where an F-key goes, by the mode type the logger is in.
enum class TFKeyTarget { None, Cw, Voice, Digital };
TFKeyTarget FKeyTargetForMode(const QString& modeType);
