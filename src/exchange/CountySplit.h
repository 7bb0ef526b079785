#pragma once
// The county field of ADIF (CNTY) against the log's State and County, by the secondary
// areas table: a country's row gives either a separator between the state and county
// parts, or the length of the state part (its PrimaryAdminCode).
#include <QString>

class TTarnDataset;

struct TStateCounty {
  QString state, county;
};

// CNTY split for the country with main prefix `mainPrefix`: the first table row whose
// DXCC is that prefix decides; without one, the state is empty and the county is CNTY.
// The table's current record is left where it was.
TStateCounty SplitCounty(TTarnDataset* secondaryAreas, const QString& mainPrefix, const QString& cnty);
// The CNTY of a log record: state + separator + county when the country's row has a
// separator, else state + county.
QString JoinCounty(TTarnDataset* secondaryAreas, const QString& mainPrefix, const QString& state,
                   const QString& county);
