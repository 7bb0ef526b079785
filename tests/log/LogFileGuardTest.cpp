// One log, one writer: the lock a log holds while it is open, and the check before each
// save that the file is still the version the log read.
#include "log/DataMod.h"
#include "log/LogFileLock.h"
#include "log/LogSaver.h"
#include "LogTestFiles.h"
#include "support/TestSupport.h"
#include "table/TableImage.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// While one data module has the log open, another (here or in tovak-cli) refuses it, and
// gets it once the first closed it.
TEST(LogFileGuard, AnOpenLogIsLockedUntilClose) {
  TTestDataFolder data;
  TSavesFinished saves;
  const QString path = data.File("Log/locked.tvk");
  TDataMod first, second;
  QString error;
  ASSERT_TRUE(first.CreateNewLog(path, &error)) << error.toStdString();
  Add(first, "K1AA");
  ASSERT_TRUE(first.SaveLog(true));
  const QByteArray before = ReadWholeFile(path);

  EXPECT_FALSE(second.OpenLog(path, &error));
  EXPECT_TRUE(error.startsWith("log is open in Tovak")) << error.toStdString();
  EXPECT_FALSE(second.LogTable.Active());
  EXPECT_FALSE(second.CreateNewLog(path, &error));

  const TCliResult cli = RunCli({"log", "add", path, "Call=DL1AA", "Freq=7.01", "Mode=CW"});
  EXPECT_EQ(cli.exitCode, 1);
  EXPECT_TRUE(cli.err.contains("log is open in Tovak")) << cli.err.toStdString();
  EXPECT_EQ(ReadWholeFile(path), before);

  ASSERT_TRUE(first.CloseLog(&error));
  EXPECT_FALSE(QFile::exists(LogLockPath(path)));
  ASSERT_TRUE(second.OpenLog(path, &error)) << error.toStdString();
  EXPECT_EQ(second.LogTable.RecordCount(), 1);
}

// The lock file names the process and the host: the owner's only, as every data-folder file.
TEST(LogFileGuard, LockFileIsOwnerOnly) {
  TTestDataFolder data;
  const mode_t oldMask = umask(022);
  TLogFileLock lock;
  QString error;
  const bool locked = lock.Acquire(data.File("owner.tvk"), &error);
  umask(oldMask);
  ASSERT_TRUE(locked) << error.toStdString();
  struct stat st {};
  ASSERT_EQ(stat(QFile::encodeName(LogLockPath(data.File("owner.tvk"))).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A lock left by a process that no longer runs (a crash) does not keep the log shut.
TEST(LogFileGuard, LockOfAProcessGoneIsTakenOver) {
  TTestDataFolder data;
  TSavesFinished saves;
  const QString path = data.File("Log/crashed.tvk");
  {
    TDataMod dm;
    QString error;
    ASSERT_TRUE(dm.CreateNewLog(path, &error));
    dm.CloseLog(&error);
  }
  // The lock file as a process would leave it: its id (one that is not running), host, name.
  WriteWholeFile(LogLockPath(path), "999999999\ntovak\n" + QSysInfo::machineHostName().toUtf8() + "\n");
  TDataMod dm;
  QString error;
  EXPECT_TRUE(dm.OpenLog(path, &error)) << error.toStdString();
}

// Another program wrote the file while the log was open: the save does not overwrite it, the
// log's own version goes to a copy beside it, the failure names both, and later saves go to
// the copy. A save of the log's own changes goes to the file as always.
TEST(LogFileGuard, SaveKeepsBothVersionsWhenTheFileChanged) {
  TTestDataFolder data;
  TSavesFinished saves;
  const QString path = data.File("Log/shared.tvk");
  TDataMod dm;
  QString error;
  ASSERT_TRUE(dm.CreateNewLog(path, &error));
  Add(dm, "K1AA");
  ASSERT_TRUE(dm.SaveLog(true));
  Add(dm, "K2BB");
  ASSERT_TRUE(dm.SaveLog(true));  // its own write is the version expected next
  EXPECT_EQ(RecordsInFile(path), 2);

  // Another program's version of the log: one contact more.
  {
    TTarnTable other;
    other.SetTableName(path);
    other.Open();
    other.Append();
    other.FieldByName("Call")->SetAsString("OTHER");
    other.FieldByName("Freq")->SetAsFloat(7.01);
    other.FieldByName("Mode")->SetAsString("CW");
    other.Post();
    other.SaveToFile(path);
  }
  const QByteArray theirs = ReadWholeFile(path);
  ASSERT_EQ(RecordsInFile(path), 3);
  Add(dm, "K3CC");
  EXPECT_FALSE(dm.SaveLog(true));
  const QString copy = TLogSaver::Instance().ConflictCopy(path);
  ASSERT_FALSE(copy.isEmpty());
  EXPECT_EQ(ReadWholeFile(path), theirs);
  EXPECT_EQ(RecordsInFile(copy), 3);
  const QString message = TLogSaver::Instance().LastError(path);
  EXPECT_TRUE(message.contains("changed by another program")) << message.toStdString();
  EXPECT_TRUE(message.contains(copy)) << message.toStdString();

  Add(dm, "K4DD");
  dm.SaveLog(true);
  EXPECT_EQ(RecordsInFile(copy), 4);
  EXPECT_EQ(ReadWholeFile(path), theirs);
  dm.CloseLog(&error);
  EXPECT_EQ(ReadWholeFile(path), theirs);
  EXPECT_EQ(RecordsInFile(copy), 5);  // with the statistics record of close
}

}  // namespace
