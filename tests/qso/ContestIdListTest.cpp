// The contest identifier file: lines split at their first "#", sorted by identifier.
#include "qso/ContestIdList.h"
#include "support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Each case lists the raw file lines and the identifier-description pairs expected back, in result
// order.
TEST(ContestIdList, LinesSplitAtTheFirstHashAndSortedByIdentifier) {
  const struct Case {
    const char* what;
    QStringList lines;
    std::vector<std::pair<QString, QString>> ids;
  } cases[] = {
      {"spaces around # are trimmed", {"  CQ-WW-CW  #  CQ WW DX Contest (CW)  "}, {{"CQ-WW-CW", "CQ WW DX Contest (CW)"}}},
      {"no # gives an empty identifier and the whole line", {"  just a note  "}, {{"", "just a note"}}},
      {"only the first # splits", {"A#b#c"}, {{"A", "b#c"}}},
      {"blank lines are left out", {"", "   ", "X#y"}, {{"X", "y"}}},
      {"sorted by identifier, equal ones in file order",
       {"RDXC#Russian DX", "ARRL-DX-CW#ARRL DX CW", "IOTA#first", "IOTA#second"},
       {{"ARRL-DX-CW", "ARRL DX CW"}, {"IOTA", "first"}, {"IOTA", "second"}, {"RDXC", "Russian DX"}}},
      {"identifier cut to 30, description to 50",
       {QString(40, 'I') + "#" + QString(60, 'd')},
       {{QString(30, 'I'), QString(50, 'd')}}},
  };
  for (const Case& c : cases) {
    const std::vector<TContestId> got = ParseContestIds(c.lines);
    // The size is asserted first so the loop below never reads past either list.
    ASSERT_EQ(got.size(), c.ids.size()) << c.what;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].id, c.ids[i].first) << c.what;
      EXPECT_EQ(got[i].description, c.ids[i].second) << c.what;
    }
  }
}

TEST(ContestIdList, AMissingFileIsNoList) {
  TTestDataFolder folder;
  // With no file the result has no value, which differs from a list with no entries, so callers
  // can tell a missing file from an empty one.
  EXPECT_FALSE(ReadContestIds(folder.File("DATA/ContestID.dat")).has_value());
  ASSERT_TRUE(QDir().mkpath(folder.File("DATA")));
  // CRLF endings and spaces around the hash are handled, and AA-CW sorts ahead of WAE-CW.
  WriteWholeFile(folder.File("DATA/ContestID.dat"), "WAE-CW # WAE DX Contest (CW)\r\nAA-CW#All Asian (CW)\r\n");
  const auto ids = ReadContestIds(folder.File("DATA/ContestID.dat"));
  ASSERT_TRUE(ids.has_value());
  ASSERT_EQ(ids->size(), 2u);
  EXPECT_EQ((*ids)[0].id, "AA-CW");
  EXPECT_EQ((*ids)[1].description, "WAE DX Contest (CW)");
  // Once the folder has its own file, the path leads to it.
  EXPECT_EQ(ContestIdPath(), folder.File("DATA/ContestID.dat"));
}

TEST(ContestIdList, WithoutItsOwnListTheShippedOneIsRead) {
  TTestDataFolder folder;
  // In a fresh folder the path must still lead to a readable list, unlike the missing folder file
  // above.
  const auto ids = ReadContestIds(ContestIdPath());
  ASSERT_TRUE(ids.has_value()) << ContestIdPath().toStdString();
  ASSERT_GT(ids->size(), 20u);
  // Every shipped line has both an identifier and a description.
  for (const TContestId& c : *ids) EXPECT_FALSE(c.id.isEmpty() || c.description.isEmpty()) << c.description.toStdString();
}

}  // namespace
