#pragma once
// Placeholders in figure text ("[CALL]", "[QSO_DATE]", ...) and what replaces them.
#include "qsldesigner/QslProject.h"
#include "qsldesigner/QsoRect.h"

#include <QString>

// What the substitution needs besides the card: the formats and the template values of
// the settings, and the page being drawn while the print preview is open.
struct TSubstSettings {
  int DateFormat = 0;  // 0 "09 Nov 2011", 1 "09-11-2011", 2 "09-11-11"
  int FreqFormat = 0;  // 0 "14.125", 1 "14.1", 2 "14"
  bool ViaDetermine = false;
  bool UseTemplate = false;
  QString TemplateCall;
  QString TemplateOperator;
  QString TemplateVia = QStringLiteral("Home call");
  QString TemplateMode = QStringLiteral("CW");
  bool PreviewVisible = false;
  int PageNum = 0;  // from 1
  int Pages = 0;
};

// Replaces the placeholders of `text` with the values of contact `contact` (from 0) of
// `card`; `card` null is template mode, where only the template values apply (and only
// with "Use template"). Every occurrence is replaced; names are case-sensitive.
QString SubstitutePlaceholders(const QString& text, const TQSORect* card, int contact, const TSubstSettings& s);

// The call-sign test of a QSL manager's call: 3-12 characters of "/", digits and letters
// in one of the known shapes of call, with an optional prefix or suffix.
bool IsCallSignShape(const QString& value);

// The value formats on their own (a value that cannot be formatted comes back as it is).
QString FormatQsoDate(const QString& yyyymmdd, int dateFormat);
QString FormatTimeOn(const QString& hhmm);
QString FormatFreq(const QString& mhz, int freqFormat);

// The placeholders of `text` that nothing replaces: a name in square brackets made of
// letters, digits, "_" and ":" (such as "[CALLSIGN]" or "[call]", placeholders being
// case-sensitive) that is none of the known ones. Each is listed once, in order.
QStringList UnknownPlaceholders(const QString& text);
// The same over the texts of every figure that shows its text.
QStringList UnknownPlaceholders(const TFigureArray& figures);
// The text that tells the user about them ("Unknown placeholder: [X], [Y]"), empty when
// there are none.
QString UnknownPlaceholdersText(const QStringList& unknown);

// The text editor's Macros list: the contact values, NAME, QTH and OPERATOR first, then
// the card fields (the prefix offered as "COUNTRY_PREFIX", which the substitution knows).
QStringList EditorMacroNames();
