#pragma once
// Background saves of the log, and of the calls table after a post taught it a name.
//
// The UI thread takes an immutable snapshot of the records (cheap: the record data is
// shared, not copied) and hands it to the writer thread of the target file. Each file has
// one writer, which writes snapshots in the order they were taken; a snapshot still
// waiting is replaced by a newer one, since the newer one holds everything the older did.
// Every write is atomic (a temporary file renamed over the old one), keeps the ".~d" copy
// when asked, and a failure is reported and tried again by the next save of that file.
//
// A file whose version the log knows (ExpectFile) is checked before each write: when another
// program wrote it since, the write does not replace it. The log's own version goes to a
// copy beside it ("<name>.conflict-<date>-<time>.tvk"), the failure says where both are, and
// the saves that follow go on to that copy.
//
// Files are known by their real path (links resolved, see RealFilePath): a log saved
// through a symbolic link has the same writer, version check and backup as through its name.
#include "log/FileStamp.h"
#include "table/TarnCursor.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class TTarnDataset;

class TLogSaver {
 public:
  static TLogSaver& Instance();

  // Queues the snapshot for `path` and returns at once.
  void Save(TTarnSnapshot snapshot, const QString& path, bool autoBackup);
  // Blocks until every save queued before the call has been written or has failed; true
  // when the last write of each file still being saved at the call succeeded. It runs no event loop, so the
  // user cannot re-enter the program while it waits.
  bool Wait();
  // Whether any save is queued or being written.
  bool Busy() const;
  // Told of each failed save, on the writer thread: the path and the reason. Consumers on the
  // UI thread hand it on with a queued call.
  void SetFailureSink(std::function<void(const QString& path, const QString& message)> sink);
  // The reason of the last failed save of a file, empty after a successful one.
  QString LastError(const QString& path) const;
  // The version of `path` the log read (nullopt: none, the file is written without a
  // check). Each write of the file then becomes the version expected next.
  void ExpectFile(const QString& path, std::optional<TFileStamp> stamp);
  // Where the saves of `path` go since another program changed it; empty when they go to
  // `path` itself.
  QString ConflictCopy(const QString& path) const;
  // While `reason` is not empty, every save of `path` fails with it and writes nothing (a
  // log opened read-only); an empty reason lifts the refusal.
  void RefuseFile(const QString& path, const QString& reason);

  ~TLogSaver();

 private:
  TLogSaver();
  struct Worker;
  Worker& WorkerFor(const QString& path);
  void Run(Worker* w);
  struct State;
  std::unique_ptr<State> state_;
  State& S() const;
};

// Saves the table's live records to `path` in the background; with `wait`, returns only
// when every save started so far has ended, and false when the save of `path` failed.
bool SaveLogInBackground(TTarnDataset& table, const QString& path, bool wait);
