/*
 * Tests the band-and-mode data module on a folder seeded with the shipped tables. It covers which
 * files are copied and opened, the consistency of every shipped band plan, the seeded modes and
 * reports, the record check that refuses empty fields, and the before-post step that fills a log
 * record's band fields. Table edits reach the look-up caches only through a rebuild. A second
 * module opened on the same folder shows what was written to disk. An unreadable mode file leaves
 * that table closed, while the other tables and the band look-ups still work.
 */
#include "SeededModule.h"
#include "common/DataFolder.h"
#include "qso/BandModeData.h"
#include "qso/BandModeTables.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <map>

namespace {

TEST_F(TSeededModule, SeedTablesAreCopiedAndOpened) {
  for (const char* name : {"Band.dat", "Mode.dat", "Report.dat", "RDA.dat", "IOTA.dat"})
    EXPECT_TRUE(QFileInfo::exists(folder.File(QStringLiteral("DATA/") + name))) << name;
  EXPECT_GT(data.BandTable.RecordCount(), 50);
  // The clones are open even though the tables themselves start with no rows.
  EXPECT_TRUE(data.RDAClone.Active());
  EXPECT_TRUE(data.IOTAClone.Active());
  EXPECT_EQ(data.RDATable.RecordCount(), 0);
  EXPECT_EQ(data.IOTATable.RecordCount(), 0);
  for (const char* field : {"Call", "RDA"}) EXPECT_NE(data.RDATable.FindField(field), nullptr);
  EXPECT_EQ(data.IOTATable.FieldByName("Description")->Size(), 80);

  data.IOTATable.Append();
  data.IOTATable.FieldByName("IOTA")->SetAsString("EU-005");
  data.IOTATable.FieldByName("Description")->SetAsString("Great Britain");
  data.IOTATable.Post();
  // No rebuild runs between the Post and this look-up, so the description comes straight from the
  // posted row.
  EXPECT_EQ(data.IotaDescription("EU-005"), "Great Britain");
  EXPECT_EQ(data.IotaDescription("EU-999"), "");

  TTarnTable calls;  // the calls table of the log store
  calls.FieldDefs = {{"Call", TTarnFieldKind::SmallStr, 15, false, {}}, {"Name", TTarnFieldKind::SmallStr, 30, false, {}},
                     {"QTH", TTarnFieldKind::SmallStr, 30, false, {}}, {"Via", TTarnFieldKind::SmallStr, 15, false, {}}};
  calls.Open();
  for (const char* call : {"W1AW", "DL1ABC", "G3XYZ"}) {
    calls.Append();
    calls.FieldByName("Call")->SetAsString(call);
    calls.FieldByName("Name")->SetAsString(QStringLiteral("name of ") + call);
    calls.Post();
  }
  // The cache is filled from whatever calls table is passed in, here the in-memory one above.
  data.RebuildCallsCache(calls);
  EXPECT_EQ(data.LookupCall("G3XYZ").name, "name of G3XYZ");
  EXPECT_EQ(data.LookupCall("W1AW").name, "name of W1AW");
}

// Every band of the seed plans: segments that do not overlap, a number that maps back to
// the band, plan modes that the mode list knows, and the bands of the amateur service.
TEST_F(TSeededModule, SeedPlansAreConsistent) {
  const QStringList required = {"2190M", "630M", "160M", "80M", "40M", "30M", "20M", "17M", "15M",
                                "12M",   "10M",  "6M",   "2M",  "70CM", "23CM", "13CM", "3CM", "1.25CM"};
  for (const char* plan : {"Band.dat", "Band_Region1.dat", "Band_Region2.dat", "Band_Region3.dat"}) {
    SCOPED_TRACE(plan);
    TTarnTable t;
    // The shipped files under the program path are read, not the copies in the test folder, so the
    // three regional plans are checked as well.
    t.SetTableName(ProgramPath(QStringLiteral("DATA/") + plan));
    // Rows come out by band number, then Low, which is the order the overlap check below depends
    // on.
    t.SetIndexFieldNames("BandName;Low");
    t.Open();
    TBandModeDataModule d;
    std::vector<TBand> bands;
    for (int row = 0; row < t.RecordCount(); ++row) {
      const auto v = [&](const char* f) { return t.ValueAt(row, t.FieldByName(f)); };
      bands.push_back({v("BandName").toDouble(), v("ADIFBandName").toString(), v("Low").toDouble(), v("High").toDouble(),
                       v("Mode").toString(), v("Color").toInt()});
    }
    // A fresh module takes this plan for the band look-ups, while the mode check still asks the
    // seeded module.
    d.SetBands(bands);
    for (const QString& b : required) EXPECT_TRUE(d.IsBand(b)) << b.toStdString();
    std::map<QString, double> numbers;
    for (size_t i = 0; i < bands.size(); ++i) {
      const TBand& b = bands[i];
      EXPECT_LT(b.Low, b.High);
      EXPECT_TRUE(data.IsMode(b.Mode)) << b.Mode.toStdString();
      if (i > 0) {
        // Neighbouring rows may touch but must not overlap. Because rows run by number, this also
        // compares the last segment of one band with the first segment of the next.
        EXPECT_LE(bands[i - 1].High, b.Low) << b.ADIFBandName.toStdString() << " " << b.Low;
      }
      // Every segment of one ADIF band must carry the same number.
      if (numbers.count(b.ADIFBandName)) {
        EXPECT_EQ(numbers[b.ADIFBandName], b.BandName);
      }
      numbers[b.ADIFBandName] = b.BandName;
    }
    // Each band's number must lead back to that band, both as a number and when used as a
    // frequency.
    for (const auto& [band, number] : numbers) {
      EXPECT_EQ(d.BandOfNumber(number), band);
      EXPECT_EQ(d.BandOfFreq(number), band) << "a contact logged with only its band maps back";
    }
  }
}

TEST_F(TSeededModule, SeedModesAndReports) {
  struct {
    const char* mode;
    const char* cls;
    const char* adif;
    const char* report;
  } cases[] = {
      {"CW", "CW", "CW", "599"},       {"SSB", "PHONE", "SSB", "59"},     {"FT8", "RTTY", "FT8", "-10"},
      {"FT4", "RTTY", "MFSK", "-10"},  {"PSK31", "RTTY", "PSK", "599"},   {"RTTY", "RTTY", "RTTY", "599"},
      {"JS8", "RTTY", "MFSK", "-10"},  {"Q65", "RTTY", "MFSK", "-15"},    {"SSTV", "IMAGE", "SSTV", "595"},
      {"FM", "PHONE", "FM", "59"},     {"MFSK16", "RTTY", "MFSK", "599"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(data.ModeClass(c.mode), c.cls) << c.mode;
    EXPECT_EQ(data.AdifModeOf(c.mode), c.adif) << c.mode;
    EXPECT_EQ(data.DefaultReport(c.mode), c.report) << c.mode;
  }
  EXPECT_EQ(data.BandOfFreq(14.074), "20M");
  EXPECT_EQ(data.PlanModeOfFreq(14.074), "FT8");
  EXPECT_EQ(data.PlanModeOfFreq(14.2), "SSB");
  EXPECT_EQ(data.PlanModeOfFreq(7.01), "CW");
}

TEST_F(TSeededModule, RecordCheckRefusesEmptyFields) {
  struct {
    TTarnTable* table;
    QStringList values;  // field texts in order; empty = left empty
    const char* message;
  } cases[] = {
      {&data.BandTable, {"14", "20M", "14.35", "14.4", "", "1"}, "Fields Mode is empty!"},
      {&data.BandTable, {"14", "", "", "14.4", "SSB", ""}, "Fields ADIFBandName is empty!"},  // the first one
      {&data.ModeTable, {"NEW", "RTTY", ""}, "Fields ModeADIF is empty!"},
      {&data.ReportTable, {"NEW", ""}, "Fields RST is empty!"},
      {&data.RDAClone, {"", "MO-01"}, "Fields Call is empty!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    TMessageRecorder messages;
    const int before = c.table->RecordCount();
    c.table->Append();
    // Fields are set by position in table order, and an empty text leaves that field unset.
    for (int i = 0; i < c.values.size(); ++i)
      if (!c.values[i].isEmpty()) c.table->Fields(i)->SetText(c.values[i]);
    // The check aborts the Post. Cancel then drops the appended row, so the count returns to what
    // it was.
    EXPECT_THROW(c.table->Post(), ETarnAbort);
    c.table->Cancel();
    EXPECT_EQ(c.table->RecordCount(), before);
    // Each refused post gives one message naming only the first empty field, as the second band
    // case, with several empty fields, shows.
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, c.message);
    EXPECT_EQ(messages.Messages()[0].caption, "Error!");
  }
  // Number fields hold no empty value in the table files: a colour of 0 is a value.
  TMessageRecorder messages;
  data.BandTable.Append();
  for (const auto& [f, v] : std::map<QString, QString>{
           {"BandName", "14"}, {"ADIFBandName", "20M"}, {"Low", "14.35"}, {"High", "14.4"}, {"Mode", "SSB"}, {"Color", "0"}})
    data.BandTable.FieldByName(f)->SetText(v);
  EXPECT_NO_THROW(data.BandTable.Post());
  EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(TSeededModule, EditsReachTheCachesOnlyWhenRebuiltAndPersist) {
  data.ReportTable.Append();
  data.ReportTable.FieldByName("ModeName")->SetAsString("VARA");
  data.ReportTable.FieldByName("RST")->SetAsString("579");
  data.ReportTable.Post();
  EXPECT_EQ(data.DefaultReport("VARA"), "");
  // After saving and committing, the rebuild picks up the new row, and a second module opened on
  // the folder finds it too.
  data.ReportTable.SaveChanges();
  data.ReportTable.CommitChanges();
  data.RebuildCaches();
  EXPECT_EQ(data.DefaultReport("VARA"), "579");
  TBandModeDataModule again;
  ASSERT_TRUE(again.Open(folder.Path()));
  EXPECT_EQ(again.DefaultReport("VARA"), "579");
}

TEST_F(TSeededModule, LogBeforePostStepSetsTheBandFields) {
  TTarnTable log;
  // A minimal log table with the band, frequency and band-type fields that the before-post step
  // works on.
  log.FieldDefs = {{"Call", TTarnFieldKind::SmallStr, 20, false, {}},
                   {"Band", TTarnFieldKind::SmallStr, 10, false, {}},
                   {"Freq", TTarnFieldKind::Double, 0, false, {}},
                   {"BandType", TTarnFieldKind::Double, 0, false, {}}};
  log.Open();
  // Every Post of the log runs the module's band rules on the record being posted.
  log.BeforePost = [&](TTarnDataset& ds) { data.ApplyBeforePost(ds); };
  TMessageRecorder messages;
  const auto post = [&](const char* band, const QVariant& freq) {
    log.Append();
    log.FieldByName("Call")->SetAsString("DL1ABC");
    log.FieldByName("Band")->SetAsString(band);
    log.FieldByName("Freq")->SetValue(freq);
    log.Post();
  };
  // A band with no frequency gets the band's number, 14, as both its frequency and its band type.
  post("20M", QVariant());
  EXPECT_EQ(log.FieldByName("Freq")->AsFloat(), 14);
  EXPECT_EQ(log.FieldByName("BandType")->AsFloat(), 14);
  // With no band given, 7.074 MHz lies in 40M, so the band is filled in and the type becomes 7.
  post("", 7.074);
  EXPECT_EQ(log.FieldByName("Band")->AsString(), "40M");
  EXPECT_EQ(log.FieldByName("BandType")->AsFloat(), 7);
  EXPECT_TRUE(messages.Messages().empty());
  // A frequency outside the given band is kept and only warned about. The record still posts,
  // which makes three.
  post("40M", 14.074);
  EXPECT_EQ(log.FieldByName("Freq")->AsFloat(), 14.074);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].text, "14.074 not equal 40M!");
  EXPECT_EQ(messages.Messages()[0].caption, "Warning!");
  EXPECT_EQ(log.RecordCount(), 3);
}

TEST(BandModeTables, UnreadableTableIsReportedAndLeftClosed) {
  TTestDataFolder folder;
  ResetFolders();
  EnsureFolder(folder.File("DATA"));
  // Mode.dat exists but holds text that is not a table.
  WriteWholeFile(folder.File("DATA/Mode.dat"), "not a table");
  TMessageRecorder messages;
  TBandModeDataModule data;
  // Open reports failure and shows a message, yet the other tables still open.
  EXPECT_FALSE(data.Open(folder.Path()));
  EXPECT_FALSE(data.ModeTable.Active());
  EXPECT_TRUE(data.BandTable.Active());
  EXPECT_FALSE(messages.Messages().empty());
  EXPECT_EQ(data.ModeClass("CW"), "CW");  // empty mode cache: the mode itself
  // Band look-ups still answer from the band table.
  EXPECT_EQ(data.BandOfFreq(14.1), "20M");
  ResetFolders();
}
}  // namespace
