// Importing ADIF into the log and exporting the log, as the log context wires the log.
#include "app/LogContext.h"
#include "callsign/FndCall.h"
#include "common/DataFolder.h"
#include "common/Numbers.h"
#include "exchange/LogExport.h"
#include "exchange/AdifWriter.h"
#include "exchange/LogImport.h"
#include "exchange/LogRowToAdif.h"
#include "log/DataMod.h"
#include "qso/BandModeData.h"
#include "settings/StationProfile.h"
#include "settings/TvIniFile.h"
#include "support/TestSupport.h"
#include "ExchangeLogFixture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class LogExchangeTest : public TExchangeLogFixture {
 protected:
  QString Get(const char* field) { return Log().FieldByName(field)->AsString(); }

  TImportCounters Import(const QStringList& paths, TImportOptions options = {}) {
    TLogImport import(ImportEnv(), options);
    import.Begin();
    for (const QString& p : paths) EXPECT_TRUE(import.ImportAdifFile(p));
    import.Finish(true);
    newCountries_ = import.NewCountries();
    return import.Counters();
  }

  TExportCounters Export(const QString& path, const TExportOptions& options = {}) {
    TExportCounters counters;
    QString error;
    EXPECT_TRUE(ExportLogToAdif(ExportEnv(), path, options, &counters, {}, &error)) << error.toStdString();
    return counters;
  }

  bool Find(const QString& call) { return Log().Locate("Call", {call}); }

  QStringList newCountries_;
};

// A log exported and imported into a new log gives the same contacts field by field.
TEST_F(LogExchangeTest, RoundTripKeepsEveryExportedField) {
  Add({{"Call", "DL1ABC"}, {"DateQSO", "2024-03-01"}, {"TimeQSO", "10:00:07"}, {"Freq", "14.025"}, {"Mode", "CW"},
       {"RSTS", "599"}, {"RSTR", "579"}, {"Name", "Hans"}, {"QTH", "Bonn"}, {"LOC", "JO30NR"}, {"PWR", "100"},
       {"QSLR", "True"}, {"LoTWS", "True"}, {"Info", "Grüße"}, {"User1", "u1"}});
  Add({{"Call", "JA1XYZ"}, {"DateQSO", "2024-03-02"}, {"TimeQSO", "23:59:59"}, {"Freq", "21.074"}, {"Mode", "FT4"},
       {"QSLRequest", "True"}, {"eQSLR", "True"}, {"SFIindex", "120"}, {"Aindex", "7"}, {"Kindex", "2"}});
  const QString adi = folder_.File("out.adi");
  const TExportCounters exported = Export(adi);
  EXPECT_EQ(exported.total, 2);
  EXPECT_EQ(exported.converted, 2);
  // FT4 goes out as its ADIF mode with the submode.
  EXPECT_TRUE(ReadWholeFile(adi).contains("<MODE:4>MFSK <SUBMODE:3>FT4"));

  // Every field ADIF carries; the distance travels in whole km, so it is left out here.
  std::vector<QStringList> before;
  const char* fields[] = {"Call", "DateQSO", "TimeQSO", "Freq", "Band", "Mode", "RSTS", "RSTR", "Name", "QTH",
                          "LOC", "PWR", "QSLR", "QSLRequest", "LoTWS", "eQSLR", "Info", "User1",
                          "SFIindex", "Aindex", "Kindex", "Country", "WAZ", "ITU", "FlagNumer", "Prefix", "BandType"};
  auto rows = [&] {
    std::vector<QStringList> out;
    for (Log().First(); !Log().Eof(); Log().Next()) {
      QStringList row;
      for (const char* f : fields) row << Get(f);
      out.push_back(row);
    }
    return out;
  };
  before = rows();
  QString error;
  ASSERT_TRUE(Dm().CreateNewLog(folder_.File("Log/b.tvk"), &error));
  const TImportCounters c = Import({adi});
  EXPECT_EQ(c.total, 2);
  EXPECT_EQ(c.converted, 2);
  EXPECT_EQ(c.bad, 0);
  EXPECT_EQ(rows(), before);
}

