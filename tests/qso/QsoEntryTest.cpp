// The QSO entry's rules, driven as the window drives them (key events in, actions out), on a
// log wired by the log context with the real country list and band plan.
#include "app/LogContext.h"
#include "callsign/FndCall.h"
#include "log/DataMod.h"
#include "qso/BandModeData.h"
#include "qso/EntryCommand.h"
#include "qso/IotaReference.h"
#include "qso/QsoEntry.h"
#include "radio/RigctldSettings.h"
#include "radio/TrxData.h"
#include "settings/TvIniFile.h"
#include "support/RigctldDaemon.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// X keycodes of the keys the tests press.
enum : std::uint32_t {
  kScan1 = 10, kScanMinus = 20, kScanEqual = 21, kScanK = 45, kScanL = 46, kScanA = 38, kScanB = 56, kScanC = 54,
  kScanComma = 59, kScanDot = 60, kScanSlash = 61, kScanGrave = 49, kScanKp5 = 84, kScanKpMul = 63, kScanSpace = 65,
};

TEntryKey Key(int key, std::uint32_t scan, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  return TEntryKey{key, scan, text, mods};
}
TEntryKey Enter(Qt::KeyboardModifiers mods = Qt::NoModifier) { return Key(Qt::Key_Return, 36, "\r", mods); }

class QsoEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadCountryList(CountryListPath()));
    // Home near Bonn.
    main_.WriteString("MainSetup", "LatitudeGr", "50");
    main_.WriteString("MainSetup", "LatitudeMin", "44");
    main_.WriteString("MainSetup", "LongitudeGr", "7");
    main_.WriteString("MainSetup", "LongitudeMin", "6");
    TLogContextSettings s;
    s.main = &main_;
    s.readOnlyPlan = true;
    ASSERT_TRUE(context_.Create(s));
    QString error;
    ASSERT_TRUE(dm().OpenAuxTables(&error)) << error.toStdString();
    ASSERT_TRUE(dm().CreateNewLog(folder_.File("Log/e.tvk"), &error)) << error.toStdString();
    entry().Radio = StateRadio(&radio_);
    entry().RadioChanged();
  }
  TDataMod& dm() { return context_.DataMod(); }
  TQsoEntry& entry() { return context_.Entry(); }
  int Index(const char* field) { return entry().FieldEdit(field); }
  QString Text(const char* field) { return entry().FieldText(field); }

  // Types a text into an edit key by key, the way the window hands keys over.
  void Type(int index, const QString& text) {
    for (QChar c : text) {
      const TEntryKeyResult r = entry().KeyPress(index, Key(c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode(), 0, QString(c)));
      ASSERT_TRUE(r.consumed);
      entry().SetText(index, entry().Field(index).text + r.insert);
    }
  }
  void Put(const char* field, const QString& text) { entry().SetText(Index(field), text); }
  int Records() { return dm().LogTable.RecordCount(); }
  QString Logged(const char* field) { return dm().LogTable.FieldByName(field)->AsString(); }

  TTestDataFolder folder_;
  TTvIniFile main_{folder_.File("tovak.ini")};
  TLogContext context_;
  TEntryRadioState radio_;
  TMessageRecorder messages_;
};

