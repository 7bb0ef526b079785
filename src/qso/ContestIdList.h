#pragma once
// The contest identifiers of "DATA/ContestID.dat" in the data folder: a text file with one
// identifier per line, written as identifier, "#", description.
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct TContestId {
  QString id;           // at most 30 characters
  QString description;  // at most 50 characters
};

// Each line split at its first "#", both parts trimmed; a line without "#" is a description
// with an empty identifier; blank lines are left out. Sorted by identifier (equal ones keep
// their file order).
std::vector<TContestId> ParseContestIds(const QStringList& lines);

// "DATA/ContestID.dat" of the data folder, or the program folder's when the data folder has
// none.
QString ContestIdPath();
// The identifiers of the file; nullopt when it is missing or cannot be read.
std::optional<std::vector<TContestId>> ReadContestIds(const QString& path);
