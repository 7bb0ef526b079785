#include "common/ScopedRollback.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(ScopedRollback, UndoRunsOnThrowAndNotAfterCommit) {
  int undone = 0;
  try {
    TScopedRollback undo([&] { ++undone; });
    throw std::runtime_error("fails");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(undone, 1);
  {
    TScopedRollback undo([&] { ++undone; });
    undo.Commit();
  }
  EXPECT_EQ(undone, 1);
}

TEST(ScopedRollback, ValueIsPutBackOnEveryExit) {
  bool busy = false;
  {
    TScopedValue guard(busy, true);
    EXPECT_TRUE(busy);
    EXPECT_FALSE(guard.Saved());
  }
  EXPECT_FALSE(busy);
  try {
    TScopedValue guard(busy, true);
    throw std::runtime_error("fails");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(busy);
}