TEST_F(QsoEntryTest, PhysicalKeysGiveLatinCharactersWhateverTheLayout) {
  struct Case {
    TEntryKey key;
    int index;  // 0: the call field; else the Via field
    TMappedChar::Kind kind;
    const char* typed;
  } cases[] = {
      // Cyrillic layout: the letters of the keys' places.
      {Key(0x41b, kScanK, QString::fromUtf8("л")), 0, TMappedChar::Type, "K"},
      {Key(0x414, kScanL, QString::fromUtf8("Д"), Qt::ShiftModifier), 0, TMappedChar::Type, "L"},
      {Key(0x411, kScanComma, QString::fromUtf8("б")), 0, TMappedChar::Type, ","},
      {Key(0x42e, kScanDot, QString::fromUtf8("ю")), 0, TMappedChar::Type, "."},
      {Key(Qt::Key_Period, kScanSlash, "."), 0, TMappedChar::Type, "/"},
      {Key(Qt::Key_Comma, kScanSlash, ",", Qt::ShiftModifier), 0, TMappedChar::Type, "?"},
      // Digits: Shift does not matter; the number pad gives its digit.
      {Key(Qt::Key_Exclam, kScan1, "!", Qt::ShiftModifier), 0, TMappedChar::Type, "1"},
      {Key(Qt::Key_5, kScanKp5, "5", Qt::KeypadModifier), 0, TMappedChar::Type, "5"},
      {Key(Qt::Key_Asterisk, kScanKpMul, "*", Qt::KeypadModifier), 0, TMappedChar::Type, "*"},
      // Not call-sign characters.
      {Key(Qt::Key_Equal, kScanEqual, "="), 0, TMappedChar::Wrong, ""},
      {Key(Qt::Key_Minus, kScanMinus, "-"), 0, TMappedChar::Wrong, ""},
      {Key(Qt::Key_Space, kScanSpace, " "), 0, TMappedChar::Wrong, ""},
      // The other call-type fields take "-" and refuse nothing.
      {Key(Qt::Key_Minus, kScanMinus, "-"), 1, TMappedChar::Type, "-"},
      {Key(Qt::Key_Equal, kScanEqual, "="), 1, TMappedChar::Type, "="},
      {Key(0x41b, kScanK, QString::fromUtf8("л")), 1, TMappedChar::Type, "K"},
      // Ctrl and Alt type nothing.
      {Key(Qt::Key_K, kScanK, "k", Qt::ControlModifier), 0, TMappedChar::Drop, ""},
      {Key(Qt::Key_K, kScanK, "k", Qt::AltModifier), 1, TMappedChar::Drop, ""},
      // Without a scan code: the key code, else the text.
      {Key(Qt::Key_B, 0, "b"), 0, TMappedChar::Type, "B"},
      {Key(0x411, 0, QString::fromUtf8("б")), 0, TMappedChar::Wrong, ""},
      {Key(Qt::Key_Backspace, 22, "\b"), 0, TMappedChar::NotText, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.text.toStdString() + " scan " + std::to_string(c.key.scanCode));
    const TMappedChar m = MapEntryKey(c.key, c.index == 0 ? TKeyMapping::Call : TKeyMapping::CallType);
    EXPECT_EQ(m.kind, c.kind);
    EXPECT_EQ(m.text, QString::fromLatin1(c.typed));
  }

  // Through the entry: a wrong letter is refused with the message, Ctrl+letter types nothing.
  const TEntryKeyResult wrong = entry().KeyPress(TQsoEntry::kCall, Key(Qt::Key_Equal, kScanEqual, "="));
  EXPECT_TRUE(wrong.consumed);
  EXPECT_TRUE(wrong.insert.isEmpty());
  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_EQ(messages_.Messages()[0].text, "Wrong letter");
  EXPECT_EQ(messages_.Messages()[0].caption, "Error!");
  const TEntryKeyResult ctrlB = entry().KeyPress(TQsoEntry::kCall, Key(Qt::Key_B, kScanB, "b", Qt::ControlModifier));
  EXPECT_TRUE(ctrlB.insert.isEmpty());
  const TEntryKeyResult cyr = entry().KeyPress(TQsoEntry::kCall, Key(0x421, kScanC, QString::fromUtf8("с")));
  EXPECT_EQ(cyr.insert, "C");

  // The key left of "1" clears the fields and types nothing.
  Put("Name", "Hans");
  entry().SetText(TQsoEntry::kCall, "DL1ABC");
  const TEntryKeyResult grave = entry().KeyPress(TQsoEntry::kCall, Key(0x401, kScanGrave, QString::fromUtf8("ё")));
  EXPECT_TRUE(grave.consumed);
  EXPECT_TRUE(grave.insert.isEmpty());
  EXPECT_EQ(entry().Field(TQsoEntry::kCall).text, "");
  EXPECT_EQ(Text("Name"), "");
}

