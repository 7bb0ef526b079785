// The data module: the log schema, the record handlers, the statistics record, the calls
// table, the record filter and the frequency formats.
#include "log/DataMod.h"
#include "log/LogSaver.h"
#include "log/FreqFormat.h"
#include "qso/BandModeData.h"
#include "support/TestSupport.h"
#include "table/TableImage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A small band plan: 40M is 7.0-7.3 MHz (number 7), 20M 14.0-14.35 MHz (number 14).
TBandModeDataModule& SmallPlan() {
  static TBandModeDataModule plan;
  static const bool ready = [] {
    plan.SetBands({{7, "40M", 7.0, 7.3, "CW", 0}, {14, "20M", 14.0, 14.35, "CW", 0}});
    return true;
  }();
  (void)ready;
  return plan;
}

void InstallBandHooks(TDataMod& dm) {
  dm.Hooks.applyBandRules = [](TTarnDataset& log) { SmallPlan().ApplyBeforePost(log); };
}

class DataModTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = data_.File("Log/Test.tvk");
    QString error;
    ASSERT_TRUE(dm_.CreateNewLog(path_, &error)) << error.toStdString();
    InstallBandHooks(dm_);
  }
  // Appends a record with the given FIELD=VALUE pairs; returns the warnings shown.
  int Add(const QStringList& assignments) {
    const size_t before = messages_.Messages().size();
    dm_.LogTable.Append();
    for (const QString& a : assignments) {
      const qsizetype eq = a.indexOf('=');
      dm_.LogTable.FieldByName(a.left(eq))->SetText(a.mid(eq + 1));
    }
    dm_.LogTable.Post();
    return static_cast<int>(messages_.Messages().size() - before);
  }
  QString Get(const char* field) { return dm_.LogTable.FieldByName(field)->AsString(); }

  TTestDataFolder data_;
  // Destroyed after the data module and before the folder: a save the module starts as it
  // closes finishes while its folder still exists, and fails no later test's wait.
  struct TSavesFinished {
    ~TSavesFinished() { TLogSaver::Instance().Wait(); }
  } saves_;
  TMessageRecorder messages_;
  TDataMod dm_;
  QString path_;
};

TEST_F(DataModTest, NewLogHasExactlyTheLogFields) {
  QByteArray image;
  QString error;
  ASSERT_TRUE(LoadImageFile(path_, &image, &error));
  const TTableReadResult r = ReadTableImage(image, {});
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  const auto& specs = LogFieldSpecs();
  ASSERT_EQ(r.content.fields.Count(), static_cast<int>(specs.size()));
  for (int i = 0; i < r.content.fields.Count(); ++i) {
    const TTarnField& f = r.content.fields[i];
    EXPECT_EQ(f.name, specs[static_cast<size_t>(i)].name);
    EXPECT_EQ(f.kind, specs[static_cast<size_t>(i)].kind) << f.name.toStdString();
    EXPECT_EQ(f.size, specs[static_cast<size_t>(i)].size) << f.name.toStdString();
  }
  EXPECT_EQ(r.content.fields.Count(), 68);
  EXPECT_EQ(r.content.records.size(), 0u);
  // A few of the codes a foreign reader relies on.
  EXPECT_EQ(r.content.fields[1].TypeCode(), 'K');   // Call, 20 characters
  EXPECT_EQ(r.content.fields[11].TypeCode(), 's');  // Info, 50 characters
  EXPECT_EQ(dm_.LogTable.FieldByName("Numer")->DisplayName(), QString::fromUtf8("\u2116"));
  EXPECT_EQ(dm_.LogTable.FieldByName("DateQSO")->DisplayName(), "Date");
  EXPECT_EQ(dm_.LogTable.FieldByName("SFIindex")->DisplayName(), "SFI");
  EXPECT_EQ(dm_.LogTable.FieldByName("QSLS_Legend")->DisplayName(), "QSL sent via");  // no raw names as titles
  EXPECT_EQ(dm_.LogTable.FieldByName("Photo")->Tag, -1);
}

