#pragma once
// Where files live.
//
// The data folder holds every file the suite writes: settings, logs, tables. It is
// $TOVAK_DATA_DIR when set, else $XDG_DATA_HOME/Tovak (usually ~/.local/share/Tovak).
// The program folder holds read-only data shipped with the programs (country list,
// language files, rig files, seed tables): $TOVAK_PROGRAM_DIR when set, else
// <prefix>/share/tovak beside the installed binary, else data/ of the build tree.
//
// Both paths end with '/'. An existing entry is found whatever the letter case of its
// name, so a folder "log" made by hand serves as "Log".
#include <QFileDevice>
#include <QString>

// The data folder, with a trailing '/'. Computed once, on first use.
QString DataFolder();
// The program folder, with a trailing '/'. Computed once, on first use.
QString ProgramFolder();
// Forget the cached folders so the next call reads the environment again (tests).
void ResetFolders();

// Joins a relative path ("Log/NewLog.tvk", "DATA\\Calls.dat") to a folder, taking each
// component's existing spelling when an entry of that name exists in another letter case.
QString ResolveInFolder(const QString& folder, const QString& relative);
QString DataPath(const QString& relative);
QString ProgramPath(const QString& relative);

// A read-only data file the programs may also rewrite (country.dat): the copy in the data
// folder when there is one, else the program folder's.
QString ReadableDataFile(const QString& relative);

// A stored path may come from another installation with '\' separators.
QString NormalizeStoredPath(const QString& path);

// Makes sure `folder` exists with every missing parent; false when it cannot be made.
bool EnsureFolder(const QString& folder);

// The mode of every file the programs create in the data folder: 0600, readable and
// writable by the owner only. Settings may hold private data and logs hold other people's
// names and addresses, so one mode serves all of them. Folders keep the usual mode.
inline QFileDevice::Permissions DataFilePermissions() { return QFileDevice::ReadOwner | QFileDevice::WriteOwner; }
// Gives a file just made (a copy keeps its source's mode) that mode.
bool SetDataFileMode(const QString& path);
