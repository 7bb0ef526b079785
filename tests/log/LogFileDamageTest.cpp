// Nothing lost under damage, links and failed writes: a log whose header lost records, a log
// opened through a symbolic link, the copies kept before bulk changes, what a killed save
// left behind, and the holder named by the lock.
#include "log/DataMod.h"
#include "log/LogCopies.h"
#include "log/LogFileLock.h"
#include "log/LogSaver.h"
#include "LogTestFiles.h"
#include "support/TestSupport.h"
#include "table/TableImage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// A closed log of `count` contacts (and its statistics record).
void MakeLog(const QString& path, int count) {
  TDataMod dm;
  QString error;
  ASSERT_TRUE(dm.CreateNewLog(path, &error)) << error.toStdString();
  for (int i = 0; i < count; ++i) Add(dm, QStringLiteral("K%1AA").arg(i));
  ASSERT_TRUE(dm.CloseLog(&error)) << error.toStdString();
}

// The header's record count (a plain image: bytes 5 to 8) set to `count`, byte for byte.
QByteArray LowerCount(const QByteArray& image, qint32 count) {
  QByteArray out = image;
  out.replace(5, 4, QByteArray(reinterpret_cast<const char*>(&count), 4));
  return out;
}

// 20 contacts, the header lowered to 1: tovak-cli and a data module without an answer
// refuse and leave the file as it is; read-only opens all without writing; a repair
// keeps a copy of the damaged file and writes every record back.
TEST(LogDamage, ALoweredRecordCountIsNeverSavedOver) {
  TTestDataFolder data;
  TSavesFinished saves;
  const QString path = data.File("Log/damaged.tvk");
  MakeLog(path, 20);
  ASSERT_EQ(RecordsInFile(path), 21);
  const QByteArray damaged = LowerCount(ReadWholeFile(path), 1);
  WriteWholeFile(path, damaged);
  QFile::remove(BackupPathFor(path));

  const TCliResult cli = RunCli({"log", "add", path, "Call=DL1AA", "Freq=7.01", "Mode=CW"});
  EXPECT_EQ(cli.exitCode, 1);
  EXPECT_TRUE(cli.err.contains("Number of records read (21) does not match declared record count (1)"))
      << cli.err.toStdString();
  EXPECT_EQ(ReadWholeFile(path), damaged);
  EXPECT_FALSE(QFileInfo::exists(BackupPathFor(path)));

  QString error;
  {
    TDataMod dm;
    EXPECT_FALSE(dm.OpenLog(path, &error));
    EXPECT_TRUE(error.contains("was left as it was")) << error.toStdString();
    EXPECT_FALSE(dm.LogTable.Active());
  }
  {
    TDataMod dm;
    QString asked;
    dm.Hooks.damagedLog = [&](const QString&, const QString& message) {
      asked = message;
      return TDamagedLogAnswer::ReadOnly;
    };
    ASSERT_TRUE(dm.OpenLog(path, &error)) << error.toStdString();
    EXPECT_TRUE(asked.contains("declared record count (1)")) << asked.toStdString();
    EXPECT_TRUE(dm.LogReadOnly());
    EXPECT_EQ(dm.LogTable.RecordCount(), 20);
    EXPECT_THROW(Add(dm, "DL2BB"), ETarnError);
    dm.LogTable.Cancel();
    EXPECT_FALSE(dm.SaveLog(true));
    EXPECT_FALSE(dm.ClearLog(&error));
    EXPECT_EQ(dm.LogTable.RecordCount(), 20);
    EXPECT_TRUE(dm.CloseLog(&error));
    EXPECT_EQ(ReadWholeFile(path), damaged);
  }
  {
    TDataMod dm;
    dm.Hooks.damagedLog = [](const QString&, const QString&) { return TDamagedLogAnswer::Repair; };
    ASSERT_TRUE(dm.OpenLog(path, &error)) << error.toStdString();
    EXPECT_FALSE(dm.LogReadOnly());
    EXPECT_EQ(dm.LogTable.RecordCount(), 20);
    const QStringList copies = LogCopies(path);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(ReadWholeFile(copies[0]), damaged);
    Add(dm, "DL3CC");
    ASSERT_TRUE(dm.CloseLog(&error)) << error.toStdString();
  }
  EXPECT_EQ(RecordsInFile(path), 22);
}

