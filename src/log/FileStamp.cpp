/*
 * Reads a file's device, inode, size and nanosecond modification time through stat, giving nullopt
 * when stat fails.
 */
#include "log/FileStamp.h"

#include <QFile>

#include <sys/stat.h>

std::optional<TFileStamp> StampOfFile(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
  TFileStamp s;
  s.device = st.st_dev;
  s.inode = st.st_ino;
  s.size = st.st_size;
  s.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return s;
}
