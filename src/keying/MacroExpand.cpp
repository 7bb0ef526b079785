#include "keying/MacroExpand.h"

#include <algorithm>

namespace {
// Replaces every "[NAME]" whose name (any case) is in the table, in one left-to-right pass.
QString ReplaceTokens(const QString& text, const std::vector<std::pair<QString, QString>>& table) {
  QString out;
  out.reserve(text.size());
  int i = 0;
  while (i < text.size()) {
    bool replaced = false;
    if (text[i] == QLatin1Char('[')) {
      const int close = text.indexOf(QLatin1Char(']'), i + 1);
      if (close > i) {
        const QString name = text.mid(i + 1, close - i - 1);
        for (const auto& [key, value] : table) {
          if (name.compare(key, Qt::CaseInsensitive) == 0) {
            out += value;
            i = close + 1;
            replaced = true;
            break;
          }
        }
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}
}  // namespace

QString ExpandMacro(const QString& text, const TMacroValues& values) {
  QString s = text;
  for (int n = 1; n <= 12; ++n) {
    const QString key = QStringLiteral("[F%1]").arg(n);
    if (!s.contains(key, Qt::CaseSensitive)) continue;
    s.replace(key, values.macro ? values.macro(n) : QString(), Qt::CaseInsensitive);
  }
  s.replace(QStringLiteral("[RX][TX]"), QStringLiteral(" "), Qt::CaseInsensitive);
  s.replace(QStringLiteral("[TX][RX]"), QStringLiteral(" "), Qt::CaseInsensitive);

  std::vector<std::pair<QString, QString>> table = {
      {QStringLiteral("MYCALL"), values.myCall},
      {QStringLiteral("MYNAME"), values.myName},
      {QStringLiteral("MYQTH"), values.myQth},
      {QStringLiteral("CALL"), values.call},
  };
  if (values.contest) {
    table.push_back({QStringLiteral("NRSEND"), values.nrSend});
  } else {
    for (const auto& field : values.fields) {
      const QString& name = field.first;
      // The fixed tokens win over a field of the same name.
      const bool taken = std::any_of(table.begin(), table.end(), [&name](const auto& row) {
        return row.first.compare(name, Qt::CaseInsensitive) == 0;
      });
      if (!taken && !name.isEmpty()) table.push_back({name.toUpper(), field.second});
    }
  }
  return ReplaceTokens(s, table);
}
