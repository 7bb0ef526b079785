/*
 * Checks only the shape of a text, not whether it is a real call. The text is trimmed and
 * upper-cased, must be 3 to 20 characters long and split into at most three "/"-parts. Every part
 * must be a base call or an alphanumeric part of up to six characters, and at least one part must
 * be a base call.
 */
#include "callsign/CallSignShape.h"

#include <QRegularExpression>
#include <QStringList>

bool LooksLikeCallSign(const QString& text) {
  static const QRegularExpression kBase(
      QStringLiteral("^(?:[A-Z]{1,2}|[A-Z][0-9]|[0-9][A-Z]{1,2}|[A-Z][0-9][A-Z])[0-9]{1,4}[A-Z]{1,5}$"));
  static const QRegularExpression kPart(QStringLiteral("^[A-Z0-9]{1,6}$"));
  const QString call = text.trimmed().toUpper();
  // The log's call field holds 20 characters.
  if (call.size() < 3 || call.size() > 20) return false;
  const QStringList parts = call.split(QLatin1Char('/'));
  if (parts.size() > 3) return false;
  int bases = 0;
  for (const QString& part : parts) {
    if (kBase.match(part).hasMatch()) {
      ++bases;
    } else if (!kPart.match(part).hasMatch()) {
      return false;
    }
  }
  // For example, "DL/P" fails: both parts pass kPart, but "DL" has no digit after its prefix, so
  // no part is a base call.
  return bases >= 1;
}
