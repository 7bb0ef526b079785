#pragma once
// Start-up of the designer: the seed designs of the program folder's Label folder go to
// the data folder the first time (when its Label folder does not exist yet).
#include <QString>
#include <QStringList>

// Copies programFolder/Label/*.tvx into dataFolder/Label when the two folders differ and
// dataFolder has no Label folder. Returns the files copied.
QStringList SeedLabelDesigns(const QString& dataFolder, const QString& programFolder);

// The command line after the program name: a design and an ADIF file, both optional.
struct TVelmoCommandLine {
  QString design;
  QString adif;
};
TVelmoCommandLine ParseVelmoCommandLine(const QStringList& arguments);

// True when `adif` is the logging program's print hand-off file in the data folder, which
// the designer removes once it has printed it (never any other ADIF file it is given).
bool IsPrintHandOff(const QString& adif, const QString& dataFolder);
