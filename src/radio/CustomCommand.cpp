#include "radio/CustomCommand.h"

#include <QStringList>

namespace {
bool IsHexDigit(QChar c) {
  return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
         (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}
}  // namespace

bool ParseCustomCommand(const QString& text, const QString& separator, QList<TCustomPiece>* out, QString* error) {
  out->clear();
  const QStringList parts = separator.isEmpty() ? QStringList{text} : text.split(separator);
  QList<TCustomPiece> pieces;
  for (const QString& part : parts) {
    if (part.isEmpty()) continue;
    TCustomPiece piece;
    if (part.size() >= 2 && part.startsWith(QLatin1Char('(')) && part.endsWith(QLatin1Char(')'))) {
      const QString inner = part.mid(1, part.size() - 2);
      bool latin1 = true;
      for (QChar c : inner) latin1 = latin1 && c.unicode() < 256;
      if (!latin1 || inner.isEmpty()) {
        if (error) *error = QStringLiteral("Not a command: \"%1\" (a text command needs one-byte characters between the parentheses)").arg(part);
        return false;
      }
      piece.Bytes = inner.toLatin1();
      piece.IsText = true;
    } else {
      bool hex = part.size() % 2 == 0;
      for (QChar c : part) hex = hex && IsHexDigit(c);
      if (!hex) {
        if (error)
          *error = QStringLiteral("Not a command: \"%1\" (write \"(text)\" or whole pairs of hexadecimal digits)").arg(part);
        return false;
      }
      piece.Bytes = QByteArray::fromHex(part.toLatin1());
    }
    pieces << piece;
  }
  *out = pieces;
  return true;
}