// Exported frequencies keep their last digit: a log moved through ADIF has the same
// frequencies to the hertz, on HF as on the GHz bands.
TEST_F(LogExchangeTest, RoundTripKeepsEveryFrequencyDigit) {
  const char* freqs[] = {"21.04886", "7.0001", "14.074153", "1296.1234", "10368.123456", "24048.2001"};
  int minute = 0;
  for (const char* f : freqs)
    Add({{"Call", "DL1ABC"}, {"DateQSO", "2024-03-01"}, {"TimeQSO", QStringLiteral("10:%1:00").arg(minute++, 2, 10, QLatin1Char('0'))},
         {"Freq", f}, {"Mode", "CW"}});
  const QString adi = folder_.File("freq.adi");
  EXPECT_EQ(Export(adi).converted, 6);
  const QByteArray text = ReadWholeFile(adi);
  for (const char* f : freqs)
    EXPECT_TRUE(text.contains("<FREQ:" + QByteArray::number(qstrlen(f)) + ">" + f + " ")) << f;

  QString error;
  ASSERT_TRUE(Dm().CreateNewLog(folder_.File("Log/b.tvk"), &error));
  EXPECT_EQ(Import({adi}).converted, 6);
  QStringList read;
  for (Log().First(); !Log().Eof(); Log().Next())
    read << FormatFloatExact(Log().FieldByName("Freq")->AsFloat());
  EXPECT_EQ(read, QStringList(std::begin(freqs), std::end(freqs)));
}

// Band and mode names come in as files write them ("15m", "ft8"); the log keeps them as the
// band plan spells them, so one band is one band in the statistics and on prints. The
// import counts what it added, merged and refused.
TEST_F(LogExchangeTest, ImportStoresPlanNamesAndCountsAddedMergedRefused) {
  Add({{"Call", "DL1ABC"}, {"DateQSO", "2024-03-01"}, {"TimeQSO", "10:00:00"}, {"Freq", "21.02"}, {"Mode", "CW"}});
  const QString file = WriteAdif(
      "<CALL:6>DL1ABC <QSO_DATE:8>20240301 <TIME_ON:4>1000 <BAND:3>15m <MODE:2>cw <NAME:4>Hans <EOR>\n"
      "<CALL:5>K1ABC <QSO_DATE:8>20240302 <TIME_ON:4>1000 <BAND:3>15m <MODE:3>ft8 <EOR>\n"
      "<CALL:5>K2ABC <QSO_DATE:8>20240302 <TIME_ON:4>1100 <BAND:5> 40m  <MODE:4>mfsk <SUBMODE:3>ft4 <EOR>\n"
      "<CALL:5>K3ABC <QSO_DATE:8>20240302 <TIME_ON:4>1200 <FREQ:5>7.074 <MODE:4>vara <EOR>\n"
      "<CALL:5>K4BAD <QSO_DATE:8>2024 <TIME_ON:4>1200 <BAND:3>15m <MODE:2>CW <EOR>\n");
  TImportOptions dupes;
  dupes.checkDupes = true;
  const TImportCounters c = Import({file}, dupes);
  EXPECT_EQ(c.total, 5);
  EXPECT_EQ(c.converted, 4);
  EXPECT_EQ(c.added, 3);
  EXPECT_EQ(c.merged, 1);
  EXPECT_EQ(c.bad, 1);
  QStringList bands, modes;
  for (Log().First(); !Log().Eof(); Log().Next()) {
    bands << Get("Call") + " " + Get("Band");
    modes << Get("Call") + " " + Get("Mode");
  }
  EXPECT_EQ(bands, QStringList({"DL1ABC 15M", "K1ABC 15M", "K2ABC 40M", "K3ABC 40M"}));
  EXPECT_EQ(modes, QStringList({"DL1ABC CW", "K1ABC FT8", "K2ABC FT4", "K3ABC VARA"}));
  ASSERT_TRUE(Find("K1ABC"));
  EXPECT_EQ(Log().FieldByName("BandType")->AsFloat(), 21);
}

TEST_F(LogExchangeTest, DuplicatesMergeWithoutLosingConfirmationsOrValues) {
  // A contact stored with milliseconds is the same contact as the file's whole second.
  Add({{"Call", "DL1ABC"}, {"DateQSO", "2024-03-01"}, {"TimeQSO", "10:00:07.350"}, {"Freq", "14.025"}, {"Mode", "CW"},
       {"Name", "Hans"}, {"QSLR", "True"}, {"LoTWR", "True"}});
  const QString file = WriteAdif(
      "header <EOH>\n"
      "<call:6>dl1abc <QSO_DATE:8:d>20240301 <TIME_ON:6>100007 <BAND:3>20m <MODE:2>CW <NAME:5>Other <QTH:4>Bonn "
      "<QSL_RCVD:1>N <LOTW_QSL_RCVD:1>N <QSL_SENT:1>Y <EOR>\n");
  TImportOptions dupes;
  dupes.checkDupes = true;
  for (int round = 0; round < 2; ++round) {
    const TImportCounters c = Import({file}, dupes);
    EXPECT_EQ(c.converted, 1);
    EXPECT_EQ(Log().RecordCount(), 1) << "round " << round;
  }
  ASSERT_TRUE(Find("DL1ABC"));
  EXPECT_EQ(Get("Name"), "Hans");   // a stored value stays
  EXPECT_EQ(Get("QTH"), "Bonn");    // an empty one is filled
  EXPECT_EQ(Get("QSLR"), "True");   // a confirmation is never taken back
  EXPECT_EQ(Get("LoTWR"), "True");
  EXPECT_EQ(Get("QSLS"), "True");   // a flag the file sets is set
  // Without the check every record is added again.
  Import({file});
  EXPECT_EQ(Log().RecordCount(), 2);
}

