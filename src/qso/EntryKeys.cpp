/*
 * Maps the entry window's key events to the character at the key's place on the US layout, so call
 * signs and exchanges come out the same whatever keyboard layout is active. A constexpr table
 * built from kKeys turns an X keycode into that character and a number-pad flag; PhysicalKeyChar
 * reads it, and the command-letter, own-key and typing rules build on it. MapEntryKey goes through
 * ordered steps: control text and Ctrl or Alt first, then number-pad digits and punctuation by
 * place, then characters that pass as typed, then the key's place, and last the call-field filter.
 */
#include "qso/EntryKeys.h"

#include <array>

namespace {

// X keycodes (kernel key number + 8) of the main block on the US layout.
struct TPhysicalKey {
  std::uint32_t code;
  char ch;
  bool keypad;
};
constexpr TPhysicalKey kKeys[] = {
    {10, '1', false},  {11, '2', false},  {12, '3', false},  {13, '4', false},  {14, '5', false},
    {15, '6', false},  {16, '7', false},  {17, '8', false},  {18, '9', false},  {19, '0', false},
    {20, '-', false},  {21, '=', false},  {24, 'Q', false},  {25, 'W', false},  {26, 'E', false},
    {27, 'R', false},  {28, 'T', false},  {29, 'Y', false},  {30, 'U', false},  {31, 'I', false},
    {32, 'O', false},  {33, 'P', false},  {34, '[', false},  {35, ']', false},  {38, 'A', false},
    {39, 'S', false},  {40, 'D', false},  {41, 'F', false},  {42, 'G', false},  {43, 'H', false},
    {44, 'J', false},  {45, 'K', false},  {46, 'L', false},  {47, ';', false},  {48, '\'', false},
    {49, '`', false},  {51, '\\', false}, {52, 'Z', false},  {53, 'X', false},  {54, 'C', false},
    {55, 'V', false},  {56, 'B', false},  {57, 'N', false},  {58, 'M', false},  {59, ',', false},
    {60, '.', false},  {61, '/', false},  {63, '*', true},   {65, ' ', false},  {79, '7', true},
    {80, '8', true},   {81, '9', true},   {82, '-', true},   {83, '4', true},   {84, '5', true},
    {85, '6', true},   {86, '+', true},   {87, '1', true},   {88, '2', true},   {89, '3', true},
    {90, '0', true},   {91, '.', true},   {106, '/', true},
};

// Entries not listed in kKeys stay zero, so a code of 0 marks an unknown keycode. Every listed
// code is below 256.
constexpr std::array<TPhysicalKey, 256> BuildTable() {
  std::array<TPhysicalKey, 256> t{};
  for (const TPhysicalKey& k : kKeys) t[k.code] = k;
  return t;
}
constexpr std::array<TPhysicalKey, 256> kTable = BuildTable();

// A single character below 0x20, such as the ones Enter or Backspace produce, is not typed.
bool IsControl(const QString& text) { return text.size() == 1 && text[0].unicode() < 0x20; }

bool CallCharAllowed(QChar c) {
  const char16_t u = c.unicode();
  return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || u == '/' || u == '*' || u == '?' || u == ',' ||
         u == '.' || u < 0x20;
}

}  // namespace

QChar PhysicalKeyChar(std::uint32_t scanCode, bool* keypad) {
  if (keypad) *keypad = false;
  // A keycode of 256 or more, or one the table leaves empty, gives a null QChar with keypad false.
  if (scanCode >= kTable.size() || kTable[scanCode].code == 0) return {};
  if (keypad) *keypad = kTable[scanCode].keypad;
  return QLatin1Char(kTable[scanCode].ch);
}

bool IsKeyLeftOfOne(const TEntryKey& key) {
  // When a keycode is known, only keycode 49 counts. Without one, the Qt key for backtick or tilde
  // decides.
  if (key.scanCode != 0) return key.scanCode == 49;
  return key.key == Qt::Key_QuoteLeft || key.key == Qt::Key_AsciiTilde;
}