TEST_F(DataModTest, BeforePostCompletesTheRecord) {
  const struct {
    QStringList set;
    QString call, mode, band, freq, bandType;
    int warnings;
  } cases[] = {
      {{"Call=UA3ABC", "Band=40M", "Freq=0", "Mode=CW"}, "UA3ABC", "CW", "40M", "7", "7", 0},
      {{"Call=UA3ABC", "Band=40M", "Freq=14.025", "Mode=CW"}, "UA3ABC", "CW", "40M", "14.025", "7", 1},
      {{"Call=UA3ABC", "Freq=14.025", "Mode=CW"}, "UA3ABC", "CW", "20M", "14.025", "14", 0},
      {{"Call=UA3ABC", "Freq=0", "Mode=CW"}, "UA3ABC", "CW", "", "0", "0", 0},
      {{"Call=UA3ABC", "Freq=3.5", "Mode=CW"}, "UA3ABC", "CW", "", "3.5", "0", 0},  // outside the plan
      {{"Freq=7.01"}, "?????", "???", "40M", "7.01", "7", 0},
      {{"Call=  ua9zz ", "Via= EA5XX ", "Freq=7.01", "Mode=FT8"}, "ua9zz", "FT8", "40M", "7.01", "7", 0},
  };
  for (const auto& c : cases) {
    const int warnings = Add(c.set);
    const std::string what = c.set.join(' ').toStdString();
    EXPECT_EQ(Get("Call"), c.call) << what;
    EXPECT_EQ(Get("Mode"), c.mode) << what;
    EXPECT_EQ(Get("Band"), c.band) << what;
    EXPECT_EQ(Get("Freq"), c.freq) << what;
    EXPECT_EQ(Get("BandType"), c.bandType) << what;
    EXPECT_EQ(warnings, c.warnings) << what;
  }
  EXPECT_EQ(Get("Via"), "EA5XX");
  ASSERT_EQ(messages_.Texts().size(), 1u);
  EXPECT_EQ(messages_.Texts()[0], "14.025 not equal 40M!");
  EXPECT_EQ(messages_.Messages()[0].caption, "Warning!");
}

TEST_F(DataModTest, NewRecordDefaultsAndChangeCodes) {
  dm_.Settings.operatorCall = "UA3XYZ";
  dm_.Hooks.rigFreqMHz = [] { return 14.074; };
  dm_.Hooks.rigMode = [] { return QString("FT8"); };
  dm_.Hooks.defaultReport = [](const QString& mode) { return mode == "FT8" ? QString("-10") : QString("59"); };
  std::vector<int> codes;
  dm_.Hooks.statisticsUpdate = [&](int code, const TLogRecordKeys&, TTarnDataset&) { codes.push_back(code); };
  Add({"Call=K1ABC"});
  EXPECT_EQ(Get("Freq"), "14.074");
  EXPECT_EQ(Get("Mode"), "FT8");
  EXPECT_EQ(Get("RSTS"), "-10");
  EXPECT_EQ(Get("Operator"), "UA3XYZ");
  EXPECT_EQ(Get("Distance"), "-1");
  EXPECT_EQ(Get("Color"), QString::number(0xFFFFFF));
  EXPECT_EQ(dm_.LogTable.FieldByName("DateQSO")->Value().toDate(), QDateTime::currentDateTimeUtc().date());
  EXPECT_EQ(dm_.LogTable.FieldByName("Numer")->AsInteger(), dm_.LogTable.RecNo());

  auto edit = [&](const char* field, const QString& value) {
    dm_.LogTable.Edit();
    dm_.LogTable.FieldByName(field)->SetText(value);
    dm_.LogTable.Post();
  };
  edit("Name", "John");   // not status-relevant
  edit("Mode", "CW");     // status-relevant
  edit("LoTWR", "True");  // a confirmation flag
  dm_.LogTable.Delete();
  EXPECT_EQ(codes, (std::vector<int>{lcAdded, lcOtherChanged, lcStatusChanged, lcStatusChanged, lcRemoved}));

  dm_.NewRecordMode = TNewRecordMode::Import;
  Add({"Call=W1AW", "Freq=7.1", "Mode=CW"});
  EXPECT_EQ(Get("Operator"), "");  // import fills nothing but the colour
  EXPECT_EQ(Get("Color"), QString::number(0xFFFFFF));
}

