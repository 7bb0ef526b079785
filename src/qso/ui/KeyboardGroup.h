#pragma once
// Switching the keyboard layout for the name fields: on X11 the XKB group whose name says
// Russian, or the US English one; on Wayland and elsewhere nothing (no portable way to set
// the layout from a program).
#include <QString>

struct _XDisplay;

// The XKB group a name field asks for: "Russian" on entering it for a Russian or Ukrainian
// station, "English (US)" on leaving it.
QString KeyboardGroupName(bool russian);

// Locks the XKB group whose name contains `name` ("Russian", "English (US)"). False when not
// on X11 or no such group is set up.
bool SwitchKeyboardGroup(const QString& name);

// The same on a given X display; false for none.
bool LockKeyboardGroup(_XDisplay* display, const QString& name);