TEST_F(QsoEntryTest, EnterInTheCallFieldReadsModesAndStrictNumbers) {
  const auto isMode = [this](const QString& t) { return context_.BandMode().IsMode(t); };
  struct Case {
    const char* text;
    std::uint32_t current;
    TEnterCommand::Kind kind;
    std::uint32_t hz;
  } cases[] = {
      {"195", 14200000, TEnterCommand::Tune, 14195000},
      {"7050", 14200000, TEnterCommand::Tune, 7050000},
      {"14195.5", 7000000, TEnterCommand::Tune, 14195500},
      {"0", 21300000, TEnterCommand::Tune, 21000000},
      {"K1ABC", 14200000, TEnterCommand::Move, 0},
      {"1A", 14200000, TEnterCommand::Move, 0},
      {"7.0.5", 14200000, TEnterCommand::Move, 0},
      {"-5", 14200000, TEnterCommand::Move, 0},
      {"", 14200000, TEnterCommand::Move, 0},
      // No frequency the radio can hold: the text moves on, nothing is tuned.
      {"4294968", 14200000, TEnterCommand::Move, 0},
      {"99999999999999999999", 14200000, TEnterCommand::Move, 0},
      {"CW", 14200000, TEnterCommand::Mode, 0},
  };
  for (const Case& c : cases) {
    const TEnterCommand r = EnterCommand(c.text, c.current, isMode);
    EXPECT_EQ(r.kind, c.kind) << c.text;
    EXPECT_EQ(r.hz, c.hz) << c.text;
  }

  // Typed into the call field: the radio follows and the fields are cleared.
  radio_.hz = 14200000;
  radio_.mode = "SSB";
  entry().RadioChanged();
  Type(TQsoEntry::kCall, "cw");
  EXPECT_EQ(entry().Field(TQsoEntry::kCall).text, "CW");
  EXPECT_TRUE(entry().KeyPress(TQsoEntry::kCall, Enter()).actions.empty());
  EXPECT_EQ(radio_.mode, "CW");
  EXPECT_EQ(entry().ModeText(), "CW");
  EXPECT_EQ(entry().Field(TQsoEntry::kCall).text, "");
  Type(TQsoEntry::kCall, "195");
  entry().KeyPress(TQsoEntry::kCall, Enter());
  EXPECT_EQ(radio_.hz, 14195000u);
  EXPECT_EQ(entry().Field(TQsoEntry::kCall).text, "");
  // A call moves on to the next field and tunes nothing.
  Type(TQsoEntry::kCall, "K1ABC");
  const TEntryKeyResult move = entry().KeyPress(TQsoEntry::kCall, Enter());
  ASSERT_EQ(move.actions.size(), 1u);
  EXPECT_EQ(move.actions[0], TEntryAction::NextField);
  EXPECT_EQ(radio_.hz, 14195000u);
  EXPECT_EQ(Records(), 0);
}

TEST_F(QsoEntryTest, AutoClearAfterMoreThan1000HzEitherWay) {
  entry().Options.autoClearCall = true;
  struct Case {
    std::int64_t delta;
    bool cleared;
  } cases[] = {{1000, false}, {-1000, false}, {1001, true}, {-1001, true}};
  for (const Case& c : cases) {
    radio_.hz = 7010000;
    entry().RadioChanged();
    entry().SetText(TQsoEntry::kCall, "");
    entry().RadioChanged();  // an empty call: the entry frequency follows the radio
    entry().SetText(TQsoEntry::kCall, "OK1XYZ");
    radio_.hz = std::uint32_t(7010000 + c.delta);
    entry().RadioChanged();
    EXPECT_EQ(entry().Field(TQsoEntry::kCall).text.isEmpty(), c.cleared) << c.delta;
  }
  // Not while transmitting, and the distance is formed in 64 bits at the ends of the range.
  radio_.hz = 0xFFFFFFFFu;
  entry().RadioChanged();
  entry().SetText(TQsoEntry::kCall, "OK1XYZ");
  radio_.tx = true;
  radio_.hz = 1;
  entry().RadioChanged();
  EXPECT_EQ(entry().Field(TQsoEntry::kCall).text, "OK1XYZ");
  radio_.tx = false;
  entry().RadioChanged();
  EXPECT_EQ(entry().Field(TQsoEntry::kCall).text, "");
  EXPECT_EQ(entry().EntryFrequency(), 1);
}

