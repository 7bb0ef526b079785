/*
 * Recognises IOTA references and QSL managers. IsValidIota checks a typed reference.
 * FindIotaReference and FindQslManager upper-case a spot comment before searching it, so
 * lower-case text is found too.
 */
#include "qso/IotaReference.h"

#include <QRegularExpression>
#include <QStringList>

namespace {
const char* const kContinents[] = {"EU", "AS", "NA", "SA", "AF", "OC", "AN"};

bool LooksLikeCall(const QString& word) {
  bool letter = false, digit = false;
  for (QChar c : word) {
    if (c.isDigit()) digit = true;
    else if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) letter = true;
    else if (c != QLatin1Char('/')) return false;
  }
  // A call needs at least one letter A to Z and one digit, allows slashes, and has three to twenty
  // characters. "EA5XX" and "EA5XX/P" pass; "VIA" and "599" do not.
  return letter && digit && word.size() >= 3 && word.size() <= 20;
}
}  // namespace

bool IsValidIota(const QString& text) {
  if (text.isEmpty()) return true;
  if (text.size() != 6 || text[2] != QLatin1Char('-')) return false;
  bool continent = false;
  for (const char* c : kContinents) continent = continent || text.startsWith(QLatin1String(c));
  return continent && text[3].isDigit() && text[4].isDigit() && text[5].isDigit() &&
         text[3].unicode() < 128 && text[4].unicode() < 128 && text[5].unicode() < 128;
}

QString FindIotaReference(const QString& comment) {
  const QString upper = comment.toUpper();
  // Continents are tried in list order, not by their place in the text. In "AS-001 EU-005", for
  // example, the result is "EU-005".
  for (const char* c : kContinents) {
    const QRegularExpression re(QStringLiteral("(?<![A-Z0-9])%1[- ]?([0-9]{3})(?![0-9])").arg(QLatin1String(c)));
    const QRegularExpressionMatch m = re.match(upper);
    if (m.hasMatch()) return QLatin1String(c) + QLatin1Char('-') + m.captured(1);
  }
  return QString();
}

QString FindQslManager(const QString& comment) {
  const QStringList words = comment.toUpper().split(QRegularExpression(QStringLiteral("[\\s:,;]+")), Qt::SkipEmptyParts);
  // In "QSL VIA EA5XX", QSL is skipped because VIA follows it, and EA5XX is returned at VIA.
  // Colons, commas and semicolons are split away, so "QSL: EA5XX" works too.
  for (qsizetype i = 0; i + 1 < words.size(); ++i) {
    if (words[i] == QLatin1String("VIA") && LooksLikeCall(words[i + 1])) return words[i + 1];
    if (words[i] == QLatin1String("QSL") && words[i + 1] != QLatin1String("VIA") && LooksLikeCall(words[i + 1]))
      return words[i + 1];
  }
  return QString();
}
