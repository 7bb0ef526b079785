#include "qsldesigner/VelmoSettings.h"

#include "settings/TvIniFile.h"

#include <algorithm>

TSubstSettings TVelmoSettings::Subst(int dateFormat) const {
  TSubstSettings s;
  s.DateFormat = dateFormat;
  s.FreqFormat = FreqFormat;
  s.ViaDetermine = ViaDetermine;
  s.UseTemplate = UseTemplate;
  s.TemplateCall = TemplateCall;
  s.TemplateOperator = TemplateOperator;
  s.TemplateVia = TemplateVia;
  s.TemplateMode = TemplateMode;
  return s;
}

TVelmoSettings ReadVelmoSettings(const TTvIniFile& ini) {
  TVelmoSettings s;
  const QString g = QStringLiteral("General"), f = QStringLiteral("Formats"), t = QStringLiteral("QSOTemplet");
  s.DefaultPrintForm = ini.ReadString(g, QStringLiteral("DefaultPrintForm"), QString());
  s.Language = ini.ReadString(QStringLiteral("Language"), QStringLiteral("Language"), QString());
  s.Defaults.QSOCountOnQSL = std::clamp(ini.ReadInteger(g, QStringLiteral("QSOCountOnQSL"), 1), 1, 10);
  s.Defaults.QSOCountOnPaper = std::clamp(ini.ReadInteger(g, QStringLiteral("QSOCountOnPaper"), 30), 1, 100);
  s.Defaults.PointsBetweenQSO = std::clamp(ini.ReadInteger(g, QStringLiteral("PointsBetweenQSO"), 0), 0, 1000);
  s.Defaults.DateFormat = std::clamp(ini.ReadInteger(f, QStringLiteral("DateFormat"), 0), 0, 2);
  s.FreqFormat = std::clamp(ini.ReadInteger(f, QStringLiteral("FreqFormat"), 0), 0, 2);
  s.SortOption = std::clamp(ini.ReadInteger(QStringLiteral("ADIF"), QStringLiteral("SortOption"), 0), 0, 3);
  s.UseTemplate = ini.ReadBool(t, QStringLiteral("Use"), false);
  s.TemplateCall = ini.ReadString(t, QStringLiteral("Call"), s.TemplateCall);
  s.TemplateOperator = ini.ReadString(t, QStringLiteral("Operator"), s.TemplateOperator);
  s.TemplateVia = ini.ReadString(t, QStringLiteral("Via"), s.TemplateVia);
  s.TemplateMode = ini.ReadString(t, QStringLiteral("Mode"), s.TemplateMode);
  s.ViaDetermine = ini.ReadBool(t, QStringLiteral("ViaDetermine"), false);
  return s;
}

void WriteVelmoSettings(TTvIniFile& ini, const TVelmoSettings& s) {
  const QString g = QStringLiteral("General"), f = QStringLiteral("Formats"), t = QStringLiteral("QSOTemplet");
  ini.WriteString(g, QStringLiteral("DefaultPrintForm"), s.DefaultPrintForm);
  ini.WriteString(QStringLiteral("Language"), QStringLiteral("Language"), s.Language);
  ini.WriteInteger(g, QStringLiteral("QSOCountOnQSL"), s.Defaults.QSOCountOnQSL);
  ini.WriteInteger(g, QStringLiteral("QSOCountOnPaper"), s.Defaults.QSOCountOnPaper);
  ini.WriteInteger(g, QStringLiteral("PointsBetweenQSO"), s.Defaults.PointsBetweenQSO);
  ini.WriteInteger(f, QStringLiteral("DateFormat"), s.Defaults.DateFormat);
  ini.WriteInteger(f, QStringLiteral("FreqFormat"), s.FreqFormat);
  ini.WriteInteger(QStringLiteral("ADIF"), QStringLiteral("SortOption"), s.SortOption);
  ini.WriteBool(t, QStringLiteral("Use"), s.UseTemplate);
  ini.WriteString(t, QStringLiteral("Call"), s.TemplateCall);
  ini.WriteString(t, QStringLiteral("Operator"), s.TemplateOperator);
  ini.WriteString(t, QStringLiteral("Via"), s.TemplateVia);
  ini.WriteString(t, QStringLiteral("Mode"), s.TemplateMode);
  ini.WriteBool(t, QStringLiteral("ViaDetermine"), s.ViaDetermine);
}
