// Background saves: snapshots, ordering, waiting, failures and crashes mid-write.
#include "log/DataMod.h"
#include "log/LogSaver.h"
#include "LogTestFiles.h"
#include "support/TestSupport.h"
#include "table/TableImage.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TTarnTable> SmallTable(int records) {
  auto t = std::make_unique<TTarnTable>();
  t->FieldDefs = {{"Call", TTarnFieldKind::SmallStr, 20, false, {}}};
  t->Open();
  for (int i = 0; i < records; ++i) {
    t->Append();
    t->FieldByName("Call")->SetAsString(QString("K%1").arg(i));
    t->Post();
  }
  return t;
}

TEST(LogSaver, TheSnapshotIsWhatGetsWritten) {
  TTestDataFolder data;
  const QString path = data.File("snap.tvk");
  auto t = SmallTable(50);
  TLogSaver::Instance().Save(t->Snapshot(), path, false);
  for (int i = 0; i < 20; ++i) {  // changes after the snapshot are not in this save
    t->Append();
    t->FieldByName("Call")->SetAsString("LATE");
    t->Post();
  }
  ASSERT_TRUE(TLogSaver::Instance().Wait());
  EXPECT_EQ(RecordsInFile(path), 50);
}

TEST(LogSaver, WaitCoversEverySaveStartedSoFar) {
  TTestDataFolder data;
  const QString a = data.File("a.tvk");
  const QString b = data.File("b.tvk");
  auto t = SmallTable(2000);
  SaveLogInBackground(*t, a, false);
  SaveLogInBackground(*t, b, false);
  t->Append();
  t->FieldByName("Call")->SetAsString("NEWEST");
  t->Post();
  EXPECT_TRUE(SaveLogInBackground(*t, a, true));
  EXPECT_FALSE(TLogSaver::Instance().Busy());
  EXPECT_EQ(RecordsInFile(a), 2001);  // the newest snapshot of a wins
  EXPECT_EQ(RecordsInFile(b), 2000);
}

TEST(LogSaver, BackupCopyBeforeEachSave) {
  TTestDataFolder data;
  const QString path = data.File("log.tvk");
  auto t = SmallTable(3);
  t->SaveOptions = savAutoBackup;
  ASSERT_TRUE(SaveLogInBackground(*t, path, true));
  t->Append();
  t->FieldByName("Call")->SetAsString("FOURTH");
  t->Post();
  ASSERT_TRUE(SaveLogInBackground(*t, path, true));
  EXPECT_EQ(RecordsInFile(path), 4);
  EXPECT_EQ(RecordsInFile(data.File("log.~d")), 3);
}

TEST(LogSaver, AFailedSaveIsReportedAndTriedAgain) {
  TTestDataFolder data;
  // A regular file where the log's folder should be: no one, not even root, can write there.
  WriteWholeFile(data.File("blocked"), "x");
  QString path = data.File("blocked/log.tvk");
  TDataMod dm;
  QSignalSpy failed(&dm, &TDataMod::SaveFailed);
  auto t = SmallTable(3);
  EXPECT_FALSE(SaveLogInBackground(*t, path, true));
  EXPECT_FALSE(TLogSaver::Instance().LastError(path).isEmpty());
  QCoreApplication::processEvents();
  ASSERT_EQ(failed.count(), 1);
  EXPECT_EQ(failed.at(0).at(0).toString(), QFileInfo(path).absoluteFilePath());
  // Once the obstacle is gone, the next save writes everything.
  QFile::remove(data.File("blocked"));
  QDir().mkpath(data.File("blocked"));
  EXPECT_TRUE(SaveLogInBackground(*t, path, true));
  EXPECT_EQ(RecordsInFile(path), 3);
  EXPECT_TRUE(TLogSaver::Instance().LastError(path).isEmpty());
}

// A writer killed at any moment leaves either the old complete file or the new one.
TEST(LogSaver, KillingAWriterNeverLeavesAHalfWrittenLog) {
  TTestDataFolder data;
  const QString path = data.File("crash.tvk");
  ASSERT_EQ(RunCli({"log", "gen", path, "1000", "--seed", "7"}).exitCode, 0);
  ASSERT_EQ(RecordsInFile(path), 1000);
  QRandomGenerator rng(42);
  int killedMidway = 0;
  for (int i = 0; i < 12; ++i) {
    QProcess p;
    p.start(QStringLiteral(TOVAK_CLI_PATH), {"log", "gen", path, i % 2 ? "1000" : "150000", "--seed", "7"});
    ASSERT_TRUE(p.waitForStarted());
    QThread::msleep(rng.bounded(5, 300));
    if (p.state() == QProcess::Running) {
      ++killedMidway;
      p.kill();
    }
    p.waitForFinished();
    const int n = RecordsInFile(path);
    EXPECT_TRUE(n == 1000 || n == 150000) << "after run " << i << ": " << n;
  }
  EXPECT_GT(killedMidway, 0);
}

}  // namespace
