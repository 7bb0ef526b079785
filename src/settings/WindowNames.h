#pragma once
// Which configuration is in force, and the names by which a tool window's menu item and
// tool button are found in the main window.
#include <QString>

// The contest configuration (rather than the general one) is in force.
bool IsContestConfiguration();
void SetContestConfiguration(bool contest);

// The base name of a window: its object name up to (not including) the first "Form";
// the whole name when it has none.
QString WindowBaseName(const QString& windowName);
// "<Base>Menu" and "<Base>Button"; in the contest configuration, for a base name without
// "Contest", "<Base>ContestMenu" and "<Base>ContestButton".
QString WindowMenuName(const QString& windowName);
QString WindowButtonName(const QString& windowName);