TEST_F(QsoEntryTest, TypingShowsTheStationAndItsStatus) {
  radio_.hz = 14025000;
  radio_.mode = "CW";
  entry().RadioChanged();
  EXPECT_EQ(entry().FreqText(), "14.025");
  EXPECT_EQ(entry().BandText(), "20M");
  Type(TQsoEntry::kCall, "ja1xyz");
  const TStationTexts& s = entry().Station();
  const TCountryData ja = CountryByPrefix(u"JA");
  EXPECT_EQ(s.country, "JA: " + ja.Name);
  EXPECT_TRUE(QRegularExpression("^\\d+°, \\d+ km\\.$").match(s.azDist).hasMatch()) << s.azDist.toStdString();
  EXPECT_NEAR(s.shortPath, 37, 5);  // north-east from Bonn
  EXPECT_EQ(s.zones, "WAZ:25/ITU:45/UTC+9");  // the list keeps -9 for Japan
  EXPECT_TRUE(s.sun.startsWith("S.r.:")) << s.sun.toStdString();
  EXPECT_TRUE(s.panels[3].endsWith(" UTC"));
  EXPECT_EQ(entry().Status(), wsNewCountry);

  // After a contact the country is worked on 20M CW; on 40M it is a new band.
  ASSERT_TRUE(entry().SaveCommand());
  Type(TQsoEntry::kCall, "JA2AAA");
  EXPECT_EQ(StatusWords(entry().Status()), "band-unconfirmed+mode-unconfirmed");
  radio_.hz = 7010000;
  entry().RadioChanged();
  EXPECT_EQ(entry().Status() & wsNewBand, wsNewBand);
  entry().SetText(TQsoEntry::kCall, "");
  EXPECT_TRUE(entry().Station().country.isEmpty());
  EXPECT_EQ(entry().Status(), wsError);
}

TEST_F(QsoEntryTest, OneLookupHalfASecondAfterTheLastKeyAndTheLocatorsTableDecidesLoc) {
  entry().Options.moreFields1 = true;  // shows LOC
  qint64 now = 0;
  entry().Ticks = [&now] { return now; };
  entry().SetText(TQsoEntry::kCall, "G4ABC");
  Put("Name", "John");
  Put("QTH", "London");
  Put("LOC", "IO91WM");
  ASSERT_TRUE(entry().SaveCommand());
  EXPECT_EQ(Logged("LOC"), "IO91WM");

  for (const char* partial : {"G", "G4", "G4A", "G4AB", "G4ABC"}) {
    entry().SetText(TQsoEntry::kCall, partial);
    now += 100;
    entry().CheckLookup();
    EXPECT_TRUE(entry().LookupPending()) << partial;
  }
  now += 400;
  entry().CheckLookup();
  EXPECT_TRUE(entry().LookupPending());
  now += 101;
  entry().CheckLookup();
  EXPECT_FALSE(entry().LookupPending());
  EXPECT_EQ(Text("Name"), "John");
  EXPECT_EQ(Text("QTH"), "London");
  // Not in the locators table: emptied although the earlier contact had one.
  EXPECT_EQ(Text("LOC"), "");

  TTarnTable& locators = dm().LocatorsTable;
  locators.Append();
  locators.FieldByName("Call")->SetAsString("G4ABC");
  locators.FieldByName("Locator")->SetAsString("IO92AA");
  locators.Post();
  entry().SetText(TQsoEntry::kCall, "G4AB");
  entry().SetText(TQsoEntry::kCall, "G4ABC");
  entry().RunLookup();
  EXPECT_EQ(Text("LOC"), "IO92AA");
  // The locator moves the station: the position is the locator's, not the country's.
  EXPECT_EQ(entry().Station().latLon, "52.0° N  2.0° W");

  // The calls table learnt the name: a new call starting with it is offered in the list.
  entry().SetText(TQsoEntry::kCall, "G4A");
  entry().RunLookup();
  EXPECT_TRUE(entry().CallListOpen());
  EXPECT_EQ(entry().CallList(), QStringList{"G4ABC"});
}