TEST_F(DataModTest, StatisticsRecordRoundTripsAndNeverShows) {
  QByteArray stored = QByteArray("STATS\0image", 11);
  dm_.Hooks.statisticsImage = [&] { return stored; };
  QByteArray loaded;
  int rebuilds = 0;
  dm_.Hooks.loadStatistics = [&](const QByteArray& image) {
    loaded = image;
    return !image.isEmpty();
  };
  dm_.Hooks.rebuildStatistics = [&] { ++rebuilds; };
  ASSERT_TRUE(dm_.OpenAuxTables(nullptr));
  Add({"Call=UA3ABC", "Freq=14.025", "Mode=CW", "Name=Ivan"});
  Add({"Call=K1ABC", "Freq=7.025", "Mode=CW"});
  QString error;
  ASSERT_TRUE(dm_.CloseLog(&error)) << error.toStdString();

  // On disk the statistics record comes last.
  TTarnTable raw;
  raw.SetTableName(path_);
  raw.Open();
  ASSERT_EQ(raw.RecordCount(), 3);
  raw.Last();
  EXPECT_EQ(raw.FieldByName("Call")->AsString(), "StatisticForDXCC2");
  EXPECT_EQ(raw.FieldByName("Photo")->AsBytes(), stored);
  raw.Close();

  ASSERT_TRUE(dm_.OpenLog(path_, &error));
  EXPECT_EQ(loaded, stored);
  EXPECT_EQ(rebuilds, 0);
  EXPECT_EQ(dm_.LogTable.RecordCount(), 2);
  EXPECT_FALSE(dm_.LogTable.Locate("Call", {"StatisticForDXCC2"}));
  EXPECT_FALSE(dm_.CheckTable.Locate("Call", {"StatisticForDXCC2"}));
  EXPECT_FALSE(dm_.CallsTable.Locate("Call", {"StatisticForDXCC2"}));
  EXPECT_TRUE(dm_.CallsTable.Locate("Call", {"UA3ABC"}));
  EXPECT_FALSE(dm_.LogTable.Modified());

  // A damaged image falls back to a rebuild; an old-style record is dropped.
  stored.clear();
  dm_.LogTable.Append();
  dm_.LogTable.FieldByName("Call")->SetAsString("StatisticForDXCC");
  dm_.LogTable.FieldByName("DateQSO")->SetValue(QDate(2072, 11, 9));
  dm_.LogTable.FieldByName("Freq")->SetAsFloat(21);
  dm_.LogTable.FieldByName("Mode")->SetAsString("CW");
  dm_.LogTable.Post();
  ASSERT_TRUE(dm_.CloseLog(&error));
  ASSERT_TRUE(dm_.OpenLog(path_, &error));
  EXPECT_EQ(rebuilds, 1);
  EXPECT_EQ(dm_.LogTable.RecordCount(), 2);
}

