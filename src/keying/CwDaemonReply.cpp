#include "keying/CwDaemonReply.h"

#include <algorithm>
#include <cmath>

std::optional<uint32_t> ParseCwDaemonEcho(const QByteArray& datagram) {
  qsizetype end = datagram.size();
  while (end > 0 && (datagram[end - 1] == '\r' || datagram[end - 1] == '\n')) --end;
  if (end < 2 || end > 11 || datagram[0] != 'h') return std::nullopt;
  uint64_t value = 0;
  for (qsizetype i = 1; i < end; ++i) {
    const char c = datagram[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + uint64_t(c - '0');
  }
  if (value > 0xFFFFFFFFull) return std::nullopt;
  return uint32_t(value);
}

QByteArray CwDaemonEscape(char code, const QByteArray& value) {
  QByteArray out;
  out.reserve(2 + value.size());
  out.append('\x1b');
  out.append(code);
  out.append(value);
  return out;
}

int CwDaemonWpm(int cpm) { return std::clamp(int(std::lround(cpm / 5.0)), 5, 60); }

QByteArray CwDaemonText(QChar c) {
  const char16_t u = c.unicode();
  if (u < 0x20 || u == 0x7F || u > 0xFF || (u >= 0x80 && u < 0xA0)) return {};
  return QByteArray(1, char(u));
}

bool ParseCwDaemonAddress(const QString& text, QString* host, uint16_t* port) {
  const QString t = text.trimmed();
  *host = QStringLiteral("127.0.0.1");
  *port = 6789;
  if (t.isEmpty()) return true;
  const int colon = t.lastIndexOf(QLatin1Char(':'));
  if (colon < 0) {
    *host = t;
    return true;
  }
  bool ok = false;
  const uint value = t.mid(colon + 1).toUInt(&ok);
  if (!ok || value == 0 || value > 65535) return false;
  if (colon > 0) *host = t.left(colon);
  *port = uint16_t(value);
  return true;
}