TEST_F(QsoEntryTest, SaveFillsTheRecordAndABadIotaLeavesTheLogAsItWas) {
  main_.WriteString("MainSetup", "Operator", "DL1OP");
  context_.ReadSettings();
  entry().Options.moreFields1 = true;
  radio_.hz = 21074000;
  radio_.mode = "FT8";
  radio_.split = true;
  radio_.txHz = 21075500;
  entry().RadioChanged();
  // An empty call saves nothing.
  EXPECT_FALSE(entry().SaveCommand());
  EXPECT_EQ(Records(), 0);

  entry().SetText(TQsoEntry::kCall, "W1AW");
  Put("Name", "hiram");
  Put("IOTA", "NA-12");
  EXPECT_FALSE(entry().SaveCommand());
  ASSERT_FALSE(messages_.Messages().empty());
  EXPECT_EQ(messages_.Messages().back().text, "Field \"IOTA\" not valid!");
  EXPECT_EQ(messages_.Messages().back().caption, "Error!");
  EXPECT_EQ(Records(), 0);
  EXPECT_EQ(dm().LogTable.State(), TDataSetState::Browse);
  EXPECT_EQ(entry().Field(TQsoEntry::kCall).text, "W1AW");  // nothing cleared

  // The IOTA field's hint: the description of a valid reference, nothing otherwise.
  entry().Hooks.iotaDescription = [](const QString& reference) {
    return reference == "NA-012" ? QString("Long Island") : QString();
  };
  EXPECT_EQ(entry().FieldHint(Index("IOTA")), "");  // NA-12 is not a valid reference
  Put("IOTA", "NA-012");
  EXPECT_EQ(entry().FieldHint(Index("IOTA")), "Long Island");
  EXPECT_EQ(entry().FieldHint(Index("Name")), "");
  Put("State", "CT");
  const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
  ASSERT_TRUE(entry().SaveCommand());
  ASSERT_EQ(Records(), 1);
  dm().LogTable.Last();
  EXPECT_EQ(Logged("Call"), "W1AW");
  EXPECT_EQ(Logged("Name"), "Hiram");
  EXPECT_EQ(Logged("IOTA"), "NA-012");
  EXPECT_DOUBLE_EQ(dm().LogTable.FieldByName("Freq")->AsFloat(), 21.074);
  EXPECT_EQ(Logged("Band"), "15M");
  EXPECT_EQ(Logged("Mode"), "FT8");
  EXPECT_EQ(Logged("Country"), "K");
  EXPECT_EQ(Logged("Operator"), "DL1OP");
  EXPECT_EQ(Logged("MyRIG"), " qsx: 21075.5");
  const QDateTime logged(dm().LogTable.FieldByName("DateQSO")->Value().toDate(),
                         dm().LogTable.FieldByName("TimeQSO")->Value().toTime(), Qt::UTC);
  EXPECT_GE(logged, before);
  EXPECT_LE(logged, QDateTime::currentDateTimeUtc().addSecs(1));
  EXPECT_TRUE(context_.Statistics().IsWorked("K"));
  EXPECT_EQ(context_.BandMode().LookupCall("W1AW").name, "Hiram");
  // The fields are cleared with the mode's default reports.
  EXPECT_EQ(entry().Field(TQsoEntry::kCall).text, "");
  EXPECT_EQ(Text("RSTS"), context_.BandMode().DefaultReport("FT8"));
}

// Every way of saving asks before a text that cannot be a call sign goes into the log.
TEST_F(QsoEntryTest, EveryWayOfSavingAsksBeforeLoggingATextThatIsNoCall) {
  QStringList asked;
  bool answer = false;
  entry().Hooks.confirmOddCall = [&](const QString& call) {
    asked << call;
    return answer;
  };
  entry().SetText(TQsoEntry::kCall, "123");
  entry().KeyPress(TQsoEntry::kCall, Enter(Qt::ControlModifier));
  entry().SetText(TQsoEntry::kCall, "123");
  entry().KeyPress(TQsoEntry::kCall, Enter(Qt::ShiftModifier));
  entry().Options.enterSavesQso = true;
  entry().SetText(TQsoEntry::kCall, "ZS1AB3B8XYFT8");
  entry().KeyPress(TQsoEntry::kCall, Enter());
  EXPECT_EQ(asked, (QStringList{"123", "123", "ZS1AB3B8XYFT8"}));
  EXPECT_EQ(Records(), 0);

  // A call sign is not asked about; an odd text the operator confirms is logged.
  entry().SetText(TQsoEntry::kCall, "ZS1AB");
  entry().KeyPress(TQsoEntry::kCall, Enter());
  EXPECT_EQ(asked.size(), 3);
  answer = true;
  entry().SetText(TQsoEntry::kCall, "TEST");
  entry().KeyPress(TQsoEntry::kCall, Enter());
  EXPECT_EQ(asked.size(), 4);
  EXPECT_EQ(Records(), 2);
}

