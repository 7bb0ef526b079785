#pragma once
// Switching the keyboard layout for the name fields: on X11 the XKB group whose name says
// Russian, or the US English one; on Wayland and elsewhere nothing (no portable way to set
// the layout from a program).
#include <QString>

// Locks the XKB group whose name contains `name` ("Russian", "English (US)"). False when not
// on X11 or no such group is set up.
bool SwitchKeyboardGroup(const QString& name);
