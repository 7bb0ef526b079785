#include "callsign/GreatCircle.h"
#include "common/DateTime.h"
#include "log/DataMod.h"
#include "log/LogSaver.h"
#include "qso/BandModeData.h"
#include "log/LogCopies.h"
#include "qso/LogRecalc.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {
struct TCountryLog : ::testing::Test {
  TTestDataFolder data;
  std::shared_ptr<const TCountryList> list = TCountryList::FromFile(TestSourcePath("callsign/fixtures/mini.dat"));
  TDataMod dm;
  int updates = 0, rebuilds = 0;

  void SetUp() override {
    ASSERT_GT(list->CountryCount(), 5);
    dm.Hooks.callChanged = [this](TTarnDataset& log) { FillLogRecordFromCall(log, *list); };
    dm.Hooks.statisticsUpdate = [this](int, const TLogRecordKeys&, TTarnDataset&) { ++updates; };
    dm.Hooks.rebuildStatistics = [this] { ++rebuilds; };
    QString error;
    ASSERT_TRUE(dm.CreateNewLog(data.File("c.tvk"), &error)) << error.toStdString();
    rebuilds = 0;
  }
  // A background save still running would write into the removed folder.
  void TearDown() override { TLogSaver::Instance().Wait(); }
  TField* F(const char* name) { return dm.LogTable.FieldByName(name); }
  // Appends a contact whose country fields are given as stored (the handler runs on Call
  // first and the stored values then overwrite what it set).
  void Add(const char* call, const char* country, bool spec = false, const char* loc = "", bool selected = true,
           QDate date = QDate(2020, 6, 1)) {
    dm.LogTable.Append();
    F("Call")->SetAsString(call);
    F("Country")->SetAsString(country);
    F("WAZ")->SetAsInteger(0);
    F("ITU")->SetAsInteger(0);
    F("Prefix")->SetAsString("");
    F("Spec")->SetAsBoolean(spec);
    F("LOC")->SetAsString(loc);
    F("SelectField")->SetAsBoolean(selected);
    F("DateQSO")->SetValue(date);
    F("Freq")->SetAsFloat(14.025);
    dm.LogTable.Post();
  }
  bool Go(const char* call) { return dm.LogTable.Locate("Call", {QString(call)}); }
  QString Fields(const char* call) {
    if (!Go(call)) return "missing";
    return QString("%1 %2 %3 %4 %5 %6 %7")
        .arg(F("Country")->AsString(), F("WAZ")->AsString(), F("ITU")->AsString(), F("FlagNumer")->AsString(),
             F("Prefix")->AsString(), F("State")->AsString(), F("Spec")->AsBoolean() ? "spec" : "-");
  }
};

TEST_F(TCountryLog, CallChangeFillsTheRecordUnlessSuspended) {
  dm.LogTable.Append();
  F("Call")->SetAsString("KL7AB");
  EXPECT_EQ(F("Country")->AsString(), "KL");
  EXPECT_EQ(F("Prefix")->AsString(), "KL7");
  EXPECT_EQ(F("State")->AsString(), "AK");
  EXPECT_EQ(F("FlagNumer")->AsInteger(), 11);
  // A manual country stays; only the flag follows it.
  F("Spec")->SetAsBoolean(true);
  F("Country")->SetAsString("VP9");
  F("Call")->SetAsString("K1XYZ");
  EXPECT_EQ(F("Country")->AsString(), "VP9");
  EXPECT_EQ(F("FlagNumer")->AsInteger(), 13);
  dm.LogTable.Cancel();

  dm.SuspendLog();
  dm.LogTable.Append();
  F("Call")->SetAsString("UA3ABC");
  EXPECT_EQ(F("Country")->AsString(), "");
  dm.LogTable.Cancel();
  dm.ResumeLog(false);
}

