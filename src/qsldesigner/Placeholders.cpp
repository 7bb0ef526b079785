/*
 * Replaces bracketed placeholders in figure text, either with a card's contact values and card
 * fields or, when there is no card, with template values. Date, time and frequency values pass
 * through the format helpers chosen by the settings. The replacements run in a fixed order:
 * contact values, QSL_VIA, card fields, prefix, page numbers, then template values.
 * UnknownPlaceholders checks bracketed names against the same names the substitution knows.
 * EditorMacroNames builds the list the text editor offers.
 */
#include "qsldesigner/Placeholders.h"

#include <QDate>
#include <QSet>

#include <cmath>
#include <utility>

namespace {

// Indexed by month minus one in FormatDate.
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Format 1 gives "dd-mm-yyyy" and format 2 gives "dd-mm-yy" with the year mod 100. Any other value
// gives "dd Mon yyyy" with the year padded to four digits.
QString FormatDate(const QDate& d, int dateFormat) {
  const QString dd = QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
  const QString mm = QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'));
  switch (dateFormat) {
    case 1: return dd + u'-' + mm + u'-' + QString::number(d.year());
    case 2: return dd + u'-' + mm + u'-' + QStringLiteral("%1").arg(d.year() % 100, 2, 10, QLatin1Char('0'));
    default:
      return dd + u' ' + QLatin1String(kMonths[d.month() - 1]) + u' ' +
             QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
  }
}

// The match is exact and case-sensitive, and every occurrence is replaced.
void Replace(QString& text, const char* name, const QString& value) {
  if (text.contains(QLatin1String(name))) text.replace(QLatin1String(name), value);
}

// As Replace, with the value worked out only when the text holds the placeholder.
template <typename TValueOf>
void ReplaceWith(QString& text, const char* name, TValueOf valueOf) {
  if (text.contains(QLatin1String(name))) text.replace(QLatin1String(name), valueOf());
}

// The lengths must be equal. "*" takes one letter A-Z, "$" takes one digit and any other pattern
// character must match itself. For example "*$**" matches "A1BC" but not "a1bc" or "A1B".
bool MatchPattern(const QString& v, const char* pattern) {
  const qsizetype n = static_cast<qsizetype>(std::strlen(pattern));
  if (v.size() != n) return false;
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = v[i];
    switch (pattern[i]) {
      case '*':
        if (c < u'A' || c > u'Z') return false;
        break;
      case '$':
        if (c < u'0' || c > u'9') return false;
        break;
      default:
        if (c != QLatin1Char(pattern[i])) return false;
    }
  }
  return true;
}

}  // namespace

// The input must be exactly eight characters, read as yyyymmdd. Otherwise, or when any part is not
// a number or the date does not exist (for example month 13), the value comes back unchanged.
QString FormatQsoDate(const QString& value, int dateFormat) {
  if (value.size() != 8) return value;
  bool okY, okM, okD;
  const int y = value.left(4).toInt(&okY), m = value.mid(4, 2).toInt(&okM), d = value.mid(6, 2).toInt(&okD);
  const QDate date(y, m, d);
  if (!okY || !okM || !okD || !date.isValid()) return value;
  return FormatDate(date, dateFormat);
}

// "1015" gives "10:15", and characters past the fourth are dropped, so "101530" also gives
// "10:15".
QString FormatTimeOn(const QString& v) {
  // Shorter values are shown as they are: there is no hour and minute to split.
  if (v.size() < 4) return v;
  return v.left(2) + u':' + v.mid(2, 2);
}

QString FormatFreq(const QString& v, int freqFormat) {
  bool ok = false;
  const double f = v.trimmed().toDouble(&ok);  // "." is the decimal point, whatever the locale
  if (!ok || !std::isfinite(f)) return v;
  switch (freqFormat) {
    case 1: return QString::number(f, 'f', 1);
    case 2: return f >= 7 ? QString::number(std::trunc(f), 'f', 0) : QString::number(f, 'f', 1);
    default: return QString::number(f, 'f', 3);
  }
}

