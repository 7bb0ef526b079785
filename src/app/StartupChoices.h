#pragma once
// Choices made while the logging program starts: the log file, the configuration and its
// settings files, and the date and time formats offered in the main menu.
#include <QString>
#include <QStringList>

#include <vector>

// True when the first parameter is exactly "/debug" (letter case counts).
bool IsDebugParameter(const QStringList& parameters);

// The log to open: the first parameter (trimmed) unless it is "/debug", else `configured`
// ([MainSetup] Log), trimmed. When that file does not exist but "<data folder>Log/<its
// file name>" does (a log moved from another installation), the latter.
QString ChooseLogFile(const QStringList& parameters, const QString& configured, const QString& dataFolder);

// What a start leads the operator through. The first start in a data folder (no main
// settings file "tovak.ini" there yet) shows the welcome window, the station fields of
// General setup and the configuration chooser; a later start shows the chooser while the
// flag file Configs/SelectLogType.ftv exists, and "Reload Tovak" always does. Without
// `guide` (a main window embedded in a test) the first start leads through nothing.
struct TStartPlan {
  bool firstStart = false;
  bool welcome = false;
  bool stationSetup = false;
  bool chooser = false;
};
TStartPlan PlanStart(const QString& dataFolder, bool reload, bool guide = true);

// The log a start opens. `stored` is [MainSetup] Log as the settings hold it, empty when
// they hold none (a first start); then the log is "<data folder>Log/NewLog.tvk". A log
// that does not exist is made new and empty; the operator is warned only when a log that
// was named (by the settings or the command line) has gone, never for the first log.
struct TStartupLog {
  QString path;
  bool exists = false;
  bool warnMissing = false;
};
TStartupLog ChooseStartupLog(const QStringList& parameters, const QString& stored, const QString& dataFolder);

// The settings files of a configuration. "Default" (or an empty name) is the default pair
// in the data folder; another name is Configs/General/<name>.ini and .in2 (Configs/Contest
// for the contest configuration).
struct TConfigFiles {
  bool contest = false;
  QString name;
  QString main, view, keyer, contestMacros;  // contestMacros only in the contest configuration
};
TConfigFiles ConfigFilesFor(bool contest, const QString& name, const QString& dataFolder);

// The named configurations of Configs/General or Configs/Contest: the base names of the
// *.ini files, sorted.
QString ConfigFolder(bool contest, const QString& dataFolder);
QStringList ListConfigs(bool contest, const QString& dataFolder);
// A name the configuration files can take: not empty, not "Default", no folder part.
bool IsValidConfigName(const QString& name);
// Writes both files of a new configuration with the single line ";". False when the name
// is not valid or a file cannot be written.
bool CreateConfig(bool contest, const QString& name, const QString& dataFolder);
// Copies both files of `from` ("Default" meaning the default pair) to the new name; a file
// of the source that does not exist is written with ";". False when a file is in the way
// or cannot be written.
bool CopyConfig(bool contest, const QString& from, const QString& name, const QString& dataFolder);
// Deletes both files; "Default" is never deleted.
bool DeleteConfig(bool contest, const QString& name, const QString& dataFolder);

// One radio item of "Set date format" or "Set time format".
struct TFormatItem {
  const char* name;     // component name, stored as DateMenuName / TimeMenuName
  const char* caption;  // the menu text
  const char* format;   // Qt date or time pattern
  const char* separator;
};
const std::vector<TFormatItem>& DateFormatItems();  // 21 items, menu order
const std::vector<TFormatItem>& TimeFormatItems();  // 6 items, menu order

// "Set freq format": component name, caption and [MainSetup] FreqFormatMult.
struct TFreqFormatItem {
  const char* name;
  const char* caption;
  int multiplier;
};
const std::vector<TFreqFormatItem>& FreqFormatItems();
