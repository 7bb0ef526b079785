/*
 * Splits a query or filter text into tokens of kind string, number, identifier, reserved word and
 * symbol, checking lexical rules as it goes. Reserved words come back upper-cased, quoted texts
 * without their quotes, and numbers with the decimal separator turned into '.'. After the scan it
 * checks bracket balance and what may stand inside an aggregate's brackets. Each failure throws
 * ETarnError with a message naming the problem.
 */
#include "table/TarnParser.h"

#include "common/Numbers.h"
#include "table/TarnError.h"

#include <array>

namespace {

// Words are matched after upper-casing, so "select" and "Select" are reserved too.
const std::array<const char*, 22> kReserved = {"SELECT", "FROM", "WHERE", "AS",  "AND", "OR",  "NOT",   "NULL",
                                               "JOIN",   "LEFT", "ON",    "LIKE", "GROUP", "BY", "SUM",  "MAX",
                                               "MIN",    "AVG",  "TRUE",  "FALSE", "DISTINCT", "COUNT"};
const std::array<const char*, 5> kAggregates = {"SUM", "MAX", "MIN", "AVG", "COUNT"};

bool IsAggregate(const QString& upper) {
  for (const char* a : kAggregates)
    if (upper == QLatin1String(a)) return true;
  return false;
}

// "$" passes here while scanning a word, but IsValidIdentifier rejects it, so a word like "a$b"
// throws instead of being split.
bool IsIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

bool IsValidIdentifier(const QString& s) {
  if (s.isEmpty()) return false;
  // A word starting with a digit never gets here, because the number branch reads it first.
  if (!(s[0].isLetter() || s[0] == QLatin1Char('_'))) return false;
  for (QChar c : s)
    if (!(c.isLetterOrNumber() || c == QLatin1Char('_'))) return false;
  return true;
}

}  // namespace

bool TTarnParser::IsReservedWord(const QString& upper) {
  for (const char* w : kReserved)
    if (upper == QLatin1String(w)) return true;
  return false;
}

std::vector<TTarnToken> TTarnParser::Tokenize(const QString& expression) {
  const QString s = expression.trimmed();
  const QChar decimal = DecimalSeparator();
  std::vector<TTarnToken> tokens;
  int depth = 0;
  qsizetype i = 0;
  const qsizetype n = s.size();
  while (i < n) {
    const QChar c = s[i];
    if (c.isSpace()) {
      ++i;
      continue;
    }
    // Either quote opens a string closed by the same kind; a doubled quote inside stands for one,
    // so 'it''s' gives it's.
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      QString text;
      qsizetype j = i + 1;
      bool closed = false;
      while (j < n) {
        if (s[j] == c) {
          if (j + 1 < n && s[j + 1] == c) {
            text += c;
            j += 2;
            continue;
          }
          closed = true;
          break;
        }
        text += s[j++];
      }
      if (!closed) throw ETarnError(QStringLiteral("Unmatched quote"));
      tokens.push_back({TTarnTokenKind::String, text});
      i = j + 1;
      continue;
    }
    // Both the locale separator and '.' are taken among the digits, and the token is stored with
    // '.'; "1.2.3" fails TryStrToFloat and throws.
    if (c.isDigit()) {
      qsizetype j = i;
      while (j < n && (s[j].isDigit() || s[j] == decimal || s[j] == QLatin1Char('.'))) ++j;
      // A number runs into letters only when it is malformed ("12abc").
      qsizetype k = j;
      while (k < n && IsIdentChar(s[k])) ++k;
      const QString text = s.mid(i, k - i);
      double v;
      QString normal = text;
      normal.replace(decimal, QLatin1Char('.'));
      // k != j means letters followed the digits, as in "12abc", which is rejected.
      if (k != j || !TryStrToFloat(normal, &v))
        throw ETarnError(QStringLiteral("Token %1 is invalid number").arg(text));
      tokens.push_back({TTarnTokenKind::Number, normal});
      i = k;
      continue;
    }
    if (IsIdentChar(c)) {
      qsizetype j = i;
      while (j < n && IsIdentChar(s[j])) ++j;
      const QString word = s.mid(i, j - i);
      const QString upper = word.toUpper();
      if (IsReservedWord(upper)) {
        // An aggregate name must be followed, after any spaces, by "(", so "SUM" used alone as a
        // name throws.
        if (IsAggregate(upper)) {
          qsizetype k = j;
          while (k < n && s[k].isSpace()) ++k;
          if (k >= n || s[k] != QLatin1Char('(')) throw ETarnError(QStringLiteral("Unsupported function %1 in query").arg(word));
        }
        tokens.push_back({TTarnTokenKind::Reserved, upper});
      } else {
        if (!IsValidIdentifier(word)) throw ETarnError(QStringLiteral("Parameter %1 is not valid identifier").arg(word));
        tokens.push_back({TTarnTokenKind::Identifier, word});
      }
      i = j;
      continue;
    }
    // Two-character operators are tried before single symbols so "<=" is not split into "<" and
    // "=".
    if (i + 1 < n) {
      const QString pair = s.mid(i, 2);
      if (pair == QLatin1String("<=") || pair == QLatin1String(">=") || pair == QLatin1String("<>")) {
        tokens.push_back({TTarnTokenKind::Symbol, pair});
        i += 2;
        continue;
      }
    }
    static const QString kSymbols = QStringLiteral("(),.*+-/=<>");
    if (kSymbols.contains(c)) {
      if (c == QLatin1Char('(')) ++depth;
      // depth counts open brackets; a ")" with none open fails at once, and one left open fails
      // after the scan.
      if (c == QLatin1Char(')') && --depth < 0) throw ETarnError(QStringLiteral("Unmatched parentheses"));
      tokens.push_back({TTarnTokenKind::Symbol, QString(c)});
      ++i;
      continue;
    }
    throw ETarnError(QStringLiteral("Invalid symbol in parameter/identificator/reserved word"));
  }
  if (depth != 0) throw ETarnError(QStringLiteral("Unmatched parentheses"));
  // Inside an aggregate's brackets only field names, "*" and DISTINCT may stand.
  for (size_t t = 0; t + 1 < tokens.size(); ++t) {
    if (tokens[t].kind != TTarnTokenKind::Reserved || !IsAggregate(tokens[t].text)) continue;
    // Checks the tokens from just after the aggregate's "(" up to the first ")": "SUM(a.b)"
    // passes, while "SUM(a+1)" throws on "+".
    for (size_t u = t + 2; u < tokens.size() && tokens[u].text != QLatin1String(")"); ++u) {
      const auto& tk = tokens[u];
      const bool ok = tk.kind == TTarnTokenKind::Identifier || tk.text == QLatin1String("*") ||
                      tk.text == QLatin1String(".") || tk.text == QLatin1String("DISTINCT");
      if (!ok) throw ETarnError(QStringLiteral("Symbol %1 is not supported in aggregate function argument").arg(tk.text));
    }
  }
  return tokens;
}
