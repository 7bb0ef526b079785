// The log read ahead while the program starts: the open takes it only while the file is
// the version that was read, and a protected log is left to the open.
#include "log/DataMod.h"
#include "log/LogPreload.h"
#include "log/LogSaver.h"
#include "log/SyntheticLog.h"
#include "support/TestSupport.h"
#include "table/TableImage.h"

#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

namespace {

class LogPreloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = data_.File("Ahead.tvk");
    QString error;
    ASSERT_TRUE(WriteSyntheticLogFile(path_, 50, 3, &error)) << error.toStdString();
  }
  void TearDown() override { DropLogPreload(); }
  TTestDataFolder data_;
  QString path_;
};

TEST_F(LogPreloadTest, TheOpenTakesTheReadOnlyWhileTheFileIsUnchanged) {
  StartLogPreload(path_);
  const std::optional<TTableReadResult> read = TakeLogPreload(path_, StampOfFile(path_));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->content.records.size(), 50u);
  // Used up: a second open reads the file itself.
  EXPECT_FALSE(TakeLogPreload(path_, StampOfFile(path_)));

  // Another file, or the same file written since, is not taken.
  StartLogPreload(path_);
  EXPECT_FALSE(TakeLogPreload(data_.File("Other.tvk"), StampOfFile(path_)));
  StartLogPreload(path_);
  while (!LogPreloadFinished()) QThread::msleep(1);
  QString error;
  ASSERT_TRUE(WriteSyntheticLogFile(path_, 7, 4, &error));
  EXPECT_FALSE(TakeLogPreload(path_, StampOfFile(path_)));

  // A missing file and a protected image are not read ahead.
  StartLogPreload(data_.File("Missing.tvk"));
  EXPECT_FALSE(TakeLogPreload(data_.File("Missing.tvk"), StampOfFile(path_)));
  QByteArray image;
  ASSERT_TRUE(LoadImageFile(path_, &image, &error));
  TTableReadResult plain = ReadTableImage(image, {});
  TTableWriteOptions protect;
  protect.password = QStringLiteral("s3cret");
  QByteArray locked;
  ASSERT_TRUE(WriteTableImage(plain.content, protect, &locked, &error));
  ASSERT_TRUE(SaveImageToFile(locked, path_, false, &error));
  StartLogPreload(path_);
  EXPECT_FALSE(TakeLogPreload(path_, StampOfFile(path_)));
}

// A log written between the read-ahead and the open opens as it is on the disk.
TEST_F(LogPreloadTest, ALogWrittenAfterTheReadAheadOpensAsWritten) {
  StartLogPreload(path_);
  while (!LogPreloadFinished()) QThread::msleep(1);
  QString error;
  ASSERT_TRUE(WriteSyntheticLogFile(path_, 20, 5, &error));
  {
    TDataMod dm;
    ASSERT_TRUE(dm.OpenLog(path_, &error)) << error.toStdString();
    EXPECT_EQ(dm.LogTable.RecordCount(), 20);
    dm.CloseLog(nullptr);
  }
  StartLogPreload(path_);
  TDataMod dm;
  ASSERT_TRUE(dm.OpenLog(path_, &error)) << error.toStdString();
  EXPECT_EQ(dm.LogTable.RecordCount(), 20);
  dm.CloseLog(nullptr);
  TLogSaver::Instance().Wait();
}

}  // namespace