TEST_F(QsoEntryTest, EditModeKeepsTheRecordsBandFrequencyAndModeUntilTheRadioMoves) {
  radio_.hz = 14025000;
  radio_.mode = "CW";
  entry().RadioChanged();
  // Both in the same second: the log's order puts the lower frequency first.
  for (const char* call : {"SM5AAA", "OH2BBB"}) {
    entry().SetText(TQsoEntry::kCall, call);
    ASSERT_TRUE(entry().SaveCommand());
    radio_.hz = 14030000;
    entry().RadioChanged();
  }
  radio_.hz = 7150000;
  radio_.mode = "SSB";
  entry().RadioChanged();

  entry().KeyPress(TQsoEntry::kCall, Key(Qt::Key_Q, 24, "q", Qt::ControlModifier));
  ASSERT_TRUE(entry().EditMode());
  EXPECT_EQ(entry().Caption(), "Edit mode!");
  EXPECT_EQ(entry().Field(TQsoEntry::kCall).text, "OH2BBB");
  EXPECT_EQ(entry().BandText(), "20M");
  entry().KeyPress(TQsoEntry::kCall, Key(Qt::Key_Q, 24, "q", Qt::ControlModifier));
  EXPECT_EQ(entry().Field(TQsoEntry::kCall).text, "SM5AAA");
  entry().KeyPress(TQsoEntry::kCall, Key(Qt::Key_A, kScanA, "a", Qt::ControlModifier));
  EXPECT_EQ(entry().Field(TQsoEntry::kCall).text, "OH2BBB");

  Put("Name", "Pekka");
  ASSERT_TRUE(entry().SaveCommand());
  EXPECT_EQ(Records(), 2);
  EXPECT_EQ(Logged("Name"), "Pekka");
  EXPECT_DOUBLE_EQ(dm().LogTable.FieldByName("Freq")->AsFloat(), 14.03);
  EXPECT_EQ(Logged("Band"), "20M");
  EXPECT_EQ(Logged("Mode"), "CW");
  // Saving in edit mode clears nothing and takes no queued call.
  EXPECT_EQ(entry().Field(TQsoEntry::kCall).text, "OH2BBB");

  // The operator tunes: now the record takes the radio's frequency (its mode stays).
  radio_.hz = 7155000;
  entry().RadioChanged();
  ASSERT_TRUE(entry().SaveCommand());
  EXPECT_DOUBLE_EQ(dm().LogTable.FieldByName("Freq")->AsFloat(), 7.155);
  EXPECT_EQ(Logged("Band"), "40M");
  EXPECT_EQ(Logged("Mode"), "CW");

  entry().KeyPress(TQsoEntry::kCall, Key(Qt::Key_Escape, 9, "\x1b"));
  EXPECT_FALSE(entry().EditMode());
  EXPECT_EQ(entry().Field(TQsoEntry::kCall).text, "");
  EXPECT_TRUE(entry().Caption().startsWith("QSO Entry ("));
}

TEST_F(QsoEntryTest, TakeSpotLoadsCallIotaAndManagerAndTunes) {
  entry().Options.moreFields1 = true;
  entry().SetText(TQsoEntry::kCall, "OLD1");
  entry().TakeSpot(" ea8xx-skm ", "QSL via EA5ZZ  AF004 cq", true, 14025.5);
  EXPECT_EQ(radio_.hz, 14025500u);
  EXPECT_EQ(radio_.mode, context_.BandMode().PlanModeOfFreq(14.0255));
  EXPECT_EQ(entry().EntryFrequency(), 14025500);
  EXPECT_EQ(entry().Field(TQsoEntry::kCall).text, "EA8XX");
  EXPECT_EQ(Text("IOTA"), "AF-004");
  EXPECT_EQ(Text("Via"), "EA5ZZ");
  // The look-up leaves the manager from the spot alone.
  entry().RunLookup();
  EXPECT_EQ(Text("Via"), "EA5ZZ");

  // With Ctrl only the radio moves; without "tune" only the fields.
  entry().TakeSpot("OH0X", "", true, 7001.0, true);
  EXPECT_EQ(radio_.hz, 7001000u);
  EXPECT_EQ(entry().Field(TQsoEntry::kCall).text, "EA8XX");
  entry().TakeSpot("OH0X", "", false, 3501.0);
  EXPECT_EQ(radio_.hz, 7001000u);
  EXPECT_EQ(entry().Field(TQsoEntry::kCall).text, "OH0X");
  EXPECT_EQ(entry().EntryFrequency(), 3501000);
  // A spot frequency the radio cannot hold never reaches it.
  entry().TakeSpot("OH0X", "", true, 5e9);
  EXPECT_EQ(radio_.hz, 7001000u);

  EXPECT_EQ(FindIotaReference("eu 123 and OC-001"), "EU-123");
  EXPECT_EQ(FindIotaReference("OC-001 EU-1234"), "OC-001");
  EXPECT_EQ(FindQslManager("qsl EA5ZZ"), "EA5ZZ");
  EXPECT_EQ(FindQslManager("up 2 via the bureau"), "");
}

