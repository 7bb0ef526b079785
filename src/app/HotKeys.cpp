/*
 * Turns a hot key identifier into what one press does: the [HotKeys] text in the main settings
 * file and the window that sends it. HotKeyAction finds the name with HotKeyName, a linear scan of
 * the static table, then picks the target from the mode class.
 */
#include "app/HotKeys.h"

#include "settings/TvIniFile.h"


const std::vector<THotKey>& HotKeyTable() {
  // Built once, on the first call, and returned by reference for the rest of the program.
  static const std::vector<THotKey> keys = {
      {19, "PAUSE", QKeyCombination(Qt::Key_Pause)},
      {44, "SNAPSHOT", QKeyCombination(Qt::Key_Print)},
      {106, "MULTIPLY", QKeyCombination(Qt::KeypadModifier, Qt::Key_Asterisk)},
      {107, "ADD", QKeyCombination(Qt::KeypadModifier, Qt::Key_Plus)},
      {109, "SUBTRACT", QKeyCombination(Qt::KeypadModifier, Qt::Key_Minus)},
      {111, "DIVIDE", QKeyCombination(Qt::KeypadModifier, Qt::Key_Slash)},
      {145, "SCROLL", QKeyCombination(Qt::Key_ScrollLock)},
  };
  return keys;
}

QString HotKeyName(int id) {
  for (const THotKey& key : HotKeyTable())
    if (key.id == id) return QString::fromLatin1(key.name);
  return QString();
}

THotKeyTarget HotKeyTargetFor(const QString& modeClass, bool digitalWindowExists) {
  if (modeClass == QLatin1String("CW")) return THotKeyTarget::CwSender;
  if (modeClass == QLatin1String("RTTY") && digitalWindowExists) return THotKeyTarget::Digital;
  return THotKeyTarget::None;
}

THotKeyAction HotKeyAction(int id, const QString& modeClass, bool digitalWindowExists, const TTvIniFile& mainIni) {
  THotKeyAction action;
  const QString name = HotKeyName(id);
  // An identifier not in the table gives the default action: target None and empty text.
  if (name.isEmpty()) return action;
  action.target = HotKeyTargetFor(modeClass, digitalWindowExists);
  // The text is read only when a target exists, so the settings file is not consulted for a mode
  // class that sends nothing.
  if (action.target != THotKeyTarget::None)
    action.text = mainIni.ReadString(QStringLiteral("HotKeys"), name, QString());
  return action;
}
