#pragma once
// The characters a key gives in the call-type fields of the QSO entry.
//
// Call signs must come out as Latin letters whatever keyboard layout is active, so a key is
// read by its physical position (the scan code the window system reports) rather than by the
// character the layout made of it. Qt reports the X keycode as the native scan code on X11
// and on Wayland alike (the kernel's key number + 8); a key event without a scan code (a
// synthesised one, another platform) falls back to the Qt key code and then to its text.
#include <QChar>
#include <QString>

#include <QtCore/qnamespace.h>

#include <cstdint>

// One key press as the window received it.
struct TEntryKey {
  int key = 0;                 // Qt::Key
  std::uint32_t scanCode = 0;  // native scan code; 0 when unknown
  QString text;                // what the active layout made of it
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;

  bool Ctrl() const { return modifiers & Qt::ControlModifier; }
  bool Alt() const { return modifiers & Qt::AltModifier; }
  bool Shift() const { return modifiers & Qt::ShiftModifier; }
  bool Keypad() const { return modifiers & Qt::KeypadModifier; }
};

// The upper-case character of a physical key on the US layout ("A" for the key left of "S",
// "1" for the key above "Q", "`" for the one left of that); a null character for a key this
// table does not hold. `keypad` holds the numeric pad's keys apart ("7", "+", ...).
QChar PhysicalKeyChar(std::uint32_t scanCode, bool* keypad = nullptr);

// Whether the key is the one left of "1" (it clears the entry fields and types nothing).
bool IsKeyLeftOfOne(const TEntryKey& key);

// The letter a command key stands for (Ctrl+Q is "Q" whatever the layout): the key's place
// when the scan code is known, else its Qt key code.
int EntryCommandLetter(const TEntryKey& key);

// Whether the QSO entry handles `key` itself while one of its fields has the focus: its Ctrl
// and Alt commands (edit mode, the calls queue, spot and CW dialogs, area statistics, clear).
// Such a key wins over a program-wide shortcut of the same keys.
bool IsEntryOwnKey(const TEntryKey& key);

// Which mapping a field uses: the call and next-call fields (with the "Wrong letter" check),
// or the other call-type fields (Via, Operator, State, MyState, IOTA, MyIOTA, LOC,
// MyLocator), where "-" rather than "*" passes as typed and nothing is refused.
enum class TKeyMapping { None, Call, CallType };

struct TMappedChar {
  enum Kind {
    NotText,  // no character: the key is left to the edit (arrows, Home ...)
    Type,     // `text` is typed
    Drop,     // nothing is typed (Ctrl or Alt held)
    Wrong,    // not a call-sign character: "Wrong letter", nothing typed
  } kind = NotText;
  QString text;
};

// The character `key` types in a field with `mapping`; keys that do not type (no text) come
// back NotText. Control characters (Back space, Enter, Escape) come back NotText as well:
// the edit handles them itself.
TMappedChar MapEntryKey(const TEntryKey& key, TKeyMapping mapping);