TEST_F(LogExchangeTest, AppendRules) {
  const QString file = WriteAdif(
      "<CALL:6>DL1ABC <QSO_DATE:8>20240301 <TIME_ON:4>1000 <FREQ:6>14,025 <MODE:3>SSB <DXCC:3>291 <RX_PWR:5>100.0 "
      "<TX_PWR:5>70000 <QSL_RCVD:1>R <EOR>\n"
      "<CALL:5>K1ABC <QSO_DATE:8>20240302 <TIME_ON:6>101530 <BAND:3>40M <MODE:2>CW <EOR>\n"
      "<CALL:5>W1BAD <QSO_DATE:7>2024030 <TIME_ON:4>1000 <BAND:3>40M <MODE:2>CW <EOR>\n"
      "<CALL:5>W2BAD <QSO_DATE:8>20241340 <TIME_ON:4>1000 <BAND:3>40M <MODE:2>CW <EOR>\n");
  const QString lotw = WriteAdif(
      "<PROGRAMID:4>LoTW <EOH>\n"
      "<CALL:5>G4AAA <QSO_DATE:8>20240303 <TIME_ON:4>1200 <BAND:3>20M <MODE:2>CW <QSL_RCVD:1>Y <EOR>\n");
  TImportOptions options;
  options.showNewCountry = true;
  options.contestName = "CQ-WW-CW";
  const TImportCounters c = Import({file, lotw}, options);
  EXPECT_EQ(c.total, 5);
  EXPECT_EQ(c.converted, 3);
  EXPECT_EQ(c.bad, 2);

  ASSERT_TRUE(Find("DL1ABC"));
  EXPECT_EQ(Get("Band"), "20M");           // from the frequency
  EXPECT_EQ(Get("Country"), "K");           // DXCC 291 wins over the call's country
  EXPECT_EQ(Get("Spec"), "True");
  EXPECT_EQ(Get("PWR"), "100");             // a number, not the digits "1000"
  EXPECT_EQ(Get("MyPower"), "");            // out of range: left empty
  EXPECT_EQ(Get("QSLRequest"), "True");
  EXPECT_EQ(Get("QSLR"), "False");
  EXPECT_EQ(Get("TimeQSO"), "10:00:00");
  EXPECT_EQ(Get("ContestName"), "CQ-WW-CW");
  EXPECT_EQ(Get("Color"), QString::number(0xFFFFFF));
  ASSERT_TRUE(Find("K1ABC"));
  EXPECT_EQ(Get("Freq").toDouble(), context_.BandMode().NumberOfBand("40M"));
  ASSERT_TRUE(Find("G4AAA"));  // PROGRAMID of the header: a LoTW confirmation
  EXPECT_EQ(Get("LoTWR"), "True");
  EXPECT_EQ(Get("LoTWS"), "True");
  EXPECT_EQ(Get("QSLR"), "False");

  // The statistics were rebuilt once at the end; all three countries were new before.
  EXPECT_TRUE(context_.Statistics().IsWorked("G"));
  EXPECT_EQ(newCountries_.size(), 3);
  EXPECT_TRUE(newCountries_[0].startsWith("<K>  DL1ABC  ")) << newCountries_.join('|').toStdString();

  // The failed records went to the bad-record file, one line each.
  const QList<QByteArray> bad = ReadWholeFile(BadRecordsPath()).split('\n');
  ASSERT_GE(bad.size(), 2);
  EXPECT_TRUE(bad[0].startsWith(" <CALL:5>W1BAD <QSO_DATE:7>2024030")) << bad[0].toStdString();
  EXPECT_TRUE(bad[1].contains("W2BAD"));
}

