// country.dat as a document: the fixed layout, round trips, and merging a CTY file.
#include "callsign/CountryFile.h"
#include "callsign/CountryList.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

// Caps the size of any file this process writes, as a full disk would; a write past it
// fails (EFBIG) instead of ending the process.
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit old_{};
  void (*previous_)(int) = nullptr;
};

TCountryFileRecord Record(const QString& name, const QString& mainPrefix, const QString& list) {
  TCountryFileRecord r;
  r.Name = name;
  r.MainPrefix = mainPrefix;
  r.PrefixList = list;
  return r;
}

TEST(CountryFile, WritesTheFixedColumns) {
  TCountryFileRecord monaco = Record("Monaco", "3A", "3A,=3A/4Z5KJ/LH;");
  monaco.WAZ = 14;
  monaco.ITU = 27;
  monaco.Continent = "EU";
  monaco.Latitude = 43.73;
  monaco.Longitude = 7.4;
  monaco.DiffrentUTC = -1;
  monaco.Flag = 133;
  monaco.ADIF = 260;
  TCountryFileRecord conway = Record("Conway Reef", "3D2/C", "=3D2CR;");
  conway.Longitude = -0.001;  // rounds to zero: written without a sign
  EXPECT_EQ(WriteCountryFile({monaco, conway}),
            "Monaco:                    14:  27:  EU:   43.73:   7.40:     -1.0:   3A:     133:  260:\r\n"
            "    3A,=3A/4Z5KJ/LH;\r\n"
            "Conway Reef:               0:   0:   :     0.00:    0.00:     0.0:    3D2/C:  0:    0:\r\n"
            "    =3D2CR;\r\n");
}

TEST(CountryFile, WrapsLongListsAndReadsThemBack) {
  QStringList entries;
  for (int i = 0; i < 40; ++i) entries << QStringLiteral("=AB%1CD").arg(i * 7);
  // Blanks in the list are left out, wherever a line is cut.
  TCountryFileRecord r = Record("Long Land", "LL", entries.join(" , ") + " ;");
  r.Flag = 0;
  r.ADIF = 7;
  TCountryFileRecord shortOne = Record("Short Land", "SL", QString(65, 'S'));  // 65 characters: one line
  const QByteArray image = WriteCountryFile({r, shortOne});

  const QList<QByteArray> lines = image.split('\n');
  int aliasLines = 0;
  for (const QByteArray& rawLine : lines) {
    const QByteArray line = rawLine.chopped(rawLine.endsWith('\r') ? 1 : 0);
    if (!line.startsWith("    ") || line.contains('S')) continue;
    ++aliasLines;
    const QByteArray text = line.mid(4);
    if (text.endsWith(';')) continue;  // the last line may be short
    EXPECT_GT(text.size(), 64) << text.constData();
    const QByteArray withoutLast = text.left(text.lastIndexOf(',', text.size() - 2) + 1);
    EXPECT_LE(withoutLast.size(), 64) << text.constData();
  }
  EXPECT_GE(aliasLines, 3);
  EXPECT_TRUE(image.contains("    " + QByteArray(65, 'S') + "\r\n"));

  const std::vector<TCountryFileRecord> back = ReadCountryFile(image);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].PrefixList, entries.join(',') + ';');
  EXPECT_EQ(back[0].Flag, 0);
  EXPECT_EQ(back[0].ADIF, 7);
  EXPECT_EQ(back[1].Flag, 0);  // an empty Flag is written as 0
  EXPECT_EQ(WriteCountryFile(back), image);
  // The look-up reader sees the same aliases.
  EXPECT_EQ(TCountryList::FromBytes(image)->Prefixes().size(), 41u);
}

