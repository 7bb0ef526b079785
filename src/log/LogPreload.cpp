/*
 * Reads a log's table image on a worker thread and keeps one pending result in a process-wide
 * state behind a mutex. StartLogPreload launches ReadAhead, and TakeLogPreload or DropLogPreload
 * moves the future out, so each read is used at most once. The records reach the caller only when
 * the path and stamp still match the version that was read.
 */
#include "log/LogPreload.h"

#include "table/ImageFileRead.h"
#include "table/TableImageFormat.h"

#include <QFileInfo>

#include <future>
#include <mutex>

namespace {

struct TPreloaded {
  std::optional<TFileStamp> stamp;  // the version read; nullopt when nothing usable was read
  TTableReadResult read;
};

struct TPreload {
  std::mutex mutex;
  QString path;  // absolute
  std::future<TPreloaded> result;
};

TPreload& State() {
  static TPreload state;
  return state;
}

TPreloaded ReadAhead(const QString& path) {
  TPreloaded out;
  const std::optional<TFileStamp> before = StampOfFile(path);
  TImageFileRead file;
  QString error;
  if (!before || !file.Load(path, &error)) return out;
  const QByteArray image = file.Image();
  // The byte at offset 4 gives the image kind, and the size test keeps that index in range. Any
  // kind other than plain leaves the result without a stamp.
  if (image.size() < 5 || image[4] != tableimage::kKindPlain) return out;
  out.read = ReadTableImage(image, {});
  // A file written while it was read is read again by the open.
  if (out.read.ok && StampOfFile(path) == before) out.stamp = before;
  return out;
}

}  // namespace

void StartLogPreload(const QString& path) {
  TPreload& s = State();
  std::lock_guard lock(s.mutex);
  s.path = RealFilePath(path);
  s.result = std::async(std::launch::async, ReadAhead, s.path);
}

bool LogPreloadFinished() {
  TPreload& s = State();
  std::lock_guard lock(s.mutex);
  return !s.result.valid() || s.result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

std::optional<TTableReadResult> TakeLogPreload(const QString& path, const std::optional<TFileStamp>& stamp) {
  TPreload& s = State();
  std::future<TPreloaded> result;
  QString preloadedPath;
  {
    std::lock_guard lock(s.mutex);
    if (!s.result.valid()) return std::nullopt;
    result = std::move(s.result);
    preloadedPath = std::exchange(s.path, QString());
  }
  // The wait runs outside the lock, so StartLogPreload and LogPreloadFinished are not held up by
  // it.
  TPreloaded preloaded = result.get();
  // A caller without a stamp, or a read that kept none, gets nothing.
  if (preloadedPath != RealFilePath(path) || !stamp || !preloaded.stamp || *preloaded.stamp != *stamp)
    return std::nullopt;
  return std::move(preloaded.read);
}

void DropLogPreload() {
  TPreload& s = State();
  std::future<TPreloaded> result;
  {
    std::lock_guard lock(s.mutex);
    result = std::move(s.result);
    s.path.clear();
  }
  // The future is waited for and its image freed here, outside the lock.
}