bool IsCallSignShape(const QString& value) {
  static const char* const kBase[] = {"*$**", "**$**", "*$***", "**$*", "**$***", "*$$**", "*$$*", "$*$**", "$*$*"};
  static const char* const kPrefix[] = {"*$/", "**$/", "**/", "$*/", "*/", "*$$/"};
  static const char* const kSuffix[] = {"/*$", "/**$", "/**", "/$*", "/*", "/*$$", "/$"};
  const QString v = value.toUpper();
  if (v.size() < 3 || v.size() > 12) return false;
  for (QChar c : v)
    if (!(c == u'/' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'))) return false;
  for (const char* b : kBase) {
    if (MatchPattern(v, b)) return true;
    for (const char* p : kPrefix)
      if (MatchPattern(v, (std::string(p) + b).c_str())) return true;
    for (const char* s : kSuffix)
      if (MatchPattern(v, (std::string(b) + s).c_str())) return true;
  }
  return false;
}

// A single "[" is enough to go on. Replacement happens in sequence on the same string, so a value
// that itself contains a later placeholder name would be replaced again.
QString SubstitutePlaceholders(const QString& textIn, const TQSORect* card, int j, const TSubstSettings& s) {
  if (textIn.isEmpty()) return textIn;
  QString t = textIn;
  // Fast way out for text without any placeholder (most of a card's figures).
  if (!t.contains(u'[')) return t;
  if (card) {
    // Out-of-range contact indices read the first or the last contact instead.
    j = std::clamp(j, 0, kMaxContactsPerCard - 1);
    // A card's values are read only for the placeholders the text holds.
    const auto contact = [&](int base) { return card->Contact(base, j); };
    ReplaceWith(t, "[QSO_DATE]", [&] { return FormatQsoDate(contact(qsDate), s.DateFormat); });
    ReplaceWith(t, "[TIME_ON]", [&] { return FormatTimeOn(contact(qsTimeOn)); });
    ReplaceWith(t, "[FREQ]", [&] { return FormatFreq(contact(qsFreq), s.FreqFormat); });
    // The prefix "[QSL_VIA" covers both "[QSL_VIA]" and "[QSL_VIA:]" with a single check.
    if (t.contains(QLatin1String("[QSL_VIA"))) {
      QString via = card->Card(QStringLiteral("QSL_VIA"));
      // With ViaDetermine, a value that is not shaped like a call counts as empty. "[QSL_VIA:]"
      // then disappears entirely instead of showing a bare "via: ".
      if (s.ViaDetermine && !IsCallSignShape(via)) via.clear();
      Replace(t, "[QSL_VIA]", via);
      Replace(t, "[QSL_VIA:]", via.isEmpty() ? QString() : QStringLiteral("via: ") + via);
    }
    static const std::pair<const char*, int> kContactValues[] = {{"[BAND]", qsBand},         {"[MODE]", qsMode},
                                                                 {"[RST_RCVD]", qsRstRcvd}, {"[RST_SENT]", qsRstSent},
                                                                 {"[OPERATOR]", qsOperator}, {"[QSL]", qsQslText}};
    // Each lambda copies its own slot base through the init-capture.
    for (const auto& [key, base] : kContactValues) ReplaceWith(t, key, [&, b = base] { return contact(b); });
    const QStringList& names = CardFieldNames();
    // Card field i is read from slot kFirstCardSlot + i. QSL_VIA is skipped here because it was
    // already handled above with its call-shape test.
    for (qsizetype i = 0; i < names.size(); ++i) {
      if (names[i] == QLatin1String("QSL_VIA")) continue;
      const QString key = u'[' + names[i] + u']';
      if (t.contains(key)) t.replace(key, card->Slot(kFirstCardSlot + static_cast<int>(i)).toString());
    }
    // The editor's Macros list offers the prefix as "COUNTRY_PREFIX": both names give it.
    ReplaceWith(t, "[COUNTRY_PREFIX]", [&] { return card->Card(QStringLiteral("PREFIX")); });
  }
  // While the preview is closed, "[PAGENUM]" and "[PAGES]" stay in the text as they are.
  if (s.PreviewVisible) {
    Replace(t, "[PAGENUM]", QString::number(s.PageNum));
    Replace(t, "[PAGES]", QString::number(s.Pages));
  }
  // Template values apply only when there is no card. With a card, any placeholder the card did
  // not fill stays in the text.
  if (!card && s.UseTemplate) {
    static const char* const kDates[] = {"09 Nov 2011", "09-11-2011", "09-11-11"};
    static const char* const kFreqs[] = {"14.125", "14.1", "14"};
    Replace(t, "[CALL]", s.TemplateCall);
    Replace(t, "[QSL_VIA]", s.TemplateVia);
    Replace(t, "[QSL_VIA:]", QStringLiteral("Via: ") + s.TemplateVia);
    // The format settings are clamped to 0..2, so out-of-range values pick the first or last
    // sample.
    Replace(t, "[QSO_DATE]", QLatin1String(kDates[std::clamp(s.DateFormat, 0, 2)]));
    Replace(t, "[TIME_ON]", QStringLiteral("10:15"));
    Replace(t, "[BAND]", QStringLiteral("20M"));
    Replace(t, "[FREQ]", QLatin1String(kFreqs[std::clamp(s.FreqFormat, 0, 2)]));
    Replace(t, "[MODE]", s.TemplateMode);
    Replace(t, "[RST_RCVD]", QStringLiteral("599"));
    Replace(t, "[RST_SENT]", QStringLiteral("599"));
    Replace(t, "[OPERATOR]", s.TemplateOperator);
    Replace(t, "[QSL]", QStringLiteral("TNX"));
  }
  return t;
}

QStringList UnknownPlaceholders(const QString& text) {
  static const QSet<QString> known = [] {
    QSet<QString> names = {"QSO_DATE", "TIME_ON", "FREQ", "BAND", "MODE", "RST_RCVD", "RST_SENT", "OPERATOR", "QSL",
                           "QSL_VIA:", "COUNTRY_PREFIX", "PAGENUM", "PAGES"};
    for (const QString& n : CardFieldNames()) names.insert(n);
    return names;
  }();
  QStringList unknown;
  // Each "[" starts a scan for a name made of letters, digits, "_" or ":" that is followed right
  // away by "]". "[]", "[a b]" and an unclosed name are skipped. In "[[X]" the first "[" is
  // skipped and the second matches.
  for (qsizetype open = text.indexOf(u'['); open >= 0; open = text.indexOf(u'[', open + 1)) {
    qsizetype end = open + 1;
    while (end < text.size() && (text[end].isLetterOrNumber() || text[end] == u'_' || text[end] == u':')) ++end;
    if (end == open + 1 || end >= text.size() || text[end] != u']') continue;
    const QString name = text.mid(open + 1, end - open - 1);
    if (known.contains(name)) continue;
    const QString placeholder = u'[' + name + u']';
    // Duplicates are dropped, and the order of first appearance is kept.
    if (!unknown.contains(placeholder)) unknown << placeholder;
  }
  return unknown;
}

QStringList UnknownPlaceholders(const TFigureArray& figures) {
  QStringList unknown;
  for (const TFigureObj& f : figures) {
    // Figures that do not show their text are not checked.
    if (!f.HasText()) continue;
    for (const QString& p : UnknownPlaceholders(f.Text))
      if (!unknown.contains(p)) unknown << p;
  }
  return unknown;
}

QString UnknownPlaceholdersText(const QStringList& unknown) {
  if (unknown.isEmpty()) return QString();
  return (unknown.size() == 1 ? QStringLiteral("Unknown placeholder: ") : QStringLiteral("Unknown placeholders: ")) +
         unknown.join(QStringLiteral(", "));
}

// CALL, NAME and QTH are skipped among the card fields because the fixed list already offers them.
// WFF is left out, and PREFIX appears under the name the substitution also accepts.
QStringList EditorMacroNames() {
  QStringList names = {"CALL", "QSO_DATE", "TIME_ON", "BAND", "FREQ", "MODE", "RST_SENT", "RST_RCVD", "NAME", "QTH",
                       "OPERATOR"};
  for (const QString& n : CardFieldNames()) {
    if (n == QLatin1String("CALL") || n == QLatin1String("NAME") || n == QLatin1String("QTH") ||
        n == QLatin1String("WFF"))
      continue;
    names << (n == QLatin1String("PREFIX") ? QStringLiteral("COUNTRY_PREFIX") : n);
  }
  return names;
}
