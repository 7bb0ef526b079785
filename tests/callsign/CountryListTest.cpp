// Resolution of call signs against a small list that uses every decoration and pattern rule.
#include "callsign/CountryList.h"
#include "callsign/FndCall.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Reads the small fixture list; warnings, when given, collects what the reader skipped.
std::shared_ptr<const TCountryList> Mini(QStringList* warnings = nullptr) {
  return TCountryList::FromBytes(ReadWholeFile(TestSourcePath("callsign/fixtures/mini.dat")), warnings);
}

TEST(CountryList, ReadsHeadersAndReportsWhatItSkips) {
  QStringList warnings;
  const auto list = Mini(&warnings);
  ASSERT_EQ(list->CountryCount(), 13);
  const TCountryData us = list->CountryAt(0);
  EXPECT_EQ(us.Name, "United States");
  EXPECT_EQ(us.MainPrefix, "K");
  EXPECT_EQ(us.Continent, "NA");
  EXPECT_EQ(us.WAZ, 5);
  EXPECT_EQ(us.ITU, 8);
  EXPECT_DOUBLE_EQ(us.Latitude, 37.53);
  EXPECT_DOUBLE_EQ(us.Longitude, -91.67);
  EXPECT_DOUBLE_EQ(us.DiffrentUTC, 5.0);
  EXPECT_EQ(us.Flag, 10);
  EXPECT_EQ(us.ADIF, 291);
  EXPECT_EQ(list->CountryAt(5).MainPrefix, "UA") << "the lower-case header line is not a country";
  // Thirteen countries are read, so index 13 is one past the end and gives the "Not in library!"
  // entry.
  EXPECT_EQ(list->CountryAt(13).Name, kNotInLibrary);

  const QString all = warnings.join('\n');
  EXPECT_TRUE(all.contains("line 2: alias \"ORPHAN\" before any country")) << qPrintable(all);
  EXPECT_TRUE(all.contains("line 5: empty alias entry")) << qPrintable(all);
  EXPECT_TRUE(all.contains("CQ zone \"x\" is not a number")) << qPrintable(all);
  EXPECT_TRUE(all.contains("country header has 2 of its 10 fields")) << qPrintable(all);
  // Exactly these four warnings and no others.
  EXPECT_EQ(warnings.size(), 4) << qPrintable(all);

  // The table holds the patterns with decorations removed, sorted, equal ones in file order.
  const auto& p = list->Prefixes();
  // Sorted by Pattern alone; with a strict comparison, equal patterns kept in file order still
  // count as sorted.
  EXPECT_TRUE(std::is_sorted(p.begin(), p.end(), [](const TPrefix_Record& a, const TPrefix_Record& b) {
    return a.Pattern < b.Pattern;
  }));
  // The brace set stays in the stored pattern but counts as one character: "UA9{F}" has six
  // characters and a Length of 4.
  const auto set = std::find_if(p.begin(), p.end(), [](const TPrefix_Record& r) { return r.Pattern == "UA9{F}"; });
  ASSERT_NE(set, p.end());
  EXPECT_EQ(set->Length, 4);
  // The entry written with "=" is stored without it as Exact, with the zones from its own (n) and
  // [n].
  const auto exact = std::find_if(p.begin(), p.end(), [](const TPrefix_Record& r) { return r.Pattern == "K1ABC/P"; });
  ASSERT_NE(exact, p.end());
  EXPECT_TRUE(exact->Exact);
  EXPECT_EQ(exact->WAZ, 4);
  EXPECT_EQ(exact->ITU, 7);
}

