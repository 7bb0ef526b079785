// The flat sort keys must order records exactly as the field-by-field comparison does, for
// every kind of index field, both directions and case-insensitive text.
#include "table/TarnDatasetCompare.h"

#include <QList>

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace {

struct Fixture {
  TTarnFieldList fields;
  std::vector<TTarnRecordData> records;
};

Fixture MakeRecords() {
  Fixture fx;
  fx.fields.Add(MakeField("Call", TTarnFieldKind::SmallStr, 15));  // 0
  fx.fields.Add(MakeField("Num", TTarnFieldKind::SmallStr, 6));    // 1, right-aligned
  fx.fields.Add(MakeField("N", TTarnFieldKind::Integer));          // 2
  fx.fields.Add(MakeField("Big", TTarnFieldKind::Int64));          // 3
  fx.fields.Add(MakeField("S", TTarnFieldKind::SmallInt));         // 4
  fx.fields.Add(MakeField("F", TTarnFieldKind::Double));           // 5
  fx.fields.Add(MakeField("B", TTarnFieldKind::Boolean));          // 6
  fx.fields.Add(MakeField("Text", TTarnFieldKind::String, 200));   // 7
  fx.fields.Add(MakeField("Memo", TTarnFieldKind::Memo));          // 8
  const QList<QByteArray> texts = {"", "A", "a", "AB", "ab", "ABCDEFGH", "ABCDEFGHI", "abcdefghij", "ABCDEFGH1", "Z",
                                   "\xE4\xF6", "\xC4", "9", "10",
                                   // Long shared beginnings: keys equal over 16 bytes and more.
                                   "ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNOPQRS1", "abcdefghijklmnopqrs2"};
  const QList<QByteArray> memos = {QByteArray(), QByteArray("x"), QByteArray("x\0", 2), QByteArray("x\0y", 3),
                                   QByteArray("x\1"), QByteArray("\0", 1), QByteArray("ABCDEFGH\0", 9)};
  const std::vector<qint32> ints = {0, 1, -1, 1000, -1000, std::numeric_limits<qint32>::max(),
                                    std::numeric_limits<qint32>::min()};
  const std::vector<qint64> bigs = {0, -5, 5, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};
  const std::vector<double> doubles = {0.0, -0.0, 1.5, -1.5, 1e300, -1e-300, 14.074, 14.0740001};
  std::mt19937 random(7);
  auto pick = [&random](const auto& list) { return list[static_cast<qsizetype>(random() % list.size())]; };
  for (int i = 0; i < 400; ++i) {
    TTarnRecordData r(fx.fields);
    r.SetBytes(fx.fields[0], pick(texts).left(15));
    r.SetBytes(fx.fields[1], pick(texts).left(6));
    r.SetInt32(fx.fields[2], pick(ints));
    r.SetInt64(fx.fields[3], pick(bigs));
    r.SetInt16(fx.fields[4], static_cast<qint16>(pick(ints)));
    r.SetDouble(fx.fields[5], pick(doubles));
    r.SetInt16(fx.fields[6], static_cast<qint16>(random() % 2));
    if (random() % 3) r.SetBytes(fx.fields[7], pick(texts));
    r.SetBytes(fx.fields[8], pick(memos));
    fx.records.push_back(r);
  }
  return fx;
}

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// The field-by-field comparison of two records on `index`, the order the keys must give.
int ExpectedOrder(const Fixture& fx, const std::vector<int>& index, const std::vector<bool>& right, bool ci,
                  bool desc, const TTarnRecordData& a, const TTarnRecordData& b) {
  for (int idx : index) {
    const int c = CompareField(fx.fields[idx], a, b, ci, right[static_cast<size_t>(idx)]);
    if (c != 0) return Sign(desc ? -c : c);
  }
  return 0;
}

TEST(SortKeys, OrderEqualsFieldComparisonForEveryKindAndOption) {
  const Fixture fx = MakeRecords();
  std::vector<bool> right(static_cast<size_t>(fx.fields.Count()), false);
  right[1] = true;
  const std::vector<std::vector<int>> indexes = {{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {6, 0, 2}, {8, 5, 1, 3}};
  for (const auto& index : indexes) {
    for (const bool ci : {false, true}) {
      for (const bool desc : {false, true}) {
        TTarnSortKeys keys(fx.fields, index, right, ci, desc);
        for (const auto& r : fx.records) keys.Add(r);
        auto expected = [&](size_t a, size_t b) {
          return ExpectedOrder(fx, index, right, ci, desc, fx.records[a], fx.records[b]);
        };
        for (size_t a = 0; a < fx.records.size(); a += 3)
          for (size_t b = 0; b < fx.records.size(); ++b)
            ASSERT_EQ(Sign(keys.Compare(a, b)), expected(a, b))
                << "index of " << index.size() << " fields from " << index[0] << " ci " << ci << " desc " << desc
                << " records " << a << ", " << b;
        // The sorted order is the stable order of the field comparison.
        std::vector<uint32_t> stable(fx.records.size());
        for (size_t i = 0; i < stable.size(); ++i) stable[i] = static_cast<uint32_t>(i);
        std::stable_sort(stable.begin(), stable.end(), [&](uint32_t a, uint32_t b) { return expected(a, b) < 0; });
        EXPECT_EQ(keys.SortedOrder(), stable);
        EXPECT_FALSE(keys.InOrder());
      }
    }
  }
}

// A large set is sorted in two halves on two threads, merged, and its runs of equal first
// bytes sorted deeper on two threads. With each record a hundred times over, equal keys
// span the halves and the seam between the deeper sorts; they must keep the order added.
TEST(SortKeys, LargeSetsSortAsTheStableFieldComparison) {
  const Fixture fx = MakeRecords();
  std::vector<bool> right(static_cast<size_t>(fx.fields.Count()), false);
  right[1] = true;
  const size_t count = 40000;  // above the size that splits the work
  auto record = [&fx](size_t i) -> const TTarnRecordData& { return fx.records[(i * 7) % fx.records.size()]; };
  const std::vector<std::vector<int>> indexes = {{8, 0, 5, 1}, {7, 2}, {6, 4, 0}};
  for (const auto& index : indexes) {
    for (const bool ci : {false, true}) {
      for (const bool desc : {false, true}) {
        TTarnSortKeys keys(fx.fields, index, right, ci, desc);
        keys.AddAll(count, record);
        std::vector<uint32_t> stable(count);
        for (size_t i = 0; i < count; ++i) stable[i] = static_cast<uint32_t>(i);
        std::stable_sort(stable.begin(), stable.end(), [&](uint32_t a, uint32_t b) {
          return ExpectedOrder(fx, index, right, ci, desc, record(a), record(b)) < 0;
        });
        EXPECT_EQ(keys.SortedOrder(), stable) << "index from field " << index[0] << " ci " << ci << " desc " << desc;
      }
    }
  }
}

// A large set is keyed in two halves on two threads; the joined keys must be those of the
// records added one by one, across the seam between the halves too.
TEST(SortKeys, KeysBuiltInTwoHalvesEqualKeysAddedOneByOne) {
  const Fixture fx = MakeRecords();
  std::vector<bool> right(static_cast<size_t>(fx.fields.Count()), false);
  right[1] = true;
  const std::vector<int> index = {8, 0, 5, 1};
  const size_t count = 40000;  // above the size that splits the work
  auto record = [&fx](size_t i) -> const TTarnRecordData& { return fx.records[(i * 7) % fx.records.size()]; };
  TTarnSortKeys together(fx.fields, index, right, false, false);
  together.AddAll(count, record);
  TTarnSortKeys oneByOne(fx.fields, index, right, false, false);
  for (size_t i = 0; i < count; ++i) oneByOne.Add(record(i));
  ASSERT_EQ(together.Count(), count);
  for (size_t a : {size_t{0}, count / 2 - 1, count / 2, count / 2 + 1, count - 1})
    for (size_t b = 0; b < count; b += 97)
      ASSERT_EQ(Sign(together.Compare(a, b)), Sign(oneByOne.Compare(a, b))) << a << ", " << b;
  EXPECT_EQ(together.SortedOrder(), oneByOne.SortedOrder());
}

}  // namespace