TEST_F(TCountryLog, RecalculationFixesCountriesOnceAndReturnsToTheRecord) {
  Add("UA3ABC", "XX");               // wrong country: recomputed
  Add("K1ABC", "vp9", true);         // manual, known after upper-casing: kept
  Add("W1AW", "ZZZ", true, "FN31");  // manual, unknown: Spec cleared, filled from the call
  Add("KH6AB", "KH6", false, "", false);
  ASSERT_TRUE(Go("KH6AB"));
  updates = 0;
  const std::optional<THomePosition> home = THomePosition{55.75, 37.62, {}};
  QStringList seen;
  const int walked = RecalcLogCountries(dm, *list, nullptr, home, false,
                                        [&](int recNo, int count) { seen << QString("%1/%2").arg(recNo).arg(count); });
  EXPECT_EQ(walked, 4);
  EXPECT_EQ(seen.size(), 4);
  EXPECT_EQ(seen.last(), "4/4");
  EXPECT_EQ(Fields("UA3ABC"), "UA 16 29 15 UA3 AB -");
  EXPECT_EQ(Fields("K1ABC"), "VP9 0 0 10 K1  spec");  // the recalculation keeps a manual record's flag
  EXPECT_EQ(Fields("W1AW"), "K 5 8 10 W1  -");
  EXPECT_NEAR(F("Distance")->AsFloat(), StationDistance("FN31", 0, 0, 55.75, 37.62), 1e-6);
  Go("UA3ABC");
  EXPECT_NEAR(F("Distance")->AsFloat(), 0, 1e-6);  // its country's position is home
  // One rebuild at the end, no per-record update; the log is current where it was.
  EXPECT_EQ(rebuilds, 1);
  EXPECT_EQ(updates, 0);
  ASSERT_TRUE(TLogSaver::Instance().Wait());
  TTarnTable saved;
  saved.SetTableName(data.File("c.tvk"));
  saved.Open();
  ASSERT_TRUE(saved.Locate("Call", {QString("UA3ABC")}));
  EXPECT_EQ(saved.FieldByName("Country")->AsString(), "UA");
}

TEST_F(TCountryLog, RecalculationOfSelectedRecordsOnlyAndWithoutHome) {
  Add("UA3ABC", "XX", false, "", false);
  Add("VP9AA", "XX", false, "", true);
  Go("UA3ABC");
  EXPECT_EQ(RecalcLogCountries(dm, *list, nullptr, std::nullopt, true), 1);
  EXPECT_EQ(Fields("UA3ABC").left(2), "XX");
  EXPECT_EQ(Fields("VP9AA").left(3), "VP9");
  EXPECT_EQ(F("Distance")->AsFloat(), -1);  // no home position: left as it was
  EXPECT_EQ(F("Call")->AsString(), "VP9AA");
  Go("UA3ABC");
  EXPECT_EQ(dm.LogTable.FieldByName("Call")->AsString(), "UA3ABC");
}

TEST_F(TCountryLog, PrefixRecalculationWritesOnlyChangedRecords) {
  Add("K1ABC/KH6", "K");
  Add("UA3ABC", "UA");
  Go("UA3ABC");
  dm.LogTable.Edit();
  F("Prefix")->SetAsString("UA3");
  dm.LogTable.Post();
  EXPECT_EQ(RecalcLogPrefixes(dm, *list), 1);
  EXPECT_EQ(Fields("K1ABC/KH6").section(' ', 4, 4), "KH6");
  EXPECT_EQ(rebuilds, 0);
}

