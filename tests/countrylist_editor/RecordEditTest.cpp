// The record window's rules without the window: the prefix list as entries, Add prefix
// and its duplicate check, OK with its checks, Cancel.
#include "EditorFixture.h"
#include "countrylist_editor/RecordEdit.h"

namespace {

TEST(RecordEdit, SplitsAndJoinsPrefixLists) {
  const struct {
    const char* stored;
    QStringList entries;
    const char* joined;
  } cases[] = {
      {"A,B,C;", {"A", "B", "C"}, "A,B,C;"},
      {"A;B,C", {"A", "B", "C"}, "A,B,C;"},  // every separator splits; a remainder is an entry
      {" =K1ABC/P(4)[7] , W ;", {"=K1ABC/P(4)[7]", "W"}, "=K1ABC/P(4)[7],W;"},
      {"A,,B;;", {"A", "B"}, "A,B;"},
      {"", {}, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitPrefixList(QString::fromLatin1(c.stored)), c.entries) << c.stored;
    EXPECT_EQ(JoinPrefixList(c.entries), QString::fromLatin1(c.joined)) << c.stored;
  }
}

TEST(RecordEdit, EditAddsRefusesDuplicatesIgnoringCaseAndPosts) {
  TTestDataFolder data;
  TMessageRecorder messages;
  TTarnTable table;
  LoadFixture(table);
  GoTo(table, "UA2");
  TRecordEdit edit(table, TRecordEdit::TMode::Edit);
  EXPECT_EQ(edit.Caption(), "Edit record");
  EXPECT_EQ(edit.Prefixes(), (QStringList{"UA2", "RA2"}));

  EXPECT_FALSE(edit.AddPrefix("ra2"));
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].text, "Prefix allready exists!");
  EXPECT_EQ(messages.Messages()[0].caption, "Error!");
  EXPECT_FALSE(edit.AddPrefix("   "));  // nothing typed: nothing added, nothing said
  EXPECT_TRUE(edit.AddPrefix(" R2F "));
  EXPECT_TRUE(edit.AddPrefix("=UA2FW"));
  edit.DeletePrefixes({0, 0});
  EXPECT_EQ(edit.Prefixes(), (QStringList{"RA2", "R2F", "=UA2FW"}));
  EXPECT_EQ(messages.Messages().size(), 1u);

  TRecordTexts texts = RecordTexts(edit.Initial());
  EXPECT_EQ(texts.Latitude, "54.72");
  texts.Name = "Kaliningrad Oblast";
  texts.Longitude = "20,5";  // a comma reads as the decimal mark
  texts.ADIF = "";
  ASSERT_TRUE(edit.Accept(texts));
  EXPECT_EQ(table.State(), TDataSetState::Browse);
  GoTo(table, "UA2");
  const TCountryFileRecord r = CurrentCountryRecord(table);
  EXPECT_EQ(r.Name, "Kaliningrad Oblast");
  EXPECT_EQ(r.PrefixList, "RA2,R2F,=UA2FW;");
  EXPECT_DOUBLE_EQ(r.Longitude, 20.5);
  EXPECT_EQ(r.Flag, 15);
  EXPECT_EQ(r.ADIF, 0);
  EXPECT_EQ(table.RecordCount(), 6);
}

// An entry another country holds is refused, naming that country: with OE in two lists,
// calls of OE would go to whichever comes first.
TEST(RecordEdit, RefusesAPrefixThatBelongsToAnotherCountry) {
  TTestDataFolder data;
  TMessageRecorder messages;
  TTarnTable table;
  LoadFixture(table);
  GoTo(table, "UA2");
  TRecordEdit edit(table, TRecordEdit::TMode::Edit);
  const struct {
    const char* entry;
    const char* owner;  // nullptr: accepted
  } cases[] = {
      {"ua1", "Eu. Russia/AB"},      // letter case does not matter
      {"UA0", "As. Russia"},         // the holder's zone overrides do not count
      {"UA9(17)", "As. Russia"},     // nor the new entry's
      {"XY$*", "Alpha (Beta) / Gamma"},  // a pattern is the same pattern
      {"=VK9AA", "Cocos (Keeling) Islands"},
      {"=UA1ABC", nullptr},  // a whole call inside another country's prefix is an exception, not a clash
      {"UA1A", nullptr},     // a longer prefix is the usual way to carve out a country
      {"3A2", nullptr},
  };
  for (const auto& c : cases) {
    const size_t before = messages.Messages().size();
    EXPECT_EQ(edit.AddPrefix(c.entry), c.owner == nullptr) << c.entry;
    if (!c.owner) continue;
    ASSERT_EQ(messages.Messages().size(), before + 1) << c.entry;
    EXPECT_EQ(messages.Messages().back().text, QStringLiteral("Prefix %1 belongs to %2!").arg(c.entry, c.owner));
    EXPECT_EQ(messages.Messages().back().caption, "Error!");
  }
  EXPECT_EQ(edit.Prefixes(), (QStringList{"UA2", "RA2", "=UA1ABC", "UA1A", "3A2"}));

  // The country's own entries are its own: taken out and put back, one is accepted again.
  edit.DeletePrefixes({0});
  EXPECT_TRUE(edit.AddPrefix("UA2"));

  // A new country cannot take an entry either.
  edit.Cancel();
  TRecordEdit append(table, TRecordEdit::TMode::Append);
  EXPECT_FALSE(append.AddPrefix("3a"));
  EXPECT_EQ(messages.Messages().back().text, "Prefix 3a belongs to Monaco!");
  append.Cancel();
}