TEST(CountryFile, SaveKeepsThePreviousFileAsBackup) {
  TTestDataFolder folder;
  const QString path = folder.File("country.dat");
  QString error;
  ASSERT_TRUE(SaveCountryFile(path, {Record("First", "F1", "F1;")}, true, &error)) << qPrintable(error);
  ASSERT_TRUE(SaveCountryFile(path, {Record("Second", "F2", "F2;")}, true, &error));
  ASSERT_TRUE(SaveCountryFile(path, {Record("Third", "F3", "F3;")}, true, &error));
  EXPECT_TRUE(ReadWholeFile(path).startsWith("Third:"));
  EXPECT_TRUE(ReadWholeFile(folder.File("country.bak")).startsWith("Second:"));
  EXPECT_FALSE(SaveCountryFile(folder.File("no/such/folder/country.dat"), {}, false, &error));
  EXPECT_FALSE(error.isEmpty());
}

// Saving replaces "country.dat" and "country.bak" only once both are complete: a write
// that fails part-way, a backup that cannot be put in place, or a record the file cannot
// hold leaves both files exactly as they were.
TEST(CountryFile, AFailedSaveLeavesBothFilesAsTheyWere) {
  TTestDataFolder folder;
  const QString path = folder.File("country.dat");
  const QString backup = folder.File("country.bak");
  QString error;
  ASSERT_TRUE(SaveCountryFile(path, {Record("First", "F1", "F1;")}, true, &error));
  ASSERT_TRUE(SaveCountryFile(path, {Record("Second", "F2", "F2;")}, true, &error));
  const QByteArray dat = ReadWholeFile(path);
  const QByteArray bak = ReadWholeFile(backup);

  // The disk takes no file larger than 4 kB: the new list cannot be written whole.
  {
    std::vector<TCountryFileRecord> big;
    for (int i = 0; i < 100; ++i) big.push_back(Record(QStringLiteral("Land %1").arg(i), "L", "L;"));
    TFileSizeLimit limit(4096);
    EXPECT_FALSE(SaveCountryFile(path, big, true, &error));
  }
  EXPECT_TRUE(error.contains("country.dat")) << qPrintable(error);
  EXPECT_EQ(ReadWholeFile(path), dat);
  EXPECT_EQ(ReadWholeFile(backup), bak);

  // Refused records: nothing is written at all.
  const struct {
    TCountryFileRecord record;
    const char* message;
  } refused[] = {
      {Record("Trinidad: Tobago", "9Y", "9Y;"), "must not contain \":\""},
      {Record("Tobago", "9Y:T", "9Y;"), "must not contain \":\""},
      {Record("Two\nLines", "9Y", "9Y;"), "line break"},
      {Record("", "9Y", "9Y;"), "capital letter"},
      {Record("trinidad", "9Y", "9Y;"), "capital letter"},
  };
  for (const auto& c : refused) {
    EXPECT_FALSE(SaveCountryFile(path, {Record("Third", "F3", "F3;"), c.record}, true, &error));
    EXPECT_TRUE(error.contains(QLatin1String(c.message))) << qPrintable(error);
    EXPECT_EQ(CountryRecordProblem(c.record), error);
    EXPECT_EQ(ReadWholeFile(path), dat);
    EXPECT_EQ(ReadWholeFile(backup), bak);
  }

  // A backup that cannot be put in place (a folder holds its name): the list stays too.
  ASSERT_TRUE(QFile::remove(backup));
  ASSERT_TRUE(QDir().mkpath(backup + "/keep"));
  EXPECT_FALSE(SaveCountryFile(path, {Record("Third", "F3", "F3;")}, true, &error));
  EXPECT_TRUE(error.contains("country.bak")) << qPrintable(error);
  EXPECT_EQ(ReadWholeFile(path), dat);
  EXPECT_TRUE(QFileInfo(backup).isDir());
}

TEST(CtyFile, StripsTheDecorationsThatOnlyCtyFilesHave) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"=DL0ABC<50.0/-8.0>,=DL1XYZ{AF}~-2.0~;", "=DL0ABC,=DL1XYZ;"},
      {"W(4)[7],K;", "W(4)[7],K;"},
      {"A<1/2,B{EU;C~1", "A,B;C"},  // unclosed groups end with their entry
  };
  for (const auto& c : cases) EXPECT_EQ(StripCtyDecorations(QString::fromLatin1(c.in)), c.out) << c.in;
}