TEST(CountryList, ResolvesCalls) {
  const auto list = Mini();
  const struct {
    const char* call;
    const char* mainPrefix;  // nullptr: "Not in library!"
    int waz, itu, flag;
  } cases[] = {
      {"K1ABC", "K", 5, 8, 10},
      {"K1ABC/P", "K", 4, 7, 10},    // exact entry with its own zones
      {"K1ABD/P", "K", 5, 8, 10},    // "/P" keeps the home country
      {"KH6XX", "K", 5, 8, 10},      // exact whole call beats the pattern KH6X* of equal length
      {"KH6XY", "KH6", 31, 61, 12},  // the longer pattern wins
      {"KH6X", "KH6", 31, 61, 12},   // shorter than KH6X*: only KH6 can match
      {"AL7AB", "KL", 1, 1, 11},     // "$" digit, "*" letter
      {"AL71", nullptr, 0, 0, 0},    // "*" needs a letter
      {"UA9AAB", "UA9U", 17, 30, 15},  // the set {F} admits A
      {"UA9FAB", "UA9", 17, 30, 15},   // ... and excludes F
      {"UA0ABC", "UA9", 19, 35, 15},   // (n) and [n]
      {"UA0YAB", "UA9", 17, 33, 15},   // [n] alone
      {"RA1AA", "UA", 16, 29, 15},     // (x) is no override
      {"VP9AB", "VP9", 11, 11, 13},    // two equal patterns: the first in the file
      {"ZZ9AB", "VP9", 11, 11, 13},    // aliases after a skipped header join the country before it
      {"3D2ABC", "3D2", 32, 56, 17},
      {"3DXABC", nullptr, 0, 0, 0},
      {"K1ABC/4", "K", 5, 8, 10},        // K + 4
      {"UA3ABC/9", "UA9", 17, 30, 15},   // UA + 9
      {"K1ABC/MM", "K", 5, 8, 10},
      {"VP9/K1ABC", "VP9", 11, 11, 13},  // prefix first
      {"K1ABC/", "K", 5, 8, 10},
      {"K1ABC/KH6", "KH6", 31, 61, 12},
      {"UA3ABC/KH", "UA", 16, 29, 15},   // a suffix that matches nothing in full
      {"UA3ABC/QRP", "UA", 16, 29, 15},
      {"TA1ABC/2", "TA", 20, 39, 16},    // main prefix "*TA1" rewritten as TA2
      {"3D2RAB/3", "3D2", 32, 56, 17},   // main prefix "3D2/R" rewritten as 3D3
      {"XX/K1ABC", nullptr, 0, 0, 0},    // a base that matches nothing ...
      {"XX/KH6", nullptr, 0, 0, 0},      // ... even with a suffix that matches in full
      {"ORPHAN", nullptr, 0, 0, 0},
      {"", nullptr, 0, 0, 0},
  };
  // For an unresolved call the whole result must equal the NotInLibrary value, not just its
  // prefix.
  for (const auto& c : cases) {
    const TCountryData d = list->FindCountry(QString::fromLatin1(c.call));
    if (!c.mainPrefix) {
      EXPECT_EQ(d, TCountryData::NotInLibrary()) << c.call << " -> " << qPrintable(d.MainPrefix);
      continue;
    }
    EXPECT_EQ(d.MainPrefix, c.mainPrefix) << c.call;
    EXPECT_EQ(d.WAZ, c.waz) << c.call;
    EXPECT_EQ(d.ITU, c.itu) << c.call;
    EXPECT_EQ(d.Flag, c.flag) << c.call;
  }
}

// MatchCountry reports the length of the pattern that matched: UA9FAB falls back from UA9{F} to
// UA9 for 3, "K1ABC/4" matches only K for 1 since the suffix plays no part here, and no match or
// an empty text gives 0.
TEST(CountryList, MatchCountryReturnsItsMatchLength) {
  const auto list = Mini();
  const struct {
    const char* text;
    int length;
  } cases[] = {{"KH6XY", 5}, {"UA9FAB", 3}, {"UA9AAB", 4}, {"KH6XX", 5}, {"K1ABC/4", 1}, {"AL71", 0}, {"", 0}};
  for (const auto& c : cases) {
    int n = -1;
    list->MatchCountry(QString::fromLatin1(c.text), &n);
    EXPECT_EQ(n, c.length) << c.text;
  }
}

// MatchPrefixRecord returns the matched length or 0: an empty set "{}" admits any character, "$"
// needs a digit, "*" a letter, and an Exact pattern must match the whole text.
TEST(CountryList, MatchesOnePattern) {
  const struct {
    const char* pattern;
    bool exact;
    const char* text;
    int result;
  } cases[] = {
      {"UA9{F}", false, "UA9FAB", 0}, {"UA9{F}", false, "UA9AAB", 4}, {"UA9{FG}", false, "UA9G", 0},
      {"K{}1", false, "KX1", 3},      {"K$*", false, "K1A", 3},       {"K$*", false, "K1", 0},
      {"K$*", false, "KA1", 0},       {"K1ABC", true, "K1ABC", 5},    {"K1ABC", true, "K1ABCD", 0},
      {"K1{AB", false, "K1{AB", 5},   {"K1{AB", false, "K1A", 0},  // an unclosed brace is a plain character
  };
  for (const auto& c : cases) {
    TPrefix_Record r;
    r.Pattern = QString::fromLatin1(c.pattern);
    r.Exact = c.exact;
    const int open = r.Pattern.indexOf('{');
    const int close = r.Pattern.indexOf('}');
    // Computes Length as the list does: a closed brace group counts as one character, so "UA9{FG}"
    // is 7 - (6 - 3) = 4, while "K1{AB" has no closing brace and keeps all 5.
    r.Length = (open >= 0 && close > open) ? r.Pattern.size() - (close - open) : r.Pattern.size();
    EXPECT_EQ(MatchPrefixRecord(r, QString::fromLatin1(c.text)), c.result) << c.pattern << " / " << c.text;
  }
}

