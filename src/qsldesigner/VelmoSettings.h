#pragma once
// The designer's settings file "Velmorandi.ini" in the data folder: the values a new
// design takes, the formats and template values of the placeholders, the default design.
#include "qsldesigner/Placeholders.h"
#include "qsldesigner/QslProject.h"

#include <QString>

class TTvIniFile;

inline constexpr char kVelmoIniName[] = "Velmorandi.ini";

struct TVelmoSettings {
  QString DefaultPrintForm;  // [General]
  QString Language;          // [Language]
  TProjectDefaults Defaults; // [General] counts, [Formats] DateFormat
  int FreqFormat = 0;        // [Formats]
  int SortOption = 0;        // [ADIF]
  bool UseTemplate = false;  // [QSOTemplet]
  QString TemplateCall = QStringLiteral("R1ZZZ");
  QString TemplateOperator = QStringLiteral("R1ZZZ");
  QString TemplateVia = QStringLiteral("Home call");
  QString TemplateMode = QStringLiteral("CW");
  bool ViaDetermine = false;

  // The substitution settings for a design with `dateFormat`.
  TSubstSettings Subst(int dateFormat) const;
};

TVelmoSettings ReadVelmoSettings(const TTvIniFile& ini);
void WriteVelmoSettings(TTvIniFile& ini, const TVelmoSettings& s);
