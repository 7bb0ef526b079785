#include "keying/CwMacros.h"

#include "settings/TvIniFile.h"

TMacroLayer LayerFromModifiers(bool ctrl, bool alt) {
  if (ctrl) return TMacroLayer::Ctrl;
  if (alt) return TMacroLayer::Alt;
  return TMacroLayer::Plain;
}

QString LayerSuffix(TMacroLayer layer) {
  switch (layer) {
    case TMacroLayer::Ctrl: return QStringLiteral("CTRL");
    case TMacroLayer::Alt: return QStringLiteral("ALT");
    case TMacroLayer::Plain: break;
  }
  return {};
}

QString MacroKey(int n, TMacroLayer layer) { return QStringLiteral("F%1").arg(n) + LayerSuffix(layer); }
QString CaptionKey(int n, TMacroLayer layer) {
  return QStringLiteral("F%1Caption").arg(n) + LayerSuffix(layer);
}
QString ColorKey(int n, TMacroLayer layer) { return QStringLiteral("F%1Color").arg(n) + LayerSuffix(layer); }

TCwMacros::TCwMacros(TTvIniFile* ini, QString section) : ini_(ini), section_(std::move(section)) {}

QString TCwMacros::Text(int n, TMacroLayer layer) const {
  if (!ini_ || n < 1 || n > 12) return {};
  return ini_->ReadString(section_, MacroKey(n, layer), QString());
}

TMacroButton TCwMacros::Button(int n, TMacroLayer layer) const {
  TMacroButton b;
  b.caption = QStringLiteral("F%1").arg(n);
  if (!ini_ || n < 1 || n > 12) return b;
  b.text = Text(n, layer);
  b.caption = ini_->ReadString(section_, CaptionKey(n, layer), b.caption);
  b.color = ini_->ReadColor(section_, ColorKey(n, layer), tvcolor::clBtnFace);
  return b;
}

void TCwMacros::Write(int n, TMacroLayer layer, const TMacroButton& button) {
  if (!ini_ || n < 1 || n > 12) return;
  ini_->WriteString(section_, MacroKey(n, layer), button.text);
  ini_->WriteString(section_, CaptionKey(n, layer), button.caption);
  ini_->WriteColor(section_, ColorKey(n, layer), button.color);
}

int MacroMessageNumber(int fkey, TMacroLayer layer) {
  if (fkey <= 0) return 0;
  switch (layer) {
    case TMacroLayer::Ctrl: return fkey + 12;
    case TMacroLayer::Alt: return fkey + 24;
    case TMacroLayer::Plain: break;
  }
  return fkey;
}

TFKeyTarget FKeyTargetForMode(const QString& modeType) {
  if (modeType == QLatin1String("CW")) return TFKeyTarget::Cw;
  if (modeType == QLatin1String("PHONE")) return TFKeyTarget::Voice;
  if (modeType == QLatin1String("RTTY")) return TFKeyTarget::Digital;
  return TFKeyTarget::None;
}
