#pragma once
// A small log-like table for the engine tests, built in memory or saved to a file.
#include "table/TarnDataset.h"

#include <QStringList>

#include <memory>

// Fields: Call SmallStr 20, DateQSO Date, TimeQSO Time, Freq Double, Mode SmallStr 7,
// LoTWS Boolean, Num SmallStr 5, Info String 50.
std::vector<TFieldDef> LogLikeDefs();

// One row: "CALL|yyyy-mm-dd|hh:mm|freq|mode|lotws(0/1)|num" (empty parts stay empty).
void AppendRow(TTarnDataset& ds, const QString& row);

// An open in-memory table with the given rows posted and committed.
std::unique_ptr<TTarnTable> MakeTable(const QStringList& rows);

// The values of one field over the view, in view order.
QStringList Column(TTarnDataset& ds, const QString& field);
