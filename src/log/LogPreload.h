#pragma once
// A log file read ahead of its open, on a worker thread. Tovak starts the read as soon as it
// knows which log it will open and builds its windows meanwhile; the open then takes the
// table image already read, as long as the file is still the version that was read.
#include "log/FileStamp.h"
#include "table/TableImage.h"

#include <QString>

#include <optional>

// Starts reading the table image at `path` and replaces any earlier read-ahead. Only a
// plain image is read ahead: a protected one is left to the open, which may have to ask
// for its password.
void StartLogPreload(const QString& path);
// Whether the read-ahead has finished (true when there is none).
bool LogPreloadFinished();
// The image read ahead for `path` when the file's stamp is still `stamp`, else nothing;
// waits for the read to finish. The read-ahead is used up either way.
std::optional<TTableReadResult> TakeLogPreload(const QString& path, const std::optional<TFileStamp>& stamp);
// Drops a read-ahead that is not going to be used, and the memory it holds.
void DropLogPreload();
