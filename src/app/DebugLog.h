#pragma once
// The debug log "DebugLog.log": written only while open (started with "/debug"), one line
// per event "<local time>: <text>", the time in 24-hour form, flushed after every line.
#include <QString>

// Creates (truncating) the log at `path`; false when it cannot be written.
bool OpenDebugLog(const QString& path);
void CloseDebugLog();
bool DebugLogIsOpen();
// Writes one line when the log is open; does nothing otherwise.
void DebugLog(const QString& text);
