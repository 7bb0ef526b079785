#pragma once
// Copies of a log kept before a command that changes many of its records at once (an
// import, a synchronisation, a conversion, a bulk delete, a group edit, the repair of a
// damaged file). The ".~d" backup follows every save, so after a command that saves
// several times it already holds the new content; these copies keep the log as it was
// before the command, one per command.
//
// A copy lies beside the log as "<name>.before-<yyyyMMdd>-<HHmmss>.tvk" (a log that opens as
// it is); the newest kLogCopiesKept of a log are kept, older ones are removed.
#include <QString>
#include <QStringList>

constexpr int kLogCopiesKept = 5;

// Copies the log file at `logPath` (links resolved) as it is on the disk now. True with
// *copyPath (when given) set to the copy; true with an empty *copyPath when there is no
// file yet. False with *error when the copy cannot be made: the command must not start.
bool KeepLogCopy(const QString& logPath, QString* copyPath, QString* error);

// The copies kept of a log, newest first.
QStringList LogCopies(const QString& logPath);
