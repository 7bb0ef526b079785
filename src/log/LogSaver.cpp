#include "log/LogSaver.h"

#include "table/TableImage.h"
#include "table/TarnDataset.h"

#include <QDateTime>
#include <QFileInfo>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

struct TLogSaver::Worker {
  QString path;
  std::thread thread;
  struct Job {
    TTarnSnapshot snapshot;
    bool autoBackup;
    quint64 generation;
  };
  std::optional<Job> pending;
  bool writing = false;
  quint64 queued = 0;  // generation of the newest snapshot handed in
  quint64 done = 0;    // generation of the newest snapshot written or failed
  bool lastOk = true;
  QString lastError;
  std::optional<TFileStamp> expected;  // the version the log knows; none: no check
  QString conflictCopy;                // set once another program changed the file
  QString refusal;                     // not empty: the file must not be written (why)
};

struct TLogSaver::State {
  mutable std::mutex mutex;
  std::condition_variable wake;      // a worker has something to do, or must stop
  std::condition_variable finished;  // a worker finished a snapshot
  std::map<QString, std::unique_ptr<Worker>> workers;
  std::function<void(const QString&, const QString&)> sink;
  bool stopping = false;
};

TLogSaver& TLogSaver::Instance() {
  static TLogSaver saver;
  return saver;
}

TLogSaver::TLogSaver() : state_(std::make_unique<State>()) {}

TLogSaver::State& TLogSaver::S() const { return *state_; }

TLogSaver::~TLogSaver() {
  State& s = S();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.stopping = true;
  }
  s.wake.notify_all();
  for (auto& [path, w] : s.workers)
    if (w->thread.joinable()) w->thread.join();
}

TLogSaver::Worker& TLogSaver::WorkerFor(const QString& path) {
  State& s = S();
  auto& slot = s.workers[path];
  if (!slot) {
    slot = std::make_unique<Worker>();
    slot->path = path;
    Worker* w = slot.get();
    w->thread = std::thread([this, w] { Run(w); });
  }
  return *slot;
}

void TLogSaver::Save(TTarnSnapshot snapshot, const QString& path, bool autoBackup) {
  State& s = S();
  const QString key = RealFilePath(path);
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    Worker& w = WorkerFor(key);
    // A snapshot still waiting is superseded: the new one is newer in every record.
    w.pending = Worker::Job{std::move(snapshot), autoBackup, ++w.queued};
  }
  s.wake.notify_all();
}

void TLogSaver::Run(Worker* w) {
  State& s = S();
  std::unique_lock<std::mutex> lock(s.mutex);
  for (;;) {
    s.wake.wait(lock, [&] { return w->pending.has_value() || s.stopping; });
    if (!w->pending) return;  // stopping with nothing left to write
    Worker::Job job = std::move(*w->pending);
    w->pending.reset();
    w->writing = true;
    lock.unlock();

    TTableImageContent content;
    content.fields = std::move(job.snapshot.fields);
    content.comment = std::move(job.snapshot.comment);
    content.records = std::move(job.snapshot.records);
    TTableWriteOptions options;
    options.password = job.snapshot.password;
    QByteArray image;
    QString error;
    bool ok = WriteTableImage(content, options, &image, &error);
    bool report = !ok;
    content.records.clear();  // let the record data go before the long write
    QString refusal;
    {
      std::lock_guard<std::mutex> g(s.mutex);
      refusal = w->refusal;
    }
    if (!refusal.isEmpty()) {
      ok = false;
      report = true;
      error = refusal;
    } else if (ok) {
      // The check and the write run under the worker's own knowledge of the file; only
      // ExpectFile (on the UI thread, between saves) changes it from outside.
      std::optional<TFileStamp> expected;
      QString target;
      {
        std::lock_guard<std::mutex> g(s.mutex);
        expected = w->expected;
        target = w->conflictCopy;
      }
      bool conflict = false;
      const bool inConflict = !target.isEmpty();
      if (!inConflict) {
        target = w->path;
        if (expected && StampOfFile(w->path) != expected) {
          conflict = true;
          const QFileInfo info(w->path);
          target = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".conflict-") +
                   QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".tvk");
        }
      }
      ok = SaveImageToFile(image, target, job.autoBackup && !conflict, &error);
      report = !ok;
      std::lock_guard<std::mutex> g(s.mutex);
      if (conflict || inConflict) {
        // Every save of the file fails while its saves go to the copy, so that a caller who
        // waits (close, Save as) learns that the file itself was not written; the failure is
        // reported once, when it starts, unless writing the copy fails too.
        w->conflictCopy = target;
        report = conflict || !ok;
        error = QStringLiteral("The log file ") + w->path +
                QStringLiteral(" was changed by another program and was not overwritten. ") +
                (ok ? QStringLiteral("Tovak's version of the log is saved as ") + target
                    : QStringLiteral("Tovak's version could not be saved as ") + target + QStringLiteral(": ") + error);
        ok = false;
      } else if (ok && w->expected && target == w->path) {
        w->expected = StampOfFile(w->path);
      }
    }
    image.clear();
    if (report) {
      std::function<void(const QString&, const QString&)> sink;
      {
        std::lock_guard<std::mutex> g(s.mutex);
        sink = s.sink;
      }
      if (sink) sink(w->path, error);
    }

    lock.lock();
    w->writing = false;
    w->done = job.generation;
    w->lastOk = ok;
    w->lastError = ok ? QString() : error;
    s.finished.notify_all();
  }
}

bool TLogSaver::Wait() {
  State& s = S();
  std::unique_lock<std::mutex> lock(s.mutex);
  // Only files with a save still to finish count: an old failure of another file that
  // nobody saved since is not this wait's business.
  std::vector<std::pair<Worker*, quint64>> targets;
  for (auto& [path, w] : s.workers)
    if (w->done < w->queued) targets.emplace_back(w.get(), w->queued);
  s.finished.wait(lock, [&] {
    for (const auto& [w, gen] : targets)
      if (w->done < gen) return false;
    return true;
  });
  bool ok = true;
  for (const auto& [w, gen] : targets) ok = ok && w->lastOk;
  return ok;
}

bool TLogSaver::Busy() const {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  for (const auto& [path, w] : s.workers)
    if (w->pending || w->writing) return true;
  return false;
}

void TLogSaver::SetFailureSink(std::function<void(const QString&, const QString&)> sink) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.sink = std::move(sink);
}

QString TLogSaver::LastError(const QString& path) const {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  const auto it = s.workers.find(RealFilePath(path));
  return it == s.workers.end() ? QString() : it->second->lastError;
}

void TLogSaver::ExpectFile(const QString& path, std::optional<TFileStamp> stamp) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  Worker& w = WorkerFor(RealFilePath(path));
  w.expected = stamp;
  w.conflictCopy.clear();
}

void TLogSaver::RefuseFile(const QString& path, const QString& reason) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  WorkerFor(RealFilePath(path)).refusal = reason;
}

QString TLogSaver::ConflictCopy(const QString& path) const {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  const auto it = s.workers.find(RealFilePath(path));
  return it == s.workers.end() ? QString() : it->second->conflictCopy;
}

bool SaveLogInBackground(TTarnDataset& table, const QString& path, bool wait) {
  if (table.Active()) table.CheckBrowseMode();
  TLogSaver& saver = TLogSaver::Instance();
  saver.Save(table.Snapshot(), path, (table.SaveOptions & savAutoBackup) != 0);
  if (!wait) return true;
  saver.Wait();
  // After the wait this file's last write is the one just queued (or a newer one).
  return saver.LastError(path).isEmpty();
}