TEST(RecordEdit, AppendStartsEmptyAndRefusesOkUntilAPrefixIsAdded) {
  TTestDataFolder data;
  TMessageRecorder messages;
  TTarnTable table;
  LoadFixture(table);
  TRecordEdit edit(table, TRecordEdit::TMode::Append);
  EXPECT_EQ(edit.Caption(), "Append record");
  EXPECT_TRUE(edit.Prefixes().isEmpty());
  EXPECT_EQ(table.State(), TDataSetState::Insert);

  TRecordTexts texts;
  texts.Name = "Bouvet";
  texts.MainPrefix = "3Y/B";
  texts.WAZ = "38";
  texts.ITU = "67";
  texts.Continent = "AF";
  texts.Latitude = "-54.42";
  texts.Longitude = "3.38";
  texts.DiffrentUTC = "-1";
  EXPECT_FALSE(edit.Accept(texts));
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].text, "Prefix list is empty!");
  EXPECT_EQ(messages.Messages()[0].caption, "Error");
  EXPECT_EQ(table.State(), TDataSetState::Insert);  // the window stays open on the new record

  ASSERT_TRUE(edit.AddPrefix("3Y"));
  ASSERT_TRUE(edit.Accept(texts));
  EXPECT_EQ(table.RecordCount(), 7);
  GoTo(table, "3Y/B");
  EXPECT_EQ(CurrentCountryRecord(table).PrefixList, "3Y;");
  EXPECT_EQ(CurrentCountryRecord(table).WAZ, 38);

  // Cancel drops an appended record.
  TRecordEdit dropped(table, TRecordEdit::TMode::Append);
  dropped.Cancel();
  EXPECT_EQ(table.RecordCount(), 7);
  EXPECT_EQ(table.State(), TDataSetState::Browse);
}

TEST(RecordEdit, RefusesWhatTheFileCouldNotHold) {
  TTestDataFolder data;
  TTarnTable table;
  LoadFixture(table);
  const struct {
    const char* field;
    const char* value;
    const char* message;
  } cases[] = {
      {"Name", "Trinidad: Tobago", "must not contain \":\""},  // would shift every column after it
      {"Name", "", "must start with a capital letter"},
      {"Name", "bouvet", "must start with a capital letter"},  // the line would not be a header
      {"MainPrefix", "3Y:B", "must not contain \":\""},
      {"WAZ", "x1", "is not a whole number"},
      {"ITU", "70000", "is not a whole number"},
      {"Flag", "-3", "is not a whole number"},
      {"Latitude", "12.3.4", "is not a number"},
      {"DiffrentUTC", "one", "is not a number"},
  };
  for (const auto& c : cases) {
    TMessageRecorder messages;
    GoTo(table, "3A");
    TRecordEdit edit(table, TRecordEdit::TMode::Edit);
    TRecordTexts texts = RecordTexts(edit.Initial());
    const QString field = QString::fromLatin1(c.field);
    QString* target = field == "Name"         ? &texts.Name
                      : field == "MainPrefix" ? &texts.MainPrefix
                      : field == "WAZ"        ? &texts.WAZ
                      : field == "ITU"        ? &texts.ITU
                      : field == "Flag"       ? &texts.Flag
                      : field == "Latitude"   ? &texts.Latitude
                                              : &texts.DiffrentUTC;
    *target = QString::fromLatin1(c.value);
    EXPECT_FALSE(edit.Accept(texts)) << c.field << " " << c.value;
    ASSERT_EQ(messages.Messages().size(), 1u) << c.value;
    EXPECT_TRUE(messages.Messages()[0].text.contains(QLatin1String(c.message))) << qPrintable(messages.Texts().join('|'));
    EXPECT_EQ(messages.Messages()[0].caption, "Error");
    edit.Cancel();
    EXPECT_EQ(NameOf(table, "3A"), "Monaco");
  }
}

}  // namespace