TEST_F(LogExchangeTest, StationProfileAndCountySplit) {
  TStationProfile p;
  p.call = "UA3XYZ/P";
  p.locator = "KO85TS";
  WriteStationProfile(profiles_, "Field", p);
  context_.SelectStationProfile("Field");
  // The secondary areas: Russian districts "RR-NN" split at "-".
  TTarnTable& areas = Dm().SecondaryAreasTable;
  areas.Append();
  areas.FieldByName("DXCC")->SetAsString("UA");
  areas.FieldByName("Separator")->SetAsString("-");
  areas.Post();
  const QString file = WriteAdif(
      "<CALL:6>UA3ABC <QSO_DATE:8>20240301 <TIME_ON:4>1000 <BAND:3>20M <MODE:2>CW <CNTY:5>MO-12 <EOR>\n"
      "<CALL:6>DL1ABC <QSO_DATE:8>20240301 <TIME_ON:4>1100 <BAND:3>20M <MODE:2>CW <CNTY:3>XYZ <STATE:2>NW <EOR>\n");
  Import({file});
  ASSERT_TRUE(Find("UA3ABC"));
  EXPECT_EQ(Get("State"), "MO");
  EXPECT_EQ(Get("County"), "12");
  EXPECT_EQ(Get("Operator"), "UA3XYZ/P");
  EXPECT_EQ(Get("MyLocator"), "KO85TS");
  ASSERT_TRUE(Find("DL1ABC"));
  EXPECT_EQ(Get("State"), "NW");
  EXPECT_EQ(Get("County"), "XYZ");
  // Exported, the county is joined again with the country's separator.
  const QString adi = folder_.File("out.adi");
  Export(adi);
  const QByteArray text = ReadWholeFile(adi);
  EXPECT_TRUE(text.contains("<CNTY:5>MO-12")) << text.toStdString();
  EXPECT_TRUE(text.contains("<CNTY:5>NWXYZ"));
}

// The export reuses one record's storage from row to row: a shorter or empty value must
// not keep characters of the row before.
TEST_F(LogExchangeTest, RowReaderCarriesNothingOverFromTheRowBefore) {
  Add({{"Call", "DL1ABCDEF"}, {"DateQSO", "2024-03-01"}, {"TimeQSO", "10:00:07"}, {"Freq", "14.025"},
       {"Mode", "FT4"}, {"Name", "Alexander"}, {"QTH", "Bonn"}, {"Info", "Grüße"}, {"QSLR", "True"}});
  Add({{"Call", "K1AB"}, {"DateQSO", "2024-03-02"}, {"TimeQSO", "09:08:00"}, {"Freq", "7.0"}, {"Mode", "CW"},
       {"Name", "Al"}});
  const TExportEnvironment env = ExportEnv();
  TLogRowToAdif rows(Log(), env.plan, env.countries.get(), nullptr);
  TQSORecord reused;
  Log().First();
  ASSERT_TRUE(rows.Fill(reused));
  EXPECT_TRUE(AdifRecordLine(reused, env.adif).contains("<SUBMODE:3>FT4"));
  Log().Next();
  ASSERT_TRUE(rows.Fill(reused));
  TQSORecord fresh;
  ASSERT_TRUE(TLogRowToAdif(Log(), env.plan, env.countries.get(), nullptr).Fill(fresh));
  const QByteArray line = AdifRecordLine(reused, env.adif);
  EXPECT_EQ(line, AdifRecordLine(fresh, env.adif));
  EXPECT_TRUE(line.contains("<CALL:4>K1AB ") && line.contains("<QSO_DATE:8>20240302 ") && line.contains("<NAME:2>Al ")) << line.toStdString();
  EXPECT_FALSE(line.contains("QTH") || line.contains("NOTES") || line.contains("SUBMODE")) << line.toStdString();
  EXPECT_TRUE(line.contains("<QSL_RCVD:1>N ")) << line.toStdString();
}

