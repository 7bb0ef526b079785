#pragma once
// What tells one version of a file from another: its identity on the disk (device and
// inode, which a write through a temporary file and a rename changes), its size and its
// modification time. The log remembers the stamp of the file it read and of each file it
// wrote, so a save notices when another program wrote the file in between.
#include <QString>

#include <optional>
#include <sys/types.h>

struct TFileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  qint64 size = 0;
  qint64 modifiedNs = 0;
  friend bool operator==(const TFileStamp&, const TFileStamp&) = default;
};

// nullopt when the file does not exist (or cannot be looked at).
std::optional<TFileStamp> StampOfFile(const QString& path);