TEST_F(QsoEntryTest, DoubleClickListsStatesCountiesAndContestIdentifiers) {
  const auto add = [](TTarnTable& t, std::initializer_list<std::pair<const char*, const char*>> values) {
    t.Append();
    for (const auto& [field, value] : values) t.FieldByName(field)->SetAsString(value);
    t.Post();
  };
  TTarnTable& primary = dm().PrimaryAreasTable;
  add(primary, {{"Country", "UA"}, {"Code", "SP"}, {"Description", "St. Petersburg"}});
  add(primary, {{"Country", "UR"}, {"Code", "KV"}, {"Description", "Kyiv"}});
  add(primary, {{"Country", "UA"}, {"Code", "MA"}, {"Description", "Moscow"}});
  TTarnTable& secondary = dm().SecondaryAreasTable;
  add(secondary, {{"DXCC", "UA"}, {"PrimaryAdminCode", "SP"}, {"SecondaryAdminCode", "SP-02"}, {"SecondaryAdminDescription", "Kolpino"}});
  add(secondary, {{"DXCC", "UA"}, {"PrimaryAdminCode", "MA"}, {"SecondaryAdminCode", "MA-01"}, {"SecondaryAdminDescription", "Arbat"}});
  add(secondary, {{"DXCC", "UA"}, {"PrimaryAdminCode", "SP"}, {"SecondaryAdminCode", "SP-01"}, {"SecondaryAdminDescription", "Admiralteysky"}});
  entry().SetText(TQsoEntry::kCall, "RA1ABC");
  Put("State", "SP");

  using Rows = std::vector<std::pair<QString, QString>>;
  const auto states = entry().ChoiceList(Index("State"));
  ASSERT_TRUE(states);
  EXPECT_EQ(states->title, "States/Oblast/etc.");
  EXPECT_EQ(states->rows, (Rows{{"MA", "Moscow"}, {"SP", "St. Petersburg"}}));
  EXPECT_EQ(states->current, "SP");
  const auto counties = entry().ChoiceList(Index("County"));
  ASSERT_TRUE(counties);
  EXPECT_EQ(counties->title, "County/RDA/etc.");
  EXPECT_EQ(counties->rows, (Rows{{"SP-01", "Admiralteysky"}, {"SP-02", "Kolpino"}}));
  // Another country: none of these.
  entry().SetText(TQsoEntry::kCall, "K1ABC");
  EXPECT_TRUE(entry().ChoiceList(Index("State"))->rows.empty());
  // Other fields fill themselves from earlier contacts.
  EXPECT_FALSE(entry().ChoiceList(Index("Name")));

  // The contest name: its identifier file; a missing one says so and lists nothing.
  ASSERT_TRUE(entry().Bind(Index("Via"), LogFieldNumber("ContestName"), "Contest"));
  const int contest = Index("ContestName");
  ASSERT_GE(contest, 0);
  entry().ContestIdFile = folder_.File("DATA/ContestID.dat");
  ASSERT_TRUE(QDir().mkpath(folder_.File("DATA")));
  const auto none = entry().ChoiceList(contest);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->rows.empty());
  EXPECT_EQ(messages_.Texts(), QStringList{"File ContestID.dat not found!"});
  WriteWholeFile(folder_.File("DATA/ContestID.dat"), "RDXC # Russian DX Contest\nCQ-WPX-SSB#CQ WPX (SSB)\n");
  EXPECT_EQ(entry().ChoiceList(contest)->rows, (Rows{{"CQ-WPX-SSB", "CQ WPX (SSB)"}, {"RDXC", "Russian DX Contest"}}));
}

