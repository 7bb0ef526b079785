// The country list generated at build time from the CTY files, and every call of MASTER.SCP.
#include "callsign/CountryList.h"
#include "callsign/FlagPictures.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

namespace {

const char kMasterScp[] = "/usr/share/hamradio-files/MASTER.SCP";

QString GeneratedFile(const char* name) { return QStringLiteral(TOVAK_BUILD_DATA_DIR "/") + QLatin1String(name); }

std::shared_ptr<const TCountryList> Generated(QStringList* warnings = nullptr) {
  return TCountryList::FromFile(GeneratedFile("country.dat"), warnings);
}

#define SKIP_WITHOUT_GENERATED_LIST()                                                                  \
  if (!QFileInfo::exists(GeneratedFile("country.dat")))                                                \
  GTEST_SKIP() << "no generated country.dat: install hamradio-files (scripts/setup) and rebuild"

TEST(GeneratedList, LoadsCleanAndResolvesKnownCalls) {
  SKIP_WITHOUT_GENERATED_LIST();
  QStringList warnings;
  const auto list = Generated(&warnings);
  ASSERT_TRUE(list);
  EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join('\n'));
  EXPECT_GT(list->CountryCount(), 330);
  EXPECT_GT(list->Prefixes().size(), 10000u);

  const struct {
    const char* call;
    const char* mainPrefix;
    int adif;
  } cases[] = {
      {"DL1ABC", "DL", 230},  {"K1ABC", "K", 291},    {"UA9ABC", "UA9", 15},   {"UA3ABC/9", "UA9", 15},
      {"KH6ABC", "KH6", 110}, {"VP2EAB", "VP2E", 12}, {"IT9ABC", "I", 248},  // Sicily counts as Italy
      {"TA1ABC", "TA", 390},  {"9A1A", "9A", 497},    {"EA8/DL1ABC", "EA8", 29}, {"DL1ABC/EA8", "EA8", 29},
  };
  for (const auto& c : cases) {
    const TCountryData d = list->FindCountry(QString::fromLatin1(c.call));
    EXPECT_EQ(d.MainPrefix, c.mainPrefix) << c.call;
    EXPECT_EQ(d.ADIF, c.adif) << c.call;
  }
  // Every country has its ADIF number, and no main prefix is left with the award-only "*".
  for (const TCountryData& c : list->Countries()) {
    EXPECT_GT(c.ADIF, 0) << qPrintable(c.Name);
    EXPECT_FALSE(c.MainPrefix.startsWith('*')) << qPrintable(c.Name);
  }
  // Sicily's zones are Italy's; African Italy keeps its own through the alias overrides.
  EXPECT_EQ(list->FindCountry(u"IG9ABC").WAZ, 33);
  EXPECT_EQ(list->FindCountry(u"IG9ABC").MainPrefix, "I");
}

TEST(GeneratedList, CliResolvesWithTheProgramFolderList) {
  SKIP_WITHOUT_GENERATED_LIST();
  TTestDataFolder folder;  // no edited copy in the data folder
  const TCliResult r = RunCli({"resolve", "DL1ABC", "VP2EAB/P"}, {},
                              {QStringLiteral("TOVAK_PROGRAM_DIR=" TOVAK_BUILD_DATA_DIR)});
  EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
  EXPECT_EQ(r.out,
            "DL1ABC\tDL\tFed. Rep. of Germany\tEU\t14\t28\t51\t10\t-1\t230\tDL1\n"
            "VP2EAB/P\tVP2E\tAnguilla\tNA\t8\t11\t18.23\t-63\t4\t12\tVP2\n");
}

