#pragma once
// Shows the program's messages (ShowMessage) in message boxes over the active window: an
// error with the critical icon, a warning with the warning icon, the rest as information.
#include <QString>

#include <functional>

// `translate`, when given, turns the caption and the text into the interface language.
void ShowMessagesInBoxes(std::function<QString(const QString&)> translate = {});
