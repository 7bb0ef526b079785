// The reload notice reaches a Tovak listening on the same data folder, through the real
// single-instance guard of the logging program.
#include "app/SingleInstance.h"
#include "common/DataFolder.h"
#include "countrylist_editor/ReloadNotice.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(ReloadNotice, ReachesTheTovakOfTheSameDataFolder) {
  TTestDataFolder data;
  EXPECT_FALSE(SendReloadNotice(300));  // no Tovak: nothing answers, nothing waits long

  TSingleInstance tovak(TSingleInstance::NameFor(DataFolder()), TSingleInstance::LockPathFor(DataFolder()));
  ASSERT_TRUE(tovak.Acquire());
  QStringList received;
  QObject::connect(&tovak, &TSingleInstance::MessageReceived, [&](const QString& m) { received << m; });
  ASSERT_TRUE(SendReloadNotice());
  ASSERT_TRUE(ProcessUntil([&] { return !received.isEmpty(); }));
  EXPECT_EQ(received, QStringList{"ReloadCTY_Message"});

  // A Tovak of another data folder hears nothing.
  received.clear();
  {
    TTestDataFolder other;
    EXPECT_FALSE(SendReloadNotice(300));
  }
  ProcessUntil([] { return false; }, 200);
  EXPECT_TRUE(received.isEmpty());
}

}  // namespace