int EntryCommandLetter(const TEntryKey& key) {
  const QChar place = PhysicalKeyChar(key.scanCode);
  // A letter place gives the Qt letter key, so Ctrl with the Q place counts as Q on any layout;
  // other keys keep their own Qt key. Qt's A–Z keys are consecutive, so place 'C' gives Key_A + 2.
  return place.isLetter() ? Qt::Key_A + (place.unicode() - 'A') : key.key;
}

bool IsEntryOwnKey(const TEntryKey& key) {
  const bool ctrl = key.Ctrl(), alt = key.Alt();
  if (!ctrl && !alt) return false;
  const int letter = EntryCommandLetter(key);
  if (ctrl && (key.key == Qt::Key_Return || key.key == Qt::Key_Enter || key.key == Qt::Key_Tab)) return true;
  if (ctrl && (letter == Qt::Key_Q || letter == Qt::Key_A || letter == Qt::Key_K)) return true;
  // D is the entry's own with either Ctrl or Alt, unlike Q, A and K, which need Ctrl.
  if (letter == Qt::Key_D) return true;
  return alt && (letter == Qt::Key_S || letter == Qt::Key_W);
}

TMappedChar MapEntryKey(const TEntryKey& key, TKeyMapping mapping) {
  TMappedChar out;
  // An empty or control text returns the result as default-constructed.
  if (key.text.isEmpty() || IsControl(key.text)) return out;
  if (key.Ctrl() || key.Alt()) {
    // Ctrl and Alt combinations are dropped rather than typed.
    out.kind = TMappedChar::Drop;
    return out;
  }
  if (mapping == TKeyMapping::None) {
    out.kind = TMappedChar::Type;
    out.text = key.text;
    return out;
  }
  bool keypad = false;
  const QChar physical = PhysicalKeyChar(key.scanCode, &keypad);
  const QChar c = key.text[0];
  // The character that passes unchanged is '*' in call fields and '-' in the others.
  const QChar passing = mapping == TKeyMapping::Call ? QLatin1Char('*') : QLatin1Char('-');
  QChar result;
  // Qt's keypad flag also counts, so a number-pad digit is taken from its Qt key even when its
  // keycode is not in the table.
  if ((keypad || key.Keypad()) && key.key >= Qt::Key_0 && key.key <= Qt::Key_9) {
    // 1. The number pad's digits, and the keys of ",", ".", "-" and "/" by their place.
    result = QLatin1Char(char('0' + key.key - Qt::Key_0));
  } else if (keypad && physical.isDigit()) {
    result = physical;
  } else if (physical == QLatin1Char(',') || physical == QLatin1Char('.') || physical == QLatin1Char('-')) {
    result = physical;
  } else if (physical == QLatin1Char('/')) {
    // Shift on the main '/' key gives '?', as on the US layout, while the number pad's '/' stays
    // '/' with or without Shift.
    result = key.Shift() && !keypad ? QLatin1Char('?') : QLatin1Char('/');
  } else if (key.text.size() == 1 && (c == passing || c == QLatin1Char('/') || c == QLatin1Char('?'))) {
    // 2. Characters that pass as typed.
    result = c;
  } else if (!physical.isNull()) {
    // 3. Every other key gives the character of its place: a letter key the upper-case Latin
    // letter, a digit key the digit, whatever the layout and Shift made of it.
    result = physical;
  } else if ((key.key >= Qt::Key_A && key.key <= Qt::Key_Z) || (key.key >= Qt::Key_0 && key.key <= Qt::Key_9)) {
    // Qt's key values for A–Z and 0–9 equal their character codes, so the key itself gives the
    // upper-case character.
    result = QChar(char16_t(key.key));
  } else {
    result = c.toUpper();
  }
  // 4. The call fields take call-sign characters only.
  if (mapping == TKeyMapping::Call && !CallCharAllowed(result)) {
    // Anything but digits, capitals, '/', '*', '?', ',' and '.' is marked Wrong in a call field
    // instead of being typed.
    out.kind = TMappedChar::Wrong;
    return out;
  }
  out.kind = TMappedChar::Type;
  out.text = QString(result);
  return out;
}
