#include "common/ThreadsafeString.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(ThreadsafeString, AppendTakeAndClear) {
  TThreadsafeString s;
  EXPECT_TRUE(s.IsEmpty());
  s.Append("DX de ");
  s.Append("");
  EXPECT_FALSE(s.IsEmpty());
  s.Append("K1ABC");
  EXPECT_EQ(s.TakeAndClear(), "DX de K1ABC");
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_EQ(s.TakeAndClear(), "");
}

TEST(ThreadsafeString, NothingIsLostBetweenThreads) {
  TThreadsafeString s;
  constexpr int kLines = 20000;
  std::thread writer([&] {
    for (int i = 0; i < kLines; ++i) s.Append("x");
  });
  qsizetype total = 0;
  while (total < kLines) {
    if (!s.IsEmpty()) total += s.TakeAndClear().size();
  }
  writer.join();
  EXPECT_EQ(total + s.TakeAndClear().size(), kLines);
}

}  // namespace
