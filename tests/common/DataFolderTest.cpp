#include "common/DataFolder.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(DataFolder, EnvironmentOverridesAndEndsWithSlash) {
  TTestDataFolder data;
  EXPECT_EQ(DataFolder(), data.Path());
  EXPECT_TRUE(DataFolder().endsWith('/'));
  EXPECT_TRUE(ProgramFolder().endsWith('/'));
}

TEST(DataFolder, XdgFolderIsFoundWhateverItsCase) {
  QTemporaryDir home;
  TScopedEnv noOverride("TOVAK_DATA_DIR", QString());
  qunsetenv("TOVAK_DATA_DIR");
  TScopedEnv xdg("XDG_DATA_HOME", home.path());
  ResetFolders();
  EXPECT_EQ(DataFolder(), home.path() + "/Tovak/");
  ASSERT_TRUE(QDir(home.path()).mkdir("tovak"));
  ResetFolders();
  EXPECT_EQ(DataFolder(), home.path() + "/tovak/");
  ResetFolders();
}

TEST(DataFolder, ResolvesEachComponentCaseInsensitively) {
  TTestDataFolder data;
  ASSERT_TRUE(QDir(data.Path()).mkpath("log"));
  WriteWholeFile(data.File("log/NewLog.TVK"), "x");
  EXPECT_EQ(DataPath("Log/NewLog.tvk"), data.Path() + "log/NewLog.TVK");
  EXPECT_EQ(DataPath("Log\\NewLog.tvk"), data.Path() + "log/NewLog.TVK");  // stored with '\'
  EXPECT_EQ(DataPath("DATA/Calls.dat"), data.Path() + "DATA/Calls.dat");   // missing: as asked
  EXPECT_EQ(DataPath("Log/"), data.Path() + "log/");
}

TEST(DataFolder, DataFolderCopyIsReadFirst) {
  TTestDataFolder data;
  QTemporaryDir program;
  TScopedEnv env("TOVAK_PROGRAM_DIR", program.path());
  ResetFolders();
  WriteWholeFile(program.path() + "/country.dat", "shipped");
  EXPECT_EQ(ReadableDataFile("country.dat"), program.path() + "/country.dat");
  WriteWholeFile(data.File("country.dat"), "edited");
  EXPECT_EQ(ReadableDataFile("country.dat"), data.File("country.dat"));
  ResetFolders();
}

}  // namespace