// From the cases: a call with no digit gets a 0 appended ("ABCD" to "AB0", "" to "0"), a country
// suffix replaces the prefix ("/VE" to "VE0"), a digit suffix replaces the digit ("K1ABC/4" to
// "K4"), /P, /MM and /QRP are ignored, and blanks are trimmed and letters raised.
TEST(CountryList, CallPrefix) {
  const auto list = Mini();
  const struct {
    const char* call;
    const char* prefix;
  } cases[] = {
      {"K1ABC", "K1"},      {"3DA0XY", "3DA0"},   {"UA100K", "UA100"},  {"ABCD", "AB0"},      {"K1ABC/VE", "VE0"},
      {"K1ABC/KH6", "KH6"}, {"K1ABC/P", "K1"},    {"K1ABC/MM", "K1"},   {"K1ABC/QRP", "K1"},  {"K1ABC/K", "K0"},
      {"K1ABC/4", "K4"},    {"UA3ABC/9", "UA9"},  {"TA1ABC/2", "TA2"},  {"K1ABC/W1/P", "K1"}, {" k1abc ", "K1"},
      {"VP9/K1ABC", "VP9"}, {"K", "K0"},          {"K1", "K1"},         {"KA", "KA0"},        {"", "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(list->CallPrefix(QString::fromLatin1(c.call)), c.prefix) << c.call;
}

TEST(CountryList, LookupsByField) {
  const auto list = Mini();
  // CountryByPrefix returns the first of the two VP9 countries; CountryByName and CountryExists
  // compare with case, an empty name never exists, and an unknown ADIF number gives NotInLibrary.
  EXPECT_EQ(list->CountryByPrefix(u"VP9").Flag, 13);  // the first of two countries with this prefix
  EXPECT_EQ(list->CountryByName(u"Bermuda Twin").Flag, 14);
  EXPECT_EQ(list->CountryByAdif(15).MainPrefix, "UA9");
  EXPECT_EQ(list->CountryByAdif(999), TCountryData::NotInLibrary());
  EXPECT_FALSE(list->CountryByAdif(999).IsFound());
  EXPECT_TRUE(list->CountryByName(u"Short Header").IsFound()) << "a country without a main prefix is still one";
  EXPECT_EQ(list->CountryByName(u"bermuda"), TCountryData::NotInLibrary());
  EXPECT_TRUE(list->CountryExists(u"UA9U"));
  EXPECT_FALSE(list->CountryExists(u"ua9u"));
  EXPECT_FALSE(list->CountryExists(u""));
  // Main prefixes come in file order and as written, with "*" and "/" kept.
  EXPECT_EQ(list->PrimaryPrefixes(), QStringList({"K", "KL", "KH6", "VP9", "UA", "UA9", "UA9U", "TA", "*TA1", "3D2",
                                                  "3D2/R"}));
}

TEST(CountryList, PlausibleCallsAndStates) {
  // Words such as TEST, NIL or SRI, and calls that are too short, fail, while K1A, TESS and SRI1
  // pass.
  for (const char* t : {"TEST", "CQTEST", "TE5ST", "SRI", "NIL", "AB", "K", "", "SORRYX"})
    EXPECT_FALSE(IsPlausibleCall(QString::fromLatin1(t))) << t;
  for (const char* t : {"K1ABC", "K1A", "TESS", "SRI1"}) EXPECT_TRUE(IsPlausibleCall(QString::fromLatin1(t))) << t;

  TCountryData d;
  d.MainPrefix = "UA9";
  d.Name = "Asiatic Russia/NS";
  // The state is a two-letter tail after "/" in the name; a one-letter tail gives none, main
  // prefix KL gives AK even with that name, and a "/CA" tail under K gives nothing.
  EXPECT_EQ(StateFromCountry(d), "NS");
  d.Name = "Asiatic Russia/N";
  EXPECT_EQ(StateFromCountry(d), "");
  d.MainPrefix = "KL";
  EXPECT_EQ(StateFromCountry(d), "AK");
  d.MainPrefix = "K";
  d.Name = "United States/CA";
  EXPECT_EQ(StateFromCountry(d), "");
}

TEST(CountryList, ReadsHostileBytesWithoutFailing) {
  const QByteArray cases[] = {
      "", "\n\n\r\n", "A", "A:", "A:1:2:EU:1:2:3:K:1:2", " ;;;,,,", "A::::::::::\n (((;[[[;=;{{;}}",
      "X:99999999999:-:--:1.2.3:-.:.:" + QByteArray(40, 'K') + ":7:8:9\n ={,X(1)[2", QByteArray(1000, '('),
      "Z:1:2:EU:1:2:3:Z:1:2\n Z(70000)[-1],Z[5,Z(6;Z{",
  };
  // Each input must load without failing: every prefix record must point to an existing country
  // and have a positive length, and both look-ups must run on the result.
  for (const QByteArray& bytes : cases) {
    QStringList warnings;
    const auto list = TCountryList::FromBytes(bytes, &warnings);
    for (const TPrefix_Record& r : list->Prefixes()) {
      EXPECT_GE(r.CountryIndex, 0);
      EXPECT_LT(r.CountryIndex, list->CountryCount());
      EXPECT_GT(r.Length, 0);
    }
    list->FindCountry(u"Z1/Z");
    list->CallPrefix(u"Z1/2");
  }
  // An out-of-range zone is held at 65535, and a 40-character main prefix is cut to 10.
  const auto big = TCountryList::FromBytes("X:99999999999:5:EU:1:2:3:" + QByteArray(40, 'K') + ":7:8\n K;");
  EXPECT_EQ(big->CountryAt(0).WAZ, 65535);
  EXPECT_EQ(big->CountryAt(0).MainPrefix.size(), 10);
}

TEST(FndCall, ReloadSwapsTheWholeList) {
  TTestDataFolder folder;
  const QString path = folder.File("country.dat");
  WriteWholeFile(path, "Land:1:2:EU:0:0:0:L:3:4:\n L;\n");
  // LoadCountryList replaces the whole global list that FindCountry and CallPrefix use, so the
  // second load's zones, flag and ADIF all show.
  ASSERT_TRUE(LoadCountryList(path));
  EXPECT_EQ(FindCountry(u"L1A").WAZ, 1);
  EXPECT_EQ(CallPrefix(u"L1A"), "L1");

  WriteWholeFile(path, "Land:5:6:EU:0:0:0:L:7:8:\n L;\n");
  ASSERT_TRUE(LoadCountryList(path));
  const TCountryData d = FindCountry(u"L1A");
  EXPECT_EQ(d.WAZ, 5);
  EXPECT_EQ(d.ITU, 6);
  EXPECT_EQ(d.Flag, 7);
  EXPECT_EQ(d.ADIF, 8);

  // A failed load returns false and keeps the previous list.
  EXPECT_FALSE(LoadCountryList(folder.File("missing.dat")));
  EXPECT_EQ(FindCountry(u"L1A").WAZ, 5) << "a failed load keeps the list";
  {
    // With the program folder empty, the load fails with one "Can not find country.dat!" error
    // message and keeps the list; once a copy is written into the second test folder, the same
    // call succeeds and uses it.
    TScopedEnv programDir("TOVAK_PROGRAM_DIR", folder.File("empty_program_folder"));
    TTestDataFolder noCopy;
    TMessageRecorder messages;
    EXPECT_FALSE(LoadProgramCountryList());
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "Can not find country.dat!");
    EXPECT_EQ(messages.Messages()[0].caption, "Error");
    EXPECT_EQ(FindCountry(u"L1A").WAZ, 5);
    WriteWholeFile(noCopy.File("country.dat"), "Land:9:6:EU:0:0:0:L:7:8:\n L;\n");  // the user's edited copy
    EXPECT_TRUE(LoadProgramCountryList());
    EXPECT_EQ(FindCountry(u"L1A").WAZ, 9);
  }
  // After FreeCountryList the look-ups find nothing and the count is zero.
  FreeCountryList();
  EXPECT_EQ(FindCountry(u"L1A"), TCountryData::NotInLibrary());
  EXPECT_EQ(CountryCount(), 0);
}

}  // namespace
