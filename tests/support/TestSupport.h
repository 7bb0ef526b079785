#pragma once
// Small helpers shared by the test programs.
#include "common/Messages.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

// The tests/ folder of the source tree, for fixtures: TestSourcePath("common/fixtures/x").
QString TestSourcePath(const QString& relative);

// Sets an environment variable for one scope and restores the old value after.
class TScopedEnv {
 public:
  TScopedEnv(const char* name, const QString& value);
  ~TScopedEnv();
  TScopedEnv(const TScopedEnv&) = delete;
  TScopedEnv& operator=(const TScopedEnv&) = delete;

 private:
  QByteArray name_;
  std::optional<QByteArray> old_;
};

// A fresh data folder for one test: TOVAK_DATA_DIR points into a temporary folder and the
// cached folder paths are reset, then restored when the object goes.
class TTestDataFolder {
 public:
  TTestDataFolder();
  ~TTestDataFolder();
  QString Path() const;  // with trailing '/'
  QString File(const QString& relative) const { return Path() + relative; }

 private:
  QTemporaryDir dir_;
  TScopedEnv env_;
};

// Records every message shown through ShowMessage while it lives.
struct TRecordedMessage {
  QString text;
  QString caption;
};
class TMessageRecorder {
 public:
  TMessageRecorder();
  const std::vector<TRecordedMessage>& Messages() const { return messages_; }
  QStringList Texts() const;

 private:
  std::vector<TRecordedMessage> messages_;
  TScopedMessageSink sink_;
};

// Runs tovak-cli with arguments and optional standard input.
struct TCliResult {
  int exitCode = -1;
  QString out;
  QString err;
};
TCliResult RunCli(const QStringList& args, const QByteArray& input = {},
                  const QStringList& extraEnv = {});

QByteArray ReadWholeFile(const QString& path);
void WriteWholeFile(const QString& path, const QByteArray& bytes);

// Runs the event loop until `done` holds or `ms` milliseconds pass; false on the time-out.
template <typename F>
bool ProcessUntil(F done, int ms = 5000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}
