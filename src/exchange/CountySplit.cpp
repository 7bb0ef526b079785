/*
 * Splits an ADIF CNTY value into state and county and joins them back, following the secondary
 * areas table row whose DXCC matches the main prefix.
 */
#include "exchange/CountySplit.h"

#include "table/TarnDataset.h"

namespace {
// The row of the country, as (PrimaryAdminCode, Separator); false when there is none.
bool AreaRow(TTarnDataset* areas, const QString& mainPrefix, QString* adminCode, QString* separator) {
  if (!areas || !areas->Active() || mainPrefix.isEmpty()) return false;
  TField* dxcc = areas->FindField(QStringLiteral("DXCC"));
  TField* code = areas->FindField(QStringLiteral("PrimaryAdminCode"));
  TField* sep = areas->FindField(QStringLiteral("Separator"));
  if (!dxcc || !code || !sep) return false;
  // The scan goes by row index through ValueAt, so the dataset's cursor does not move; the first
  // matching row wins.
  for (int row = 0; row < areas->RecordCount(); ++row) {
    if (areas->ValueAt(row, dxcc).toString().compare(mainPrefix, Qt::CaseInsensitive) != 0) continue;
    *adminCode = areas->ValueAt(row, code).toString();
    *separator = areas->ValueAt(row, sep).toString();
    return true;
  }
  return false;
}
}  // namespace

TStateCounty SplitCounty(TTarnDataset* secondaryAreas, const QString& mainPrefix, const QString& cnty) {
  QString code, separator;
  if (!AreaRow(secondaryAreas, mainPrefix, &code, &separator)) return {QString(), cnty};
  if (!separator.isEmpty()) {
    const qsizetype at = cnty.indexOf(separator);
    if (at < 0) return {QString(), cnty};  // no separator in the value: all of it is the county
    return {cnty.left(at), cnty.mid(at + 1)};
  }
  // Without a separator the state has as many characters as the PrimaryAdminCode: code "AB" with
  // CNTY "ABXY" gives state "AB" and county "XY".
  return {cnty.left(code.size()), cnty.mid(code.size())};
}

QString JoinCounty(TTarnDataset* secondaryAreas, const QString& mainPrefix, const QString& state,
                   const QString& county) {
  QString code, separator;
  if (AreaRow(secondaryAreas, mainPrefix, &code, &separator) && !separator.isEmpty())
    return state + separator + county;
  // With no row or no separator, the parts are simply joined, which undoes the length split.
  return state + county;
}
