#include "app/CallSearch.h"

#include "table/TarnFilter.h"

QString CallSearchMask(const QString& typed) { return typed.trimmed(); }

QString CallSearchFilter(const QString& typed) {
  return QStringLiteral("Call like ") + QuoteFilterValue(CallSearchMask(typed) + QLatin1Char('*'));
}