TEST_F(TCountryLog, NotStandardRulesTableAndApplyingIt) {
  const QString path = data.File("DATA/NotStandartCallsign.dat");
  TTarnTable rulesTable;
  QString error;
  ASSERT_TRUE(OpenNotStandardTable(rulesTable, path, &error)) << error.toStdString();
  EXPECT_TRUE(QFileInfo::exists(path));
  auto addRule = [&](const char* from, const char* to, QDate a, QDate b) {
    rulesTable.Append();
    rulesTable.FieldByName("OldPrefix")->SetAsString(from);
    rulesTable.FieldByName("NewPrefix")->SetAsString(to);
    rulesTable.FieldByName("FromPeriod")->SetValue(a);
    rulesTable.FieldByName("ToPeriod")->SetValue(b);
    rulesTable.Post();
  };
  addRule("W1", "KH6", QDate(2020, 1, 1), QDate(2020, 12, 31));
  addRule("W", "VP9", QDate(2000, 1, 1), QDate(2030, 12, 31));
  addRule("ZZ", "UA", QDate(2000, 1, 1), QDate(2000, 1, 2));
  rulesTable.Close();
  {
    // A save that cannot be written is reported; the rule is not dropped from the table.
    TTarnTable blocked;
    const QString blockedPath = data.File("Blocked/NotStandartCallsign.dat");
    ASSERT_TRUE(OpenNotStandardTable(blocked, blockedPath, &error));
    QFile::remove(blockedPath);
    QDir(data.File("Blocked")).removeRecursively();
    QFile file(data.File("Blocked"));  // a file where the folder was: fails even for root
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    TMessageRecorder recorder;
    blocked.Append();
    blocked.FieldByName("OldPrefix")->SetAsString("W1");
    blocked.Post();
    ASSERT_EQ(recorder.Messages().size(), 1u);
    EXPECT_TRUE(recorder.Messages()[0].text.startsWith("Can not save " + blockedPath + ": "));
    EXPECT_EQ(blocked.RecordCount(), 1);
  }
  // Saved after every post: a fresh open reads all three, ordered by OldPrefix.
  ASSERT_TRUE(OpenNotStandardTable(rulesTable, path, &error));
  const auto rules = ReadNotStandardRules(rulesTable);
  ASSERT_EQ(rules.size(), 3u);
  EXPECT_EQ(rules[0].OldPrefix, "W");

  Add("W1AW", "K", false, "", true, QDate(2020, 6, 1));   // both rules fit: the first in table order
  Add("W2XX", "K", false, "", true, QDate(2020, 6, 1));   // "W" rule
  Add("ZZ1A", "", false, "", true, QDate(2001, 1, 1));    // outside the period
  Add("K1ABC", "K", false, "", true, QDate(2020, 6, 1));  // no rule
  EXPECT_EQ(ApplyNotStandardRulesToLog(dm, *list, rules), 2);
  EXPECT_EQ(Fields("W1AW"), "VP9 11 11 13   spec");  // Prefix is not the rules' business
  EXPECT_EQ(Fields("W2XX").left(3), "VP9");
  EXPECT_EQ(Fields("ZZ1A").right(1), "-");
  EXPECT_EQ(Fields("K1ABC").right(1), "-");
  EXPECT_EQ(rebuilds, 1);
}

TEST_F(TCountryLog, ManualCountryGoesThroughTheHandlers) {
  Add("K1ABC", "K");
  updates = 0;
  TManualCountry choice;
  choice.changeCallData = true;
  choice.Country = "KH6";
  choice.WAZ = 31;
  choice.ITU = 61;
  choice.Prefix = "KH6";
  ASSERT_TRUE(ApplyManualCountryToCurrent(dm, *list, choice));
  EXPECT_EQ(Fields("K1ABC"), "KH6 31 61 12 KH6  spec");
  EXPECT_EQ(updates, 1);
  choice.changeCallData = false;
  ASSERT_TRUE(ApplyManualCountryToCurrent(dm, *list, choice));
  EXPECT_EQ(Fields("K1ABC"), "K 5 8 10 K1  -");
}
TEST_F(TCountryLog, BandsFromFrequenciesAndTimesCutToSeconds) {
  TBandModeDataModule plan;
  ASSERT_TRUE(plan.Open(data.Path()));
  Add("DL1ABC", "DL");  // 14.025 MHz
  Add("K1ABC", "K");
  dm.LogTable.Edit();
  F("Band")->SetAsString("40M");
  F("TimeQSO")->SetValue(QTime(12, 30, 15, 250));
  dm.LogTable.Post();
  Go("DL1ABC");
  dm.LogTable.Edit();
  F("Band")->SetAsString("20M");
  F("TimeQSO")->SetValue(QTime(12, 31, 0));
  dm.LogTable.Post();
  rebuilds = 0;
  ASSERT_TRUE(dm.SaveLog(true));
  const QByteArray before = ReadWholeFile(dm.LogPath());
  EXPECT_EQ(RecalcLogBands(dm, plan), 1);
  // The group edit kept the log as it was before it.
  ASSERT_FALSE(LogCopies(dm.LogPath()).isEmpty());
  EXPECT_EQ(ReadWholeFile(LogCopies(dm.LogPath())[0]), before);
  Go("K1ABC");
  EXPECT_EQ(F("Band")->AsString(), "20M");
  EXPECT_EQ(rebuilds, 1);  // a band is a statistics key
  EXPECT_EQ(RecalcLogBands(dm, plan), 0);
  EXPECT_EQ(rebuilds, 1);  // nothing changed, nothing rebuilt

  EXPECT_EQ(CutLogTimesToSeconds(dm), 1);
  Go("K1ABC");
  EXPECT_EQ(F("TimeQSO")->Value().toTime(), QTime(12, 30, 15));
  EXPECT_EQ(rebuilds, 1);
}

}  // namespace
