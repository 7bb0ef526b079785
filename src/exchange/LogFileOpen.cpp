#include "exchange/LogFileOpen.h"

#include "common/Messages.h"
#include "log/DataMod.h"
#include "log/LogFileLock.h"
#include "table/TableImage.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

QString LogPathWithExtension(const QString& path) {
  if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
  return path + QStringLiteral(".tvk");
}

bool OpenLogFile(const TImportEnvironment& env, const QString& givenPath, const TLogOpenDialogs& dialogs,
                 bool showError, TLogOpenResult* result) {
  TDataMod& dm = *env.dataMod;
  *result = TLogOpenResult();
  dm.CloseLog(nullptr);
  // A name typed without extension means the log file with one, unless a file of exactly
  // that name exists.
  const QString path = QFileInfo::exists(givenPath) ? givenPath : LogPathWithExtension(givenPath);
  if (!QFileInfo::exists(path)) {
    ShowMessage(path, QStringLiteral("File not found!"));
    result->error = QStringLiteral("File not found: ") + path;
    return false;
  }
  if (!CheckLogFileLayout(path, &result->layout, &result->error)) {
    ShowMessage(result->error, QStringLiteral("Error!"));
    return false;
  }
  if (result->layout != TLogLayout::Current) {
    // The result is false either way; the log is open when the conversion went through.
    ConvertOldLog(env, path, result->layout, dialogs, showError, result);
    return false;
  }
  if (!dm.OpenLog(path, &result->error)) {
    ShowMessage(result->error, QStringLiteral("Error!"));
    return false;
  }
  result->path = path;
  return true;
}

namespace {

// The old content copied byte for byte and read back before anything else happens.
bool WriteOldCopy(const QString& path, const QString& copy, QString* error) {
  QByteArray original;
  if (!LoadImageFile(path, &original, error)) return false;
  if (!SaveImageToFile(original, copy, false, error)) return false;
  QByteArray back;
  if (!LoadImageFile(copy, &back, error)) return false;
  if (back != original) {
    *error = QStringLiteral("The copy ") + copy + QStringLiteral(" does not read back as written");
    return false;
  }
  return true;
}

}  // namespace

bool ConvertOldLog(const TImportEnvironment& env, const QString& path, TLogLayout layout, const TLogOpenDialogs& dialogs,
                   bool showError, TLogOpenResult* result) {
  TDataMod& dm = *env.dataMod;
  result->layout = layout;
  dm.CloseLog(nullptr);
  // The old log stays locked until the converted one is open in its place.
  TLogFileLock lock;
  if (!lock.Acquire(path, &result->error)) {
    ShowMessage(result->error, QStringLiteral("Error!"));
    return false;
  }
  if (!dialogs.confirmConvert || !dialogs.confirmConvert(layout)) {
    ShowMessage(QStringLiteral("Database has old format. Can not continue!"), QStringLiteral("Error!"));
    return false;
  }
  if (dialogs.chooseOperator) dialogs.chooseOperator();

  const QString copy = OldLogCopyPath(path);
  // The converted log is built beside the original and replaces it only when complete.
  const QString building = path + QStringLiteral(".converting");
  auto fail = [&](const QString& why) {
    if (dm.LogPath() == building) {
      // The half-built log goes without being written again.
      dm.LogTable.CancelChanges();
      dm.CloseLog(nullptr);
    }
    QFile::remove(building);
    result->error = why + QStringLiteral("\r\nThe log file ") + path + QStringLiteral(" was left as it was.");
    ShowMessage(result->error, QStringLiteral("Error!"));
    return false;
  };
  QString error;
  if (!WriteOldCopy(path, copy, &error)) return fail(error);
  QFile::remove(building);
  if (!dm.CreateNewLog(building, &error)) return fail(error);

  TImportOptions options;
  options.showError = showError;  // no duplicate check: every old record is taken
  TLogImport import(env, options);
  import.OnCounters = dialogs.onCounters;
  if (dialogs.conversionStarted) dialogs.conversionStarted(copy);
  import.Begin();
  const bool read = import.ImportTovakFile(copy, layout, [&dialogs](int percent) {
    if (dialogs.onProgress) dialogs.onProgress(percent);
    return true;  // a conversion cannot be stopped
  });
  import.Finish(true);
  if (dialogs.conversionFinished) dialogs.conversionFinished();
  result->counters = import.Counters();
  if (!read) return fail(QStringLiteral("Can not read ") + copy);
  // Close writes the converted log with its statistics record.
  if (!dm.CloseLog(&error)) return fail(error);
  if (std::rename(QFile::encodeName(building).constData(), QFile::encodeName(path).constData()) != 0)
    return fail(QStringLiteral("Can not replace ") + path);
  // The saves of the half-built log left its backup copy; the old log's own copy stays.
  QFile::remove(BackupPathFor(building));
  lock.Release();
  if (!dm.OpenLog(path, &result->error)) {
    ShowMessage(result->error, QStringLiteral("Error!"));
    return false;
  }
  result->converted = true;
  result->path = path;
  return true;
}
