#include "app/DebugLog.h"

#include "common/DataFolder.h"

#include <QFile>
#include <QTime>

#include <memory>
#include <mutex>

namespace {
std::mutex gMutex;
std::unique_ptr<QFile> gFile;
}  // namespace

bool OpenDebugLog(const QString& path) {
  std::lock_guard lock(gMutex);
  auto file = std::make_unique<QFile>(path);
  if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return false;
  file->setPermissions(DataFilePermissions());
  gFile = std::move(file);
  return true;
}

void CloseDebugLog() {
  std::lock_guard lock(gMutex);
  gFile.reset();
}

bool DebugLogIsOpen() {
  std::lock_guard lock(gMutex);
  return gFile != nullptr;
}

void DebugLog(const QString& text) {
  std::lock_guard lock(gMutex);
  if (!gFile) return;
  QString line = QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(": ") + text;
  // One event is one line, whatever the text holds.
  line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  line += QLatin1Char('\n');
  gFile->write(line.toUtf8());
  gFile->flush();
}
