#pragma once
// The program's hot keys: seven keys without modifiers (numeric-pad *, +, -, /, Print
// Screen, Scroll Lock, Pause) whose texts in [HotKeys] go to the keyer of the current
// mode. The desktop offers no portable system-wide grab, so they are taken wherever one of
// the program's windows has the focus.
#include <QKeyCombination>
#include <QString>

#include <vector>

class TTvIniFile;

struct THotKey {
  int id;            // the key's identifier (its virtual-key code)
  const char* name;  // its [HotKeys] key
  QKeyCombination key;  // with Qt::KeypadModifier for the numeric-pad keys
};
// The seven keys in identifier order.
const std::vector<THotKey>& HotKeyTable();
// The [HotKeys] name of an identifier; empty for one that is not a hot key.
QString HotKeyName(int id);

// Who sends a hot key's text, by the class of the mode in the QSO entry window: CW goes to
// the CW window's sender (which is created first when it does not exist), RTTY to the
// digital window only while that window exists, any other class sends nothing.
enum class THotKeyTarget { None, CwSender, Digital };
THotKeyTarget HotKeyTargetFor(const QString& modeClass, bool digitalWindowExists);

// What one press does: the target and the text of [HotKeys] <name> in the main settings
// file. Target None when the identifier is unknown or the mode class sends nothing.
struct THotKeyAction {
  THotKeyTarget target = THotKeyTarget::None;
  QString text;
};
THotKeyAction HotKeyAction(int id, const QString& modeClass, bool digitalWindowExists, const TTvIniFile& mainIni);
