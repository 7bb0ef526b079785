#pragma once
// The notice that makes a running Tovak reload the country list after the editor ends.
#include <QString>

inline constexpr char kReloadCtyMessage[] = "ReloadCTY_Message";

// Sends "ReloadCTY_Message" to the Tovak that runs on this user's data folder, through the
// local socket of its single-instance guard. False when no Tovak answers within
// `timeoutMs`; nothing else happens then.
bool SendReloadNotice(int timeoutMs = 1500);