TEST_F(DataModTest, UnchangedLogIsNotRewrittenAtClose) {
  dm_.Hooks.statisticsImage = [] { return QByteArray("STATS"); };
  dm_.Hooks.loadStatistics = [](const QByteArray& image) { return !image.isEmpty(); };
  Add({"Call=UA3ABC", "Freq=14.025", "Mode=CW"});
  QString error;
  ASSERT_TRUE(dm_.CloseLog(&error)) << error.toStdString();
  // An old time stamp on the file: a rewrite replaces the file and shows as a new one.
  const QDateTime old(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
  auto stamp = [&] {
    QFile file(path_);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
  };
  auto rewritten = [&] { return QFileInfo(path_).lastModified().toUTC() != old; };
  stamp();
  ASSERT_TRUE(dm_.OpenLog(path_, &error)) << error.toStdString();
  EXPECT_FALSE(dm_.LogChanged());
  dm_.LogTable.First();  // moving about changes nothing
  ASSERT_TRUE(dm_.CloseLog(&error));
  EXPECT_FALSE(rewritten());

  // A post, a delete or a statistics rebuild is written at close.
  for (int change = 0; change < 3; ++change) {
    ASSERT_TRUE(dm_.OpenLog(path_, &error)) << error.toStdString();
    if (change == 0) Add({"Call=K1ABC", "Freq=7.025", "Mode=CW"});
    if (change == 1) dm_.LogTable.Delete();
    if (change == 2) dm_.MarkLogChanged();
    EXPECT_TRUE(dm_.LogChanged()) << change;
    ASSERT_TRUE(dm_.CloseLog(&error));
    EXPECT_TRUE(rewritten()) << change;
    stamp();
  }
}

TEST_F(DataModTest, ClonesFollowPostsAndDeletes) {
  Add({"Call=UA3ABC", "Freq=14.025", "Mode=CW", "DateQSO=2024-01-02"});
  Add({"Call=DL1AA", "Freq=7.025", "Mode=CW", "DateQSO=2024-01-01"});
  ASSERT_EQ(dm_.CallSearchTable.RecordCount(), 2);
  dm_.CallSearchTable.First();
  EXPECT_EQ(dm_.CallSearchTable.FieldByName("Call")->AsString(), "DL1AA");
  EXPECT_EQ(dm_.CountrySearchTable.RecordCount(), 2);
  ASSERT_TRUE(dm_.LogTable.Locate("Call", {"DL1AA"}));
  dm_.LogTable.Edit();
  dm_.LogTable.FieldByName("Call")->SetAsString("ZZ9ZZ");
  dm_.LogTable.Post();
  dm_.CallSearchTable.Last();
  EXPECT_EQ(dm_.CallSearchTable.FieldByName("Call")->AsString(), "ZZ9ZZ");
  dm_.LogTable.Delete();
  EXPECT_EQ(dm_.CheckTable.RecordCount(), 1);
  EXPECT_EQ(dm_.CallSearchTable.RecordCount(), 1);
}

// Records posted and edited while the log is suspended: the log's view keeps them at its
// end until the resume puts it in date order, and the clones, which hear of no post
// meanwhile, hold every record in their own order after it.
TEST_F(DataModTest, ResumedLogOrdersItsViewAndClonesOnce) {
  Add({"Call=UA3ABC", "Freq=14.025", "Mode=CW", "DateQSO=2024-01-03"});
  dm_.SuspendLog();
  Add({"Call=DL1AA", "Freq=7.025", "Mode=CW", "DateQSO=2024-01-04"});
  Add({"Call=K1XYZ", "Freq=7.025", "Mode=CW", "DateQSO=2024-01-01"});
  EXPECT_EQ(dm_.LogTable.RecNo(), 3);  // at the end, not in its place
  ASSERT_TRUE(dm_.LogTable.Locate("Call", {"UA3ABC"}));
  dm_.LogTable.Edit();
  dm_.LogTable.FieldByName("Call")->SetAsString("AA1AA");
  dm_.LogTable.Post();
  Add({"Call=ZZ9ZZ", "Freq=14.025", "Mode=CW", "DateQSO=2024-01-02"});
  dm_.ResumeLog(false);
  auto column = [](TTarnDataset& ds) {
    QStringList calls;
    for (int row = 0; row < ds.RecordCount(); ++row) calls << ds.ValueAt(row, ds.FieldByName("Call")).toString();
    return calls;
  };
  EXPECT_EQ(column(dm_.LogTable), QStringList({"K1XYZ", "ZZ9ZZ", "AA1AA", "DL1AA"}));
  EXPECT_EQ(Get("Call"), "ZZ9ZZ");  // still the current record
  EXPECT_EQ(column(dm_.CallSearchTable), QStringList({"AA1AA", "DL1AA", "K1XYZ", "ZZ9ZZ"}));
  EXPECT_EQ(dm_.CheckTable.RecordCount(), 4);
  EXPECT_EQ(dm_.CountrySearchTable.RecordCount(), 4);
}

TEST_F(DataModTest, CallsTableLearnsNamesFromPosts) {
  int changes = 0;
  dm_.Hooks.callsTableChanged = [&](TTarnDataset&) { ++changes; };
  ASSERT_TRUE(dm_.OpenAuxTables(nullptr));
  EXPECT_TRUE(QFileInfo::exists(data_.File("DATA/Calls.dat")));
  Add({"Call=UA3ABC", "Freq=14.025", "Mode=CW", "Name=Ivan"});
  Add({"Call=UA3ABC", "Freq=14.025", "Mode=CW", "QTH=Moscow"});
  Add({"Call=K1ABC", "Freq=14.025", "Mode=CW"});  // nothing to learn
  EXPECT_EQ(changes, 3);  // at open and after the two posts that taught something
  ASSERT_TRUE(dm_.CallsTable.Locate("Call", {"UA3ABC"}));
  EXPECT_EQ(dm_.CallsTable.FieldByName("Name")->AsString(), "Ivan");
  EXPECT_EQ(dm_.CallsTable.FieldByName("QTH")->AsString(), "Moscow");
  // Written in the background: complete once the saves are waited for.
  ASSERT_TRUE(TLogSaver::Instance().Wait());
  TTarnTable calls;
  calls.SetTableName(data_.File("DATA/Calls.dat"));
  calls.Open();
  ASSERT_EQ(calls.RecordCount(), 1);
  EXPECT_EQ(calls.FieldByName("Name")->AsString(), "Ivan");
  EXPECT_EQ(calls.FieldByName("QTH")->AsString(), "Moscow");
}

TEST(DataModCallsFile, APostTaughtJustBeforeTheEndIsInTheFile) {
  TTestDataFolder data;
  {
    TDataMod dm{TLogSettings{}};
    QString error;
    ASSERT_TRUE(dm.CreateNewLog(data.File("Log/End.tvk"), &error)) << error.toStdString();
    InstallBandHooks(dm);
    ASSERT_TRUE(dm.OpenAuxTables(&error)) << error.toStdString();
    for (int i = 0; i < 200; ++i) {
      dm.LogTable.Append();
      dm.LogTable.FieldByName("Call")->SetAsString(QStringLiteral("DL%1AA").arg(i));
      dm.LogTable.FieldByName("Freq")->SetAsFloat(14.025);
      dm.LogTable.FieldByName("Mode")->SetAsString("CW");
      dm.LogTable.FieldByName("Name")->SetAsString(QStringLiteral("Op%1").arg(i));
      dm.LogTable.Post();
    }
    // The program ends at once: the data module goes without anyone waiting for the saves.
  }
  TTarnTable calls;
  calls.SetTableName(data.File("DATA/Calls.dat"));
  calls.Open();
  ASSERT_EQ(calls.RecordCount(), 200);
  ASSERT_TRUE(calls.Locate("Call", {"DL199AA"}));
  EXPECT_EQ(calls.FieldByName("Name")->AsString(), "Op199");
}

TEST(DataModCallsFile, AFailedWriteIsReported) {
  TTestDataFolder data;
  TDataMod dm{TLogSettings{}};
  QString error;
  ASSERT_TRUE(dm.CreateNewLog(data.File("Log/Fail.tvk"), &error)) << error.toStdString();
  InstallBandHooks(dm);
  ASSERT_TRUE(dm.OpenAuxTables(&error)) << error.toStdString();
  // A folder where the file must go: the write cannot replace it.
  const QString path = data.File("DATA/Calls.dat");
  ASSERT_TRUE(QFile::remove(path));
  ASSERT_TRUE(QDir().mkpath(path));
  QSignalSpy failed(&dm, &TDataMod::SaveFailed);
  dm.LogTable.Append();
  dm.LogTable.FieldByName("Call")->SetAsString("UA3ABC");
  dm.LogTable.FieldByName("Freq")->SetAsFloat(14.025);
  dm.LogTable.FieldByName("Mode")->SetAsString("CW");
  dm.LogTable.FieldByName("Name")->SetAsString("Ivan");
  dm.LogTable.Post();
  EXPECT_FALSE(TLogSaver::Instance().Wait());
  ASSERT_TRUE(ProcessUntil([&] { return failed.count() > 0; }));
  EXPECT_EQ(QFileInfo(failed.at(0).at(0).toString()).absoluteFilePath(), QFileInfo(path).absoluteFilePath());
  EXPECT_FALSE(failed.at(0).at(1).toString().isEmpty());
  // The table itself keeps what it learnt.
  EXPECT_TRUE(dm.CallsTable.Locate("Call", {"UA3ABC"}));
  QDir(path).removeRecursively();
}

TEST_F(DataModTest, RecordFilterCriteria) {
  Add({"Call=UA3ABC", "Freq=14.025", "Mode=CW", "DateQSO=2024-01-02", "LoTWR=True", "User1=15"});
  Add({"Call=UA9ZZ", "Freq=7.025", "Mode=SSB", "DateQSO=2024-02-01", "User1=abc"});
  Add({"Call=DL1AA", "Freq=7.025", "Mode=CW", "DateQSO=2023-12-31", "User1=7"});
  auto calls = [&](const TLogFilterCriteria& c) {
    dm_.SetRecordFilter(c);
    QStringList out;
    for (int r = 0; r < dm_.LogTable.RecordCount(); ++r)
      out << dm_.LogTable.ValueAt(r, dm_.LogTable.FieldByName("Call")).toString();
    out.sort();
    return out;
  };
  TLogFilterCriteria c;
  c.callMask = "ua[39]*";
  EXPECT_EQ(calls(c), QStringList({"UA3ABC", "UA9ZZ"}));
  c = {};
  c.bands = {"40M"};
  c.modes = {"CW"};
  EXPECT_EQ(calls(c), QStringList({"DL1AA"}));
  c = {};
  c.useInterval = true;
  c.from = QDate(2024, 1, 1);
  c.to = QDate(2024, 1, 31);
  EXPECT_EQ(calls(c), QStringList({"UA3ABC"}));
  c = {};
  c.lotw = std::pair{true, false};
  EXPECT_EQ(calls(c), QStringList({"UA3ABC"}));
  c = {};
  c.custom = {{"User1", "1-9,15", true}};
  EXPECT_EQ(calls(c), QStringList({"DL1AA", "UA3ABC"}));
  c.custom = {{"User1", "ABC", false}};
  EXPECT_EQ(calls(c), QStringList({"UA9ZZ"}));
  dm_.SetRecordFilter(std::nullopt);
  EXPECT_EQ(dm_.LogTable.RecordCount(), 3);
}

TEST_F(DataModTest, QuickMovesSettleOnceOnTheLastRecord) {
  for (const char* call : {"A1A", "B2B", "C3C", "D4D"}) Add({QString("Call=") + call, "Freq=7.01", "Mode=CW"});
  QStringList settled;
  dm_.Hooks.currentCallSettled = [&](const QString& call) { settled << call; };
  qint64 now = 1000000;
  dm_.Clock = [&now] { return now; };
  dm_.LogTable.First();
  now += 200;
  dm_.LogTable.Next();
  now += 200;
  dm_.LogTable.Next();
  const QString last = Get("Call");
  now += 499;
  dm_.CheckCallSettled();  // not yet half a second since the last move
  EXPECT_TRUE(settled.isEmpty());
  now += 1;
  dm_.CheckCallSettled();
  now += 2000;
  dm_.CheckCallSettled();  // a record that stays put is announced once
  EXPECT_EQ(settled, QStringList({last}));
}

TEST(FreqFormat, ShowsAndReadsEachFormat) {
  const struct {
    double mhz;
    int mult;
    const char* text;
  } cases[] = {
      {14.25, 1, "14.250"},          {14.25, 1000, "14,250.0"},         {14.25, 1000000, "14,250,000"},
      {14.2501, 100000, "14.250.10"}, {1296.1, 1000, "1,296,100.0"},    {0.1357, 100000, "0.135.70"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatLogFreq(c.mhz, c.mult), c.text) << c.text;
    const auto back = ParseLogFreq(c.text, c.mult);
    ASSERT_TRUE(back) << c.text;
    EXPECT_NEAR(*back, c.mhz, 1e-9) << c.text;
  }
  EXPECT_EQ(FormatLogFreq(14.25, 7), "Big digit... change freq format");
  EXPECT_FALSE(ParseLogFreq("abc", 1));
  EXPECT_EQ(FormatDistance(1234.56), "1,234.6 km.");
  EXPECT_EQ(FormatDistance(-1), "");
}

}  // namespace

