#include "keying/WinKeyText.h"

#include <algorithm>

namespace {
bool Printable(char16_t u) { return u >= 0x20 && u < 0x7F; }

// Two merged letters for the punctuation the chip has no code for, or null.
const char* Prosign(char16_t u) {
  switch (u) {
    case u'(': return "KN";
    case u')': return "KK";
    case u'.': return "ZM";
    case u'/': return "DN";
    case u':': return "KN";
    case u';': return "AA";
    case u'<': return "AR";
    case u'=': return "BT";
    case u'>': return "SK";
    case u'?': return "UD";
    case u'@': return "AC";
    default: return nullptr;
  }
}
}  // namespace

QByteArray WinKeyTextBytes(const QString& text, int speed) {
  const QString upper = text.toUpper();
  QByteArray out;
  if (!upper.contains(QLatin1Char('+')) && !upper.contains(QLatin1Char('-'))) {
    for (QChar c : upper)
      if (Printable(c.unicode())) out.append(char(c.unicode()));
    return out;
  }
  int working = std::clamp(speed, 5, 99);
  for (QChar c : upper) {
    const char16_t u = c.unicode();
    if (u == u'+' || u == u'-') {
      working = std::clamp(working + (u == u'+' ? 5 : -5), 5, 99);
      out.append('\x1c');
      out.append(char(working));
    } else if (const char* p = Prosign(u)) {
      out.append('\x1b');
      out.append(p);
    } else if (Printable(u)) {
      out.append(char(u));
    }
  }
  out.append('\x1f');
  return out;
}