TEST_F(QsoEntryTest, NameFieldsAskForTheRussianLayoutForRussianAndUkrainianStations) {
  const struct Case {
    const char* call;
    const char* field;
    bool option;
    QList<bool> wanted;  // on entering, then on leaving the field
  } cases[] = {
      {"RA1ABC", "Name", true, {true, false}},   // UA
      {"RA9AA", "QTH", true, {true, false}},     // UA9
      {"UR5EAA", "Name", true, {true, false}},   // UR
      {"K1ABC", "Name", true, {}},
      {"RA1ABC", "Name", false, {}},             // [Language] SwitchToRussian off
      {"RA1ABC", "Via", true, {}},               // not a name field
  };
  for (const Case& c : cases) {
    entry().Options.switchToRussian = c.option;
    entry().SetText(TQsoEntry::kCall, c.call);
    QSignalSpy spy(&entry(), &TQsoEntry::KeyboardLayoutWanted);
    entry().FieldEntered(Index(c.field));
    entry().FieldLeft(Index(c.field));
    QList<bool> wanted;
    for (const QList<QVariant>& args : spy) wanted << args.at(0).toBool();
    EXPECT_EQ(wanted, c.wanted) << c.call << " " << c.field;
  }
}

TEST_F(QsoEntryTest, UtcComesFromTheClockAtEveryUse) {
  const QTimeZone berlin("Europe/Berlin");
  ASSERT_TRUE(berlin.isValid());
  QDateTime wall(QDate(2024, 3, 31), QTime(1, 30, 15, 700), berlin);
  entry().Clock = [&wall] { return wall; };
  EXPECT_EQ(entry().UtcNow(), QDateTime(QDate(2024, 3, 31), QTime(0, 30, 15), Qt::UTC));
  // Daylight saving starts at 02:00 local: an hour later the offset is two hours.
  wall = wall.addSecs(3600);
  EXPECT_EQ(entry().UtcNow(), QDateTime(QDate(2024, 3, 31), QTime(1, 30, 15), Qt::UTC));
  // A fixed offset in hours to add to the local time.
  entry().Options.useTimeZone = false;
  entry().Options.utcHours = -3;
  EXPECT_EQ(entry().UtcNow(), QDateTime(QDate(2024, 3, 31), QTime(0, 30, 15), Qt::UTC));
}

// The entry on a transceiver state that follows hamlib's rigctld with its dummy radio.
TEST(QsoEntryRadio, SavesWhatTheRadioReportsAndTunesIt) {
  TTestDataFolder folder;
  ASSERT_TRUE(LoadCountryList(CountryListPath()));
  TRigctldDaemon daemon;
  ASSERT_TRUE(daemon.Start()) << "rigctld (libhamlib-utils) must be installed";
  TTvIniFile main(folder.File("tovak.ini")), view(folder.File("tovak_view.ini"));
  main.WriteInteger("CATSetup", "CATType", 2);
  TRigctldSettings rs;
  rs.port = daemon.Port();
  WriteRigctldSettings(main, 1, rs);
  TLogContext context;
  TLogContextSettings s;
  s.main = &main;
  s.readOnlyPlan = true;
  ASSERT_TRUE(context.Create(s));
  QString error;
  ASSERT_TRUE(context.DataMod().CreateNewLog(folder.File("Log/r.tvk"), &error)) << error.toStdString();
  TTrxData& trx = context.CreateTrx(&main, &view);
  TQsoEntry& entry = context.Entry();

  daemon.Command("+\\set_freq 7025000");
  daemon.Command("+\\set_mode CW 0");
  ASSERT_TRUE(ProcessUntil([&] { return entry.FreqText() == "7.025" && entry.ModeText() == "CW"; }));
  EXPECT_EQ(entry.BandText(), "40M");
  entry.SetText(TQsoEntry::kCall, "VK2ABC");
  entry.KeyPress(TQsoEntry::kCall, Enter(Qt::ControlModifier));
  TTarnTable& log = context.DataMod().LogTable;
  ASSERT_EQ(log.RecordCount(), 1);
  EXPECT_EQ(log.FieldByName("Call")->AsString(), "VK2ABC");
  EXPECT_DOUBLE_EQ(log.FieldByName("Freq")->AsFloat(), 7.025);
  EXPECT_EQ(log.FieldByName("Mode")->AsString(), "CW");
  EXPECT_EQ(log.FieldByName("Country")->AsString(), "VK");

  // "195" and Enter: the radio goes to 7 195 kHz.
  entry.SetText(TQsoEntry::kCall, "195");
  entry.KeyPress(TQsoEntry::kCall, Enter());
  ASSERT_TRUE(ProcessUntil([&] { return trx.Freq() == 7195000u; }));
  EXPECT_TRUE(daemon.Command("+\\get_freq").contains("Frequency: 7195000"));
  EXPECT_EQ(log.RecordCount(), 1);
  context.FreeTrx();
}

}  // namespace