// A log opened through a symbolic link is the file the link leads to: one lock for both
// names, and a backup that is a real earlier version beside that file; the link stays a link.
TEST(LogLinks, ALogThroughALinkIsTheFileItLeadsTo) {
  TTestDataFolder data;
  TSavesFinished saves;
  const QString real = data.File("Log/real.tvk");
  const QString link = data.File("link.tvk");
  MakeLog(real, 1);
  ASSERT_TRUE(QFile::link(real, link));
  QString error;
  TDataMod first, second;
  ASSERT_TRUE(first.OpenLog(link, &error)) << error.toStdString();
  EXPECT_EQ(first.LogPath(), QFileInfo(real).canonicalFilePath());
  EXPECT_FALSE(second.OpenLog(real, &error));
  EXPECT_TRUE(error.startsWith("log is open in Tovak")) << error.toStdString();

  first.AutoSave = false;  // one save per contact, each waited for
  Add(first, "K1AA");
  ASSERT_TRUE(first.SaveLog(true));
  Add(first, "K2BB");
  ASSERT_TRUE(first.SaveLog(true));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(RecordsInFile(real), 3);
  EXPECT_EQ(RecordsInFile(BackupPathFor(real)), 2);
  EXPECT_FALSE(QFileInfo(BackupPathFor(real)).isSymLink());
  EXPECT_FALSE(QFileInfo::exists(BackupPathFor(link)));
  ASSERT_TRUE(first.CloseLog(&error));
}

