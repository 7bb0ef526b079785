#pragma once
// Helpers shared by the source files of TTarnDataset and TTarnTable; not for other code.
#include <QString>
#include <QStringList>

// The message of an operation tried on a closed data set.
inline QString ClosedDatasetMessage() { return QStringLiteral("Cannot do this operation on closed dataset"); }

// The names of a ";"-separated list of field names, each trimmed; empty entries are dropped.
QStringList SplitNames(const QString& names);