TEST(GeneratedList, FlagsMatchTheFlagFile) {
  SKIP_WITHOUT_GENERATED_LIST();
  if (!QFileInfo::exists(GeneratedFile("flags.dll")))
    GTEST_SKIP() << "no generated flags.dll: install famfamfam-flag-png (scripts/setup) and rebuild";
  TFlagPictures flags;
  ASSERT_TRUE(LoadFlagPictures(GeneratedFile("flags.dll"), &flags));
  const auto list = Generated();
  int withFlag = 0;
  for (const TCountryData& c : list->Countries()) {
    EXPECT_LT(c.Flag, flags.Count()) << qPrintable(c.Name) << ": the highest number is the blank picture";
    withFlag += c.Flag != 0;
  }
  EXPECT_GT(withFlag, 300);
  // Flag 0 shows the blank (white) picture; Japan's flag is white with a red middle.
  for (int y = 0; y < TFlagPictures::kHeight; ++y)
    for (int x = 0; x < TFlagPictures::kWidth; ++x) ASSERT_EQ(flags.PixelIndex(0, x, y), 15);
  const int japan = list->CountryByPrefix(u"JA").Flag;
  EXPECT_EQ(flags.PixelIndex(japan, 0, 0), 15);
  EXPECT_EQ(flags.PixelIndex(japan, 9, 6), 9);
  EXPECT_NE(list->CountryByPrefix(u"DL").Flag, list->CountryByPrefix(u"F").Flag);

  // Known flags keep their colours: blues stay blue (not teal or grey), blacks black.
  const std::set<int> blue{4, 12}, red{1, 9}, yellow{3, 11}, green{2, 10}, white{15}, black{0};
  const struct {
    const char16_t* prefix;
    int x, y;
    const std::set<int>& colours;
  } pixels[] = {
      {u"F", 2, 6, blue},    {u"F", 9, 6, white},  {u"F", 15, 6, red},   // France
      {u"UR", 9, 2, blue},   {u"UR", 9, 9, yellow},                       // Ukraine
      {u"DL", 9, 2, black},  {u"DL", 9, 6, red},   {u"DL", 9, 10, yellow},  // Germany
      {u"I", 2, 6, green},   {u"I", 9, 6, white},  {u"I", 15, 6, red},   // Italy
  };
  for (const auto& p : pixels) {
    const int flag = list->CountryByPrefix(p.prefix).Flag;
    EXPECT_TRUE(p.colours.count(flags.PixelIndex(flag, p.x, p.y)))
        << QString::fromUtf16(p.prefix).toStdString() << " (" << p.x << "," << p.y << ") is palette colour "
        << flags.PixelIndex(flag, p.x, p.y);
  }
}

TEST(GeneratedList, ResolvesEveryCallOfMasterScp) {
  SKIP_WITHOUT_GENERATED_LIST();
  QFile f(QString::fromLatin1(kMasterScp));
  if (!f.open(QIODevice::ReadOnly)) GTEST_SKIP() << kMasterScp << " missing: install hamradio-files (scripts/setup)";
  const auto list = Generated();
  int calls = 0;
  QStringList unresolved;
  for (const QByteArray& raw : f.readAll().split('\n')) {
    const QString call = QString::fromLatin1(raw).trimmed();
    if (call.isEmpty() || call.startsWith('#')) continue;
    ++calls;
    if (!list->FindCountry(call).IsFound()) unresolved << call;
  }
  EXPECT_GT(calls, 80000);
  // A call may only fail to resolve when its prefix is one the CTY list does not allocate
  // (typos and placeholders such as XX0XX), or when it is a portable call whose digit
  // rewrite of the main prefix names no entity (JD1BNN/3: Ogasawara's JD + 3).
  QStringList unexplained;
  for (const QString& call : unresolved) {
    const QString base = call.section('/', 0, 0);
    const QString suffix = call.section('/', 1, 1);
    const bool unknownBase = !list->MatchCountry(base).IsFound();
    const bool digitRewrite = suffix.size() == 1 && suffix[0].isDigit();
    if (!unknownBase && !digitRewrite) unexplained << call;
  }
  EXPECT_TRUE(unexplained.isEmpty()) << qPrintable(unexplained.join(' '));
  EXPECT_LT(unresolved.size(), calls / 1000);
  std::printf("MASTER.SCP: %d calls, %d unresolved: %s\n", calls, int(unresolved.size()),
              qPrintable(unresolved.join(' ')));
}

}  // namespace