// One copy per bulk command, named by date and time, the newest few kept; each opens as
// the log was.
TEST(LogCopies, KeptBeforeEachBulkChangeAndPruned) {
  TTestDataFolder data;
  TSavesFinished saves;
  const QString path = data.File("Log/bulk.tvk");
  MakeLog(path, 2);
  TDataMod dm;
  QString error, copy;
  ASSERT_TRUE(dm.OpenLog(path, &error)) << error.toStdString();
  for (int i = 0; i < kLogCopiesKept + 2; ++i) {
    ASSERT_TRUE(dm.KeepCopyBeforeBulkChange(&copy, &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(copy).fileName().startsWith("bulk.before-")) << copy.toStdString();
    Add(dm, QStringLiteral("DL%1AA").arg(i));
    ASSERT_TRUE(dm.SaveLog(true));
  }
  const QStringList copies = LogCopies(path);
  ASSERT_EQ(copies.size(), kLogCopiesKept);
  EXPECT_EQ(copies[0], copy);  // newest first
  EXPECT_EQ(RecordsInFile(copies[0]), 2 + kLogCopiesKept + 1);  // the file as the last save wrote it
  EXPECT_EQ(RecordsInFile(copies.last()), 2 + 2);

  // "Clear log" keeps one too.
  ASSERT_TRUE(dm.ClearLog(&error)) << error.toStdString();
  EXPECT_EQ(RecordsInFile(LogCopies(path)[0]), 2 + kLogCopiesKept + 2);
  ASSERT_TRUE(dm.CloseLog(&error));
}

// A save killed half-way leaves its temporary (and the backup's link) beside the log; the
// next open removes them and nothing else.
TEST(LogStaleFiles, WhatAKilledSaveLeftGoesAtOpen) {
  TTestDataFolder data;
  const QString path = data.File("Log/stale.tvk");
  MakeLog(path, 1);
  const QByteArray image = ReadWholeFile(path);
  WriteWholeFile(path + ".Ab3dE9", image.left(100));
  WriteWholeFile(data.File("Log/stale.~d.link"), image);
  WriteWholeFile(path + ".backup", image);  // a user's own file
  WriteWholeFile(path + ".Zq8WnX", "not a table");
  TDataMod dm;
  QString error;
  ASSERT_TRUE(dm.OpenLog(path, &error)) << error.toStdString();
  EXPECT_FALSE(QFileInfo::exists(path + ".Ab3dE9"));
  EXPECT_FALSE(QFileInfo::exists(data.File("Log/stale.~d.link")));
  EXPECT_TRUE(QFileInfo::exists(path + ".backup"));
  EXPECT_TRUE(QFileInfo::exists(path + ".Zq8WnX"));
  ASSERT_TRUE(dm.CloseLog(&error));
}

// On a disk that is really full (a small memory file system of its own mount namespace, so
// root only) a save fails saying so and where, and leaves the log and its older backup.
TEST(LogFullDisk, ASaveOnAFullDiskSaysSoAndKeepsLogAndBackup) {
  if (geteuid() != 0 || QStandardPaths::findExecutable("unshare").isEmpty())
    GTEST_SKIP() << "needs root and unshare to mount a small file system";
  TTestDataFolder data;
  const QString log = data.File("source.tvk");
  MakeLog(log, 150);
  ASSERT_GT(QFileInfo(log).size(), 8192);
  WriteWholeFile(data.File("older.~d"), ReadWholeFile(log).left(2000));
  const QString mount = data.File("full");
  ASSERT_TRUE(QDir().mkpath(mount));
  const QString script = QStringLiteral(
      "mount -t tmpfs -o size=512k tmpfs \"$1\" || exit 90\n"
      "cp \"$2\" \"$1/full.tvk\" && cp \"$3\" \"$1/full.~d\" || exit 91\n"
      "dd if=/dev/zero of=\"$1/filler\" bs=4k 2>/dev/null\n"
      "truncate -s -8K \"$1/filler\"\n"
      "\"$4\" log add \"$1/full.tvk\" Call=DL1AA Freq=7.01 Mode=CW\n"
      "echo \"exit=$?\"\n"
      "cmp -s \"$2\" \"$1/full.tvk\" && echo same-log\n"
      "cmp -s \"$3\" \"$1/full.~d\" && echo same-backup\n");
  QProcess p;
  p.start("unshare", {"-m", "sh", "-c", script, "sh", mount, log, data.File("older.~d"), TOVAK_CLI_PATH});
  ASSERT_TRUE(p.waitForFinished(60000));
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  const QString err = QString::fromUtf8(p.readAllStandardError());
  if (p.exitCode() == 90) GTEST_SKIP() << "no tmpfs mount here";
  EXPECT_TRUE(out.contains("exit=1")) << qPrintable(out + err);
  EXPECT_TRUE(err.contains("the disk is full (no room left in " + QFileInfo(mount).canonicalFilePath()))
      << qPrintable(err);
  EXPECT_FALSE(err.contains("Unknown error")) << qPrintable(err);
  EXPECT_TRUE(out.contains("same-log")) << qPrintable(out);
  EXPECT_TRUE(out.contains("same-backup")) << qPrintable(out);
}

// The refusal names tovak-cli when that is what holds the log.
TEST(LogFileGuard, TheRefusalNamesTovakCli) {
  TTestDataFolder data;
  const QString path = data.File("Log/held.tvk");
  MakeLog(path, 1);
  QProcess cli;
  const QString port = QString::number(20000 + getpid() % 20000);
  cli.start(QStringLiteral(TOVAK_CLI_PATH), {"wsjtx", "listen", path, "--port", port, "--seconds", "20"});
  ASSERT_TRUE(cli.waitForStarted(10000));
  ASSERT_TRUE(ProcessUntil([&] { return QFileInfo::exists(LogLockPath(path)); }, 15000));
  TDataMod dm;
  QString error;
  EXPECT_FALSE(dm.OpenLog(path, &error));
  EXPECT_TRUE(error.startsWith(QStringLiteral("log is open in tovak-cli (process %1)").arg(cli.processId())))
      << error.toStdString();
  cli.kill();
  cli.waitForFinished(10000);
}

}  // namespace
