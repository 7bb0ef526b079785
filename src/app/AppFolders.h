#pragma once
// The data folder's layout and its first-run seeding from the program folder.
#include <QString>
#include <QStringList>

// The sub-folders every data folder has: Log, Label, VoiceMacros, Awards, DATA.
QStringList DataSubfolders();

// Creates the data folder's sub-folders where missing and, when "tovak.ini" is not in the
// data folder yet (the first run for this user), copies the seed files from the program
// folder: Log/*.tvk, Awards/*, DATA/*.dat, Label/*.tvx, VoiceMacros/*. A file that already
// exists in the data folder is never replaced, so a user who lost tovak.ini keeps the logs.
// Nothing is made or copied when both folders are the same. Returns the files copied
// (data-folder paths); *error receives the folders or files that could not be made.
QStringList SeedDataFolder(const QString& dataFolder, const QString& programFolder, QString* error = nullptr);
