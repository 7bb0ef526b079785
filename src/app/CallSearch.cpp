#include "app/CallSearch.h"

QString CallSearchMask(const QString& typed) {
  QString mask = typed;
  mask.remove(QLatin1Char('"')).remove(QLatin1Char('\\'));
  return mask.trimmed();
}

QString CallSearchFilter(const QString& typed) {
  return QStringLiteral("Call like \"") + CallSearchMask(typed) + QStringLiteral("*\"");
}
