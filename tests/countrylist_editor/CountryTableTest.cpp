// The country table: loading with continuation lines, the editor's order, and Save with
// "country.bak" in the data folder, read back to the same records.
#include "EditorFixture.h"

#include "common/DataFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <sys/stat.h>

namespace {

TEST(CountryTable, LoadsContinuationLinesInTheEditorsOrder) {
  TTestDataFolder data;
  TTarnTable table;
  std::vector<int> progress;
  QString error;
  ASSERT_TRUE(LoadCountryTable(table, EditorFixture(), &error, [&](int lines) { progress.push_back(lines); }));
  ASSERT_EQ(table.RecordCount(), 6);
  EXPECT_EQ(progress.front(), 0);
  EXPECT_EQ(progress.back(), 14);  // every line counted
  EXPECT_EQ(table.RecNo(), 1);
  QStringList order;
  for (const TCountryFileRecord& r : CountryTableRecords(table)) order << r.MainPrefix;
  EXPECT_EQ(order, (QStringList{"3A", "UA", "UA2", "UA9", "VK9C", "XX"}));

  GoTo(table, "VK9C");
  const TCountryFileRecord cocos = CurrentCountryRecord(table);
  // Three indented lines joined as they stand, without separators added.
  EXPECT_EQ(cocos.PrefixList,
            "AX9C,AX9Y,VH9C,VH9Y,VI9C,VI9Y,VJ9C,VJ9Y,VK9C,VK9Y,VL9C,VL9Y,VM9C,"
            "VM9Y,VN9C,VN9Y,VZ9C,VZ9Y,=VK9AA,=VK9CC,=VK9CY,=VK9DD,=VK9EC,=VK9FC,=VK9GC,=VK9XX;");
  EXPECT_EQ(cocos.Name, "Cocos (Keeling) Islands");
  EXPECT_DOUBLE_EQ(cocos.Latitude, -12.17);
  EXPECT_DOUBLE_EQ(cocos.DiffrentUTC, -6.5);
  EXPECT_EQ(cocos.Flag, 40);
  GoTo(table, "XX");
  EXPECT_EQ(CurrentCountryRecord(table).ADIF, 0);  // an empty number is 0 in the table

  EXPECT_FALSE(LoadCountryTable(table, data.File("none.dat"), &error));
  EXPECT_TRUE(table.Active());
  EXPECT_TRUE(table.IsEmpty());

  // A value the table cannot hold stops the load with nothing half-loaded left to save.
  WriteWholeFile(data.File("odd.dat"), ReadWholeFile(EditorFixture()) +
                                           "Zeta:  1:  1:  ABCDEFGHIJKLMNOP:  0:  0:  0:  ZZ:  0:  0:\r\n    ZZ;\r\n");
  EXPECT_FALSE(LoadCountryTable(table, data.File("odd.dat"), &error));
  EXPECT_TRUE(error.contains("odd.dat")) << qPrintable(error);
  EXPECT_TRUE(table.IsEmpty());
}

TEST(CountryTable, SaveThenReloadGivesTheSameRecords) {
  TTestDataFolder data;
  TTarnTable table;
  LoadFixture(table);
  const std::vector<TCountryFileRecord> before = CountryTableRecords(table);
  const QString path = CountryListSavePath();
  EXPECT_EQ(path, data.File("country.dat"));
  QString error;
  {
    // Numbers are written with "." whatever the locale says.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const bool saved = SaveCountryTable(table, path, &error);
    QLocale::setDefault(previous);
    ASSERT_TRUE(saved) << qPrintable(error);
  }
  EXPECT_FALSE(QFileInfo::exists(data.File("country.bak")));  // nothing to keep the first time
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);  // the user's own file, like every file of the data folder

  // The long list is wrapped again at the same places.
  const QByteArray image = ReadWholeFile(path);
  EXPECT_TRUE(image.contains(":   -12.17:  96.83:    -6.5:")) << image.constData();
  EXPECT_TRUE(image.contains("\r\n    AX9C,AX9Y,VH9C,VH9Y,VI9C,VI9Y,VJ9C,VJ9Y,VK9C,VK9Y,VL9C,VL9Y,VM9C,\r\n"
                             "    VM9Y,VN9C,VN9Y,VZ9C,VZ9Y,=VK9AA,=VK9CC,=VK9CY,=VK9DD,=VK9EC,=VK9FC,\r\n"
                             "    =VK9GC,=VK9XX;\r\n"));
  // An empty Flag and ADIF are written as numbers, so every reader can take them.
  EXPECT_TRUE(image.contains("XX:     0:    0:\r\n")) << image.constData();

  TTarnTable again;
  ASSERT_TRUE(LoadCountryTable(again, path, &error));
  std::vector<TCountryFileRecord> after = CountryTableRecords(again);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].Name, before[i].Name);
    EXPECT_EQ(after[i].PrefixList, before[i].PrefixList);
    EXPECT_DOUBLE_EQ(after[i].Longitude, before[i].Longitude);
    EXPECT_EQ(after[i].Flag.value_or(0), before[i].Flag.value_or(0));
  }
  EXPECT_TRUE(SameRecords(after, before));
  // A second save keeps the first one's file as the backup, byte for byte.
  GoTo(again, "3A");
  again.Edit();
  again.FieldByName("Name")->SetAsString("Monaco Principality");
  again.Post();
  ASSERT_TRUE(SaveCountryTable(again, path, &error));
  EXPECT_EQ(ReadWholeFile(data.File("country.bak")), image);
  EXPECT_TRUE(ReadWholeFile(path).startsWith("Monaco Principality:"));
}

TEST(CountryTable, TheGeneratedListSurvivesSaveAndReload) {
  TTestDataFolder data;
  const QString generated = ProgramPath(QStringLiteral("country.dat"));
  if (!QFileInfo::exists(generated)) GTEST_SKIP() << "no generated country.dat in the build tree";
  EXPECT_EQ(CountryListReadPath(), generated);  // no copy of the user's yet: the seed
  TTarnTable table;
  QString error;
  ASSERT_TRUE(LoadCountryTable(table, CountryListReadPath(), &error));
  EXPECT_GT(table.RecordCount(), 330);
  ASSERT_TRUE(SaveCountryTable(table, CountryListSavePath(), &error)) << qPrintable(error);
  EXPECT_EQ(CountryListReadPath(), data.File("country.dat"));  // the user's copy wins from now on
  // The generated list is already in main prefix order, so the same bytes come back.
  EXPECT_EQ(ReadWholeFile(data.File("country.dat")), ReadWholeFile(generated));
}

}  // namespace