TEST_F(LogExchangeTest, ExportOptions) {
  Add({{"Call", "DL1ABC"}, {"DateQSO", "2024-03-01"}, {"Freq", "14.025"}, {"Mode", "CW"}, {"Operator", "UA3XYZ"},
       {"SelectField", "True"}});
  Add({{"Call", "DL2ABC"}, {"DateQSO", "2024-03-05"}, {"Freq", "14.025"}, {"Mode", "CW"}, {"Operator", "ua9zz"}});
  Add({{"Call", "DL3ABC"}, {"DateQSO", "2024-03-09"}, {"Freq", "14.025"}, {"Mode", "CW"}, {"PWR", "99999"}});
  const QString adi = folder_.File("out.adi");
  const struct {
    TExportOptions options;
    int converted;
  } cases[] = {
      {{}, 2},  // the row whose power is out of range is not written
      {{true, false, {}, {}, true, {}}, 1},
      {{false, true, QDate(2024, 3, 1), QDate(2024, 3, 5), true, {}}, 2},
      {{false, true, QDate(2024, 3, 2), QDate(2024, 3, 4), true, {}}, 0},
      {{false, false, {}, {}, false, {"UA9ZZ"}}, 1},
  };
  for (const auto& c : cases) {
    const TExportCounters n = Export(adi, c.options);
    EXPECT_EQ(n.total, 3);
    EXPECT_EQ(n.converted, c.converted);
    EXPECT_EQ(ReadWholeFile(adi).count("<EOR>"), c.converted);
  }
  // An output that cannot be created is an error, not a success.
  TExportEnvironment env;
  env.dataMod = &Dm();
  TExportCounters counters;
  QString error;
  EXPECT_FALSE(ExportLogToAdif(env, folder_.File("no/such/folder/x.adi"), {}, &counters, {}, &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST(AdifLogCli, ImportAndExport) {
  TTestDataFolder data;
  const QString log = data.File("l.tvk");
  const QString in = data.File("in.adi");
  WriteWholeFile(in,
                 "<CALL:6>DL1ABC <QSO_DATE:8>20240301 <TIME_ON:4>1000 <BAND:3>20M <MODE:2>CW <OPERATOR:6>UA3XYZ <EOR>\n"
                 "<CALL:5>K1ABC <QSO_DATE:8>20240309 <TIME_ON:4>1000 <BAND:3>40M <MODE:2>CW <EOR>\n"
                 "<CALL:3>BAD <EOR>\n");
  TCliResult r = RunCli({"adif", "import", log, in});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, "3\t2\t1\n");
  EXPECT_EQ(RunCli({"adif", "import", log, in, "--dupes"}).out, "3\t2\t1\n");
  EXPECT_EQ(RunCli({"log", "list", log}).out.count('\n'), 2);
  const QString out = data.File("out.adi");
  r = RunCli({"adif", "export", log, out, "--from", "2024-03-01", "--to", "2024-03-05"});
  EXPECT_EQ(r.out, "2\t1\n") << r.err.toStdString();
  EXPECT_EQ(RunCli({"adif", "export", log, out, "--operator", "ua3xyz"}).out, "2\t1\n");
  EXPECT_EQ(RunCli({"adif", "fields", out}).out.count('\n'), 2);  // one record and the count
  EXPECT_EQ(RunCli({"adif", "export", log, out, "--from", "2024-03-01"}).exitCode, 1);
  EXPECT_EQ(RunCli({"adif", "export", data.File("none.tvk"), out}).exitCode, 1);
}

// Contacts added by tovak-cli keep the plan's names too; --counts adds the line of added,
// merged and refused records after the unchanged first line.
TEST(AdifLogCli, AddedContactsTakePlanNamesAndImportCounts) {
  TTestDataFolder data;
  const QString log = data.File("l.tvk");
  ASSERT_EQ(RunCli({"log", "new", log}).exitCode, 0);
  const TCliResult add = RunCli({"log", "add", log, "Call=DL1ABC", "DateQSO=2024-03-01", "TimeQSO=10:00:00",
                                 "Band=15m", "Mode=ft8"});
  ASSERT_EQ(add.exitCode, 0) << add.err.toStdString();
  const QStringList values = add.out.trimmed().split(QLatin1Char('\t'));
  EXPECT_TRUE(values.contains("15M")) << add.out.toStdString();
  EXPECT_TRUE(values.contains("FT8")) << add.out.toStdString();
  EXPECT_FALSE(add.out.contains("15m") || add.out.contains("ft8")) << add.out.toStdString();

  const QString in = data.File("in.adi");
  WriteWholeFile(in,
                 "ARRL Logbook of the World Status Report\n<PROGRAMID:4>LoTW\n<EOH>\n"
                 "<CALL:6>DL1ABC <QSO_DATE:8>20240301 <TIME_ON:4>1000 <BAND:3>15M <MODE:3>FT8 <QSL_RCVD:1>Y <EOR>\n"
                 "<CALL:5>K1ABC <QSO_DATE:8>20240309 <TIME_ON:4>1000 <BAND:3>40M <MODE:2>CW <EOR>\n"
                 "<CALL:3>BAD <EOR>\n");
  const TCliResult r = RunCli({"adif", "import", log, in, "--dupes", "--counts"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, "3\t2\t1\n1\t1\t1\n");
  EXPECT_TRUE(r.err.contains("LoTW confirmation report")) << r.err.toStdString();
}

}  // namespace