namespace {

// The program folder ships the auxiliary tables with exactly the data module's fields.
TEST(LogSeedTables, ShippedTablesMatchTheSchema) {
  for (const TAuxTableSpec& spec : AuxTableSpecs()) {
    if (QString(spec.table) == "CallsTable" || QString(spec.table) == "LocatorsTable") continue;
    TTarnTable t;
    t.SetTableName(QStringLiteral(TOVAK_BUILD_DATA_DIR) + "/" + spec.file);
    ASSERT_NO_THROW(t.Open()) << spec.file;
    ASSERT_EQ(t.FieldCount(), static_cast<int>(spec.fields.size())) << spec.file;
    for (size_t i = 0; i < spec.fields.size(); ++i) {
      EXPECT_EQ(t.Fields(static_cast<int>(i))->FieldName(), spec.fields[i].name);
      EXPECT_EQ(t.Fields(static_cast<int>(i))->DataType(), spec.fields[i].kind);
    }
  }
}

// The calls of the records stored in a log file, in file order.
QStringList CallsInFile(const QString& path) {
  QByteArray image;
  QString error;
  if (!LoadImageFile(path, &image, &error)) return {"unreadable"};
  const TTableReadResult r = ReadTableImage(image, {});
  if (!r.ok) return {"unreadable"};
  TTarnTable t;
  t.SetTableName(path);
  t.Open();
  QStringList calls;
  for (t.First(); !t.Eof(); t.Next()) calls << t.FieldByName("Call")->AsString();
  return calls;
}

// "Save as": the old file keeps every record plus the statistics record, and the log goes
// on in the new file, which has no statistics record until the log closes there.
TEST_F(DataModTest, SaveAsLeavesTheOldFileCompleteAndContinuesInTheNew) {
  Add({"Call=K1AA", "Freq=14.01", "Mode=CW"});
  Add({"Call=K2BB", "Freq=7.01", "Mode=CW"});
  const QString next = data_.File("Log/Next.tvk");
  QString error;
  ASSERT_TRUE(dm_.SaveLogAs(next, &error)) << error.toStdString();
  EXPECT_EQ(dm_.LogPath(), next);
  EXPECT_EQ(dm_.LogTable.RecordCount(), 2);
  EXPECT_EQ(CallsInFile(path_), QStringList({"K1AA", "K2BB", kStatisticCall}));
  EXPECT_EQ(CallsInFile(next), QStringList({"K1AA", "K2BB"}));
  Add({"Call=K3CC", "Freq=7.01", "Mode=CW"});
  ASSERT_TRUE(dm_.CloseLog(&error));
  EXPECT_EQ(CallsInFile(path_).size(), 3);
  EXPECT_EQ(CallsInFile(next), QStringList({"K1AA", "K2BB", "K3CC", kStatisticCall}));
}

// "Clear log" empties the log but not the file: the next save writes the empty log, and the
// content from before the clear stays in the ".~d" copy.
TEST_F(DataModTest, ClearLogReachesTheFileWithTheNextSave) {
  Add({"Call=K1AA", "Freq=14.01", "Mode=CW"});
  Add({"Call=K2BB", "Freq=7.01", "Mode=CW"});
  ASSERT_TRUE(dm_.SaveLog(true));
  const QByteArray before = ReadWholeFile(path_);
  QString error;
  ASSERT_TRUE(dm_.ClearLog(&error)) << error.toStdString();
  EXPECT_EQ(dm_.LogTable.RecordCount(), 0);
  TLogSaver::Instance().Wait();
  EXPECT_EQ(ReadWholeFile(path_), before);
  EXPECT_EQ(ReadWholeFile(BackupPathFor(path_)), before);
  Add({"Call=K9ZZ", "Freq=14.01", "Mode=CW"});  // the next post saves
  TLogSaver::Instance().Wait();
  EXPECT_EQ(CallsInFile(path_), QStringList({"K9ZZ"}));
  EXPECT_EQ(ReadWholeFile(BackupPathFor(path_)), before);
}

}  // namespace