TEST(CtyFile, RejectsANonNumericZoneAndKeepsWhatCameBefore) {
  std::vector<TCtyRecord> records;
  QString error;
  EXPECT_FALSE(ReadCtyFile("Good:  1:  2:  EU:  1.0:  2.0:  0.0:  G:\n    G;\nBad:  x:  2:  EU:  1:  2:  0:  B:\n",
                           &records, &error));
  EXPECT_TRUE(error.contains("line 3")) << qPrintable(error);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].PrefixList, "G;");
  EXPECT_TRUE(ReadCtyFile("", &records, &error));
  EXPECT_TRUE(records.empty());
}

TEST(CtyFile, MergesIntoAnExistingList) {
  std::vector<TCtyRecord> cty;
  QString error;
  ASSERT_TRUE(ReadCtyFile(ReadWholeFile(TestSourcePath("callsign/fixtures/mini_cty.dat")), &cty, &error));
  ASSERT_EQ(cty.size(), 7u);
  TCtyMergeOptions options;
  options.adifByPrefix = ReadCtyCsv(ReadWholeFile(TestSourcePath("callsign/fixtures/mini_cty.csv")));
  EXPECT_EQ(options.adifByPrefix.size(), 6);
  std::vector<TCountryFileRecord> records =
      ReadCountryFile(ReadWholeFile(TestSourcePath("callsign/fixtures/before_merge.dat")));
  ASSERT_EQ(records.size(), 3u);

  const TCtyMergeResult result = MergeCty(&records, cty, options);
  EXPECT_EQ(result.newCountries, 3);  // United States, Conway Reef, Bear Island (no ADIF number to fold by)
  EXPECT_EQ(result.folded, 2);        // Sicily and African Italy into Italy
  ASSERT_EQ(records.size(), 6u);

  // Matched by name ignoring case: only the alias list changes, stripped of CTY decorations.
  EXPECT_EQ(records[0].Name, "FED. REP. OF GERMANY");
  EXPECT_EQ(records[0].Flag, 55);
  EXPECT_DOUBLE_EQ(records[0].Longitude, 10.0);
  EXPECT_EQ(records[0].PrefixList, "DA,DB,DC,DD,DF,DG,DH,DI,DJ,DK,DL,DM,DN,DO,DP,DQ,DR,=DL0ABC,=DL1XYZ;");
  // The empty ADIF field is filled from the CSV list; the award-only entities join with their zones.
  EXPECT_EQ(records[1].ADIF, 248);
  EXPECT_EQ(records[1].PrefixList, "I,IT9,IW9,IG9(33)[37],IH9(34)[37];");
  EXPECT_EQ(records[2].PrefixList, "ATL;");  // not named by the CTY file: untouched

  const TCountryFileRecord& us = records[3];
  EXPECT_EQ(us.Name, "United States");
  EXPECT_DOUBLE_EQ(us.Longitude, -87.65);
  EXPECT_EQ(us.ADIF, 291);
  EXPECT_FALSE(us.Flag.has_value());
  EXPECT_EQ(records[4].MainPrefix, "3D2/C");
  EXPECT_EQ(records[5].MainPrefix, "*JW/B");
  EXPECT_FALSE(records[5].ADIF.has_value());

  // Merging the same file again changes nothing.
  std::vector<TCountryFileRecord> again = records;
  EXPECT_EQ(MergeCty(&again, cty, options).newCountries, 0);
  EXPECT_EQ(WriteCountryFile(again), WriteCountryFile(records));

  const auto list = TCountryList::FromBytes(WriteCountryFile(records));
  EXPECT_EQ(list->FindCountry(u"IH9ABC").WAZ, 34);
  EXPECT_EQ(list->FindCountry(u"IH9ABC").ITU, 37);
  EXPECT_EQ(list->FindCountry(u"IT9ABC").WAZ, 15);
  EXPECT_EQ(list->FindCountry(u"DL1XYZ").MainPrefix, "DL");
  EXPECT_EQ(list->FindCountry(u"W1AW").WAZ, 4);

  // Without the CSV list nothing is folded: the award-only entities become countries.
  std::vector<TCountryFileRecord> plain;
  EXPECT_EQ(MergeCty(&plain, cty, {}).newCountries, 7);
}

}  // namespace
