// Look-ups on several threads while the list is reloaded: every answer comes from one
// whole list, never from a half-built one. Run it under ThreadSanitizer too.
#include "callsign/FndCall.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// A list in which every call resolves to a country named after `tag` with WAZ `zone`.
QByteArray ListImage(const char* tag, int zone) {
  QByteArray out;
  for (int i = 0; i < 50; ++i) {
    out += QByteArray("Land ") + tag + ' ' + QByteArray::number(i) + ':' + QByteArray::number(zone) + ":1:EU:0:0:0:P" +
           QByteArray::number(i) + ":0:" + QByteArray::number(i + 1) + ":\n";
    out += "    =C" + QByteArray::number(i) + "X,C" + QByteArray::number(i) + "$*;\n";
  }
  return out;
}

TEST(FndCall, ResolvesWhileTheListIsReloaded) {
  TTestDataFolder folder;
  const QString pathA = folder.File("a.dat");
  const QString pathB = folder.File("b.dat");
  WriteWholeFile(pathA, ListImage("A", 1));
  WriteWholeFile(pathB, ListImage("B", 2));
  ASSERT_TRUE(LoadCountryList(pathA));

  constexpr int kReaders = 4;
  constexpr int kLookups = 2000;  // per reader, at the least
  constexpr int kReloads = 10;    // at the least, while the readers run
  std::atomic<int> readersDone{0};
  std::atomic<int> reloads{0};
  std::atomic<int> bad{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < kReaders; ++t) {
    readers.emplace_back([&, t] {
      for (int i = t; i < kLookups + t || reloads.load() < kReloads; ++i) {
        const int n = i % 50;
        const QString call = QStringLiteral("C%1%2").arg(n).arg(i % 2 ? "X" : "1AB");
        const TCountryData d = FindCountry(call);
        const bool fromA = d.WAZ == 1 && d.Name == QStringLiteral("Land A %1").arg(n);
        const bool fromB = d.WAZ == 2 && d.Name == QStringLiteral("Land B %1").arg(n);
        if (!(fromA || fromB) || d.ADIF != n + 1) ++bad;
        if (i % 64 == 0) std::this_thread::yield();  // give the reloading thread its turn
      }
      ++readersDone;
    });
  }
  int failedLoads = 0;
  for (int round = 0; readersDone.load() < kReaders; ++round) {
    if (!LoadCountryList(round % 2 ? pathA : pathB)) {
      ++failedLoads;
      reloads = kReloads;  // let the readers finish
      break;
    }
    ++reloads;
  }
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(failedLoads, 0);
  EXPECT_EQ(bad.load(), 0);
  EXPECT_GE(reloads.load(), kReloads);
  FreeCountryList();
}

}  // namespace
