// The ADIF writer: the record line, the header, the output file, and the way back
// through the reader.
#include "common/Version.h"
#include "exchange/AdifBatchWriter.h"
#include "exchange/AdifModes.h"
#include "exchange/AdifReader.h"
#include "exchange/AdifWriter.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using F = TAdifField;

// Starts from a default-constructed record and assigns each value as text, in list order.
TQSORecord RecordOf(std::initializer_list<std::pair<F, QString>> values) {
  TQSORecord r;
  for (const auto& [f, v] : values) r.Assign(f, v);
  return r;
}

// The six flags as a record without QSL data writes them, each N. They are adjacent only when no
// other field sorts between them, as in a reset record.
const char kFlags[] = "<EQSL_QSL_SENT:1>N <EQSL_QSL_RCVD:1>N <LOTW_QSL_SENT:1>N <LOTW_QSL_RCVD:1>N <QSL_RCVD:1>N <QSL_SENT:1>N ";

// The line without the six QSL flags, which every record carries.
QByteArray LineWithoutFlags(const TQSORecord& r, const TAdifSettings& settings = {}) {
  // Only the N form of each flag is removed. A flag set to another value, such as QSL_SENT Y,
  // stays in the line.
  QByteArray line = AdifRecordLine(r, settings);
  for (const char* flag : {"<EQSL_QSL_SENT:1>N ", "<EQSL_QSL_RCVD:1>N ", "<LOTW_QSL_SENT:1>N ", "<LOTW_QSL_RCVD:1>N ",
                           "<QSL_RCVD:1>N ", "<QSL_SENT:1>N "})
    line.replace(flag, "");
  return line;
}

TEST(AdifWriter, ExactLineOfASmallRecord) {
  const TQSORecord r = RecordOf({{F::CALL, "DL1ABC"},
                                 {F::QSO_DATE, "20240301"},
                                 {F::TIME_ON, "101500"},
                                 {F::BAND, "20M"},
                                 {F::FREQ, "14.025"},
                                 {F::MODE, "CW"},
                                 {F::RST_SENT, "599"},
                                 {F::QSL_SENT, "Y"},
                                 {F::CQZ, "14"}});
  // The tags come out in the writer's fixed order, not the order assigned: BAND before CALL, and
  // QSL_SENT after QSL_RCVD. Each tag is followed by one space, and the line ends at <EOR> with no
  // line end.
  EXPECT_EQ(AdifRecordLine(r),
            "<BAND:3>20M <CALL:6>DL1ABC <CQZ:2>14 <EQSL_QSL_SENT:1>N <EQSL_QSL_RCVD:1>N <FREQ:6>14.025 "
            "<LOTW_QSL_SENT:1>N <LOTW_QSL_RCVD:1>N <MODE:2>CW <QSL_RCVD:1>N <QSL_SENT:1>Y <QSO_DATE:8>20240301 "
            "<RST_SENT:3>599 <TIME_ON:6>101500 <EOR>");
  // A reset record still carries the flags.
  EXPECT_EQ(AdifRecordLine(TQSORecord()), QByteArray(kFlags) + "<EOR>");
}

struct TLineCase {
  const char* what;
  std::vector<std::pair<F, QString>> values;
  QByteArray line;  // without the six flags
};

void PrintTo(const TLineCase& c, std::ostream* os) { *os << c.what; }

class AdifWriterLines : public ::testing::TestWithParam<TLineCase> {};

TEST_P(AdifWriterLines, WritesWhatIsPresent) {
  TQSORecord r;
  for (const auto& [f, v] : GetParam().values) r.Assign(f, v);
  EXPECT_EQ(LineWithoutFlags(r), GetParam().line) << GetParam().what;
}

// Worked lines: FREQ 7 is written <FREQ:1>7, after FREQ_RX. DISTANCE 12.5 gives 12 and 13.5 gives
// 14. DISTANCE -1 and AGE 0 write nothing. K_INDEX 0 is written only because SFI is set. MODE FT4
// becomes MFSK with SUBMODE FT4. MY_LAT is read but not written. MY_CITY and STATION_CALLSIGN are
// written but not read.
const TLineCase kLineCases[] = {
    {"frequencies to the hertz, without trailing zeros", {{F::FREQ, "7"}, {F::FREQ_RX, "1296.1234"}},
     "<FREQ_RX:9>1296.1234 <FREQ:1>7 <EOR>"},
    {"a distance rounds halves to even", {{F::DISTANCE, "12.5"}}, "<DISTANCE:2>12 <EOR>"},
    {"a distance rounds halves to even, upwards", {{F::DISTANCE, "13.5"}}, "<DISTANCE:2>14 <EOR>"},
    {"no distance of 0 or less", {{F::DISTANCE, "-1"}, {F::AGE, "0"}}, "<EOR>"},
    {"no indices without SFI", {{F::A_INDEX, "5"}, {F::K_INDEX, "3"}}, "<EOR>"},
    {"SFI brings the indices that are known", {{F::SFI, "120"}, {F::K_INDEX, "0"}},
     "<SFI:3>120 <K_INDEX:1>0 <EOR>"},
    {"a submode goes out with its mode", {{F::MODE, "FT4"}}, "<MODE:4>MFSK <SUBMODE:3>FT4 <EOR>"},
    {"PSK31 and USB are submodes too", {{F::MODE, "PSK31"}, {F::NAME, "x"}},
     "<MODE:3>PSK <SUBMODE:5>PSK31 <NAME:1>x <EOR>"},
    {"a submode given stays as given", {{F::MODE, "SSB"}, {F::SUBMODE, "USB"}}, "<MODE:3>SSB <SUBMODE:3>USB <EOR>"},
    {"lengths count UTF-8 bytes", {{F::NAME, QStringLiteral("J\u00FCrgen")}}, "<NAME:7>J\xC3\xBCrgen <EOR>"},
    {"written-only fields are written, read-only ones are not",
     {{F::MY_LAT, "55.75"}, {F::MY_CITY, "Moscow"}, {F::STATION_CALLSIGN, "UA3XYZ"}},
     "<MY_CITY:6>Moscow <STATION_CALLSIGN:6>UA3XYZ <EOR>"},
    {"user fields under their default names", {{F::USER1, "a"}, {F::USER3, "c"}}, "<USERDEF1:1>a <USERDEF3:1>c <EOR>"},
};

INSTANTIATE_TEST_SUITE_P(Cases, AdifWriterLines, ::testing::ValuesIn(kLineCases));

// FREQ and FREQ_RX keep every digit down to the hertz, on HF and on GHz bands, and read back
// as the same number; below the hertz they are rounded.
TEST(AdifWriter, FrequenciesToTheHertzReadBackExactly) {
  const struct {
    const char* given;
    // The text expected in the line. Its byte count is also the expected length in both tags.
    QByteArray written;
  } cases[] = {
      {"21.04886", "21.04886"},         {"14.025", "14.025"},          {"10368.123456", "10368.123456"},
      {"24048.2001", "24048.2001"},     {"145.999999", "145.999999"},  {"0.136", "0.136"},
      {"3.5000004", "3.5"},             {"3.5000006", "3.500001"},     {"47088.01", "47088.01"},
      {"1.000001", "1.000001"},         {"0.000001", "0.000001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    const QByteArray line = LineWithoutFlags(RecordOf({{F::FREQ, c.given}, {F::FREQ_RX, c.given}}));
    const QByteArray length = QByteArray::number(c.written.size());
    // FREQ_RX comes before FREQ, and both tags carry the same length because they hold the same
    // text.
    EXPECT_EQ(line, "<FREQ_RX:" + length + ">" + c.written + " <FREQ:" + length + ">" + c.written + " <EOR>");
    QByteArray bytes = line;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TAdifReader reader;
    reader.SetInput(&buffer);
    double freq = -1, freqRx = -1;
    reader.ReadAdifFile([&](TQSORecord& read, const QByteArray&) {
      freq = read.Float(F::FREQ);
      freqRx = read.Float(F::FREQ_RX);
    });
    EXPECT_EQ(freq, c.written.toDouble());
    EXPECT_EQ(freqRx, c.written.toDouble());
  }
}

TEST(AdifWriter, UserFieldsUnderTheirConfiguredNames) {
  TAdifSettings settings;
  // userTags is indexed from 0, so entry 1 names USER2, and the default USERDEF2 is replaced.
  settings.userTags[1] = "MY_USER_TWO";
  const TQSORecord r = RecordOf({{F::USER2, "b"}});
  const QByteArray line = LineWithoutFlags(r, settings);
  EXPECT_EQ(line, "<MY_USER_TWO:1>b <EOR>");
  // ...and the reader with the same settings takes that name back into the user field.
  QByteArray bytes = line;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  TAdifReader reader(settings);
  reader.SetInput(&buffer);
  QString value;
  reader.ReadAdifFile([&](TQSORecord& read, const QByteArray&) { value = read.Text(F::USER2); });
  EXPECT_EQ(value, "b");
}

TEST(AdifWriter, SubmodeTable) {
  EXPECT_EQ(AdifSubmodeParent(u"FT4"), "MFSK");
  EXPECT_EQ(AdifSubmodeParent(u"js8"), "MFSK");
  EXPECT_EQ(AdifSubmodeParent(u"OLIVIA 8/250"), "OLIVIA");
  EXPECT_EQ(AdifSubmodeParent(u"LSB"), "SSB");
  // An empty parent means the mode has no parent in the table: FT8 here, and MFSK, which is itself
  // a parent.
  EXPECT_EQ(AdifSubmodeParent(u"FT8"), "");
  EXPECT_EQ(AdifSubmodeParent(u"MFSK"), "");
}

TEST(AdifWriter, FileHasTheHeaderThenOneLinePerRecord) {
  QTemporaryDir dir;
  const QString path = dir.filePath("out.adi");
  TAdifWriter writer;
  ASSERT_TRUE(writer.WriteAdifHeader(path));
  writer.WriteAdifRecord(RecordOf({{F::CALL, "K1AB"}}));
  writer.WriteAdifRecord(RecordOf({{F::CALL, "K2CD"}}));
  // Nothing replaces the target before the output is closed.
  EXPECT_FALSE(QFile::exists(path));
  QString error;
  // The output goes to the target only on close, which is why the file did not exist before this
  // call.
  ASSERT_TRUE(writer.CloseAdifOutput(&error)) << error.toStdString();

  const QList<QByteArray> lines = ReadWholeFile(path).split('\n');
  ASSERT_EQ(lines.size(), 10);
  EXPECT_EQ(lines[0], "ADIF Export from Tovak Version " + TovakVersion().toUtf8() + "\r");
  EXPECT_TRUE(lines[2].startsWith("Logs generated on "));
  EXPECT_EQ(lines[3], "<ADIF_VER:5>" + QByteArray(kAdifVersion) + "\r");
  EXPECT_EQ(lines[4], "<PROGRAMID:5>TOVAK\r");
  EXPECT_EQ(lines[5], "<PROGRAMVERSION:" + QByteArray::number(TovakVersion().toUtf8().size()) + ">" + TovakVersion().toUtf8() + "\r");
  EXPECT_EQ(lines[6], "<EOH>\r");
  EXPECT_EQ(lines[7], "<CALL:4>K1AB " + QByteArray(kFlags) + "<EOR>\r");
  EXPECT_TRUE(lines[8].startsWith("<CALL:4>K2CD "));
  EXPECT_EQ(lines[9], "");
}

// Batches of three, a record that is filled but not committed, and a last part batch:
// every committed record comes out once, in order, and the reused slots carry nothing over.
TEST(AdifWriter, BatchWriterKeepsTheOrderAcrossBatches) {
  QTemporaryDir dir;
  const QString path = dir.filePath("batch.adi");
  TAdifWriter writer;
  ASSERT_TRUE(writer.WriteAdifHeader(path));
  {
    // Ten records are committed: three full batches of three and a last batch of one. K10AB
    // appears in the output, so that last batch is written when this scope ends, before the output
    // is closed.
    TAdifBatchWriter batches(writer, 3);
    for (int i = 0; i < 11; ++i) {
      TQSORecord& r = batches.Next();
      // The test clears the slot itself before filling it. Only record 0 sets NAME, and the count
      // at the end shows it once.
      r.Reset();
      r.Assign(F::CALL, QStringLiteral("K%1AB").arg(i));
      if (i == 0) r.Assign(F::NAME, QStringLiteral("FIRST"));
      // Record 4 is filled but never committed, so the next Next hands out a slot and K4AB never
      // reaches the file.
      if (i == 4) continue;  // dropped, as a row that fails its filter
      batches.Commit();
    }
  }
  ASSERT_TRUE(writer.CloseAdifOutput());
  QList<QByteArray> calls;
  for (const QByteArray& line : ReadWholeFile(path).split('\n'))
    if (line.startsWith("<CALL:")) calls << line.mid(line.indexOf('>') + 1, line.indexOf(' ') - line.indexOf('>') - 1);
  EXPECT_EQ(calls, (QList<QByteArray>{"K0AB", "K1AB", "K2AB", "K3AB", "K5AB", "K6AB", "K7AB", "K8AB", "K9AB", "K10AB"}));
  EXPECT_EQ(ReadWholeFile(path).count("<NAME:"), 1);
}

TEST(AdifWriter, FailuresLeaveTheOldFile) {
  QTemporaryDir dir;
  TAdifWriter writer;
  QString error;
  // A header into a folder that does not exist fails, and fills the error text.
  EXPECT_FALSE(writer.WriteAdifHeader(dir.filePath("no/such/folder/out.adi"), &error));
  EXPECT_FALSE(error.isEmpty());

  const QString path = dir.filePath("old.adi");
  WriteWholeFile(path, "old");
  {
    TAdifWriter abandoned;
    ASSERT_TRUE(abandoned.WriteAdifHeader(path));
    abandoned.WriteAdifRecord(TQSORecord());
  }  // never closed
  // The writer was destroyed without CloseAdifOutput, so the old content is still in place.
  EXPECT_EQ(ReadWholeFile(path), "old");
}

TEST(AdifWriter, CaptureModeGivesTheLineInsteadOfWritingIt) {
  TAdifWriter writer;
  writer.SetCaptureMode(true);
  writer.WriteAdifRecord(RecordOf({{F::CALL, "K1AB"}}));
  // In capture mode the line is kept as a QString, with no line end, and no file is involved.
  EXPECT_EQ(writer.CapturedText(), "<CALL:4>K1AB " + QString::fromLatin1(kFlags) + "<EOR>");
}

// Every written field of a full record survives writing and reading; a second write gives
// the same line.
TEST(AdifWriter, RoundTripThroughTheReader) {
  TQSORecord full;
  int n = 0;
  for (const TAdifFieldInfo& info : AdifFields()) {
    ++n;
    // Each kind gets a value that exercises its conversion. Text holds a non-ASCII character and a
    // literal <EOR>, which only the byte length keeps inside the value. Numbers use the field's
    // position n, so every field differs. Floats end in .125, which a double holds exactly.
    switch (info.kind) {
      case TAdifKind::Text:
        full.Assign(info.id, QStringLiteral("V%1 \u00E9<EOR>").arg(n));
        break;
      case TAdifKind::Word:
      case TAdifKind::Integer:
        full.Assign(info.id, QString::number(n));
        break;
      case TAdifKind::Float:
        full.Assign(info.id, QStringLiteral("%1.125").arg(n));
        break;
      case TAdifKind::Flag:
        full.Assign(info.id, QStringLiteral("Y"));
        break;
    }
  }
  // JS8 is written as MODE MFSK with SUBMODE JS8, as checked below. SUBMODE is cleared so that
  // only the mode decides it.
  full.Assign(F::MODE, QStringLiteral("JS8"));
  full.Assign(F::SUBMODE, QString());
  // Grid and IOTA get upper-case values, because the reader upper-cases them and the comparison
  // would otherwise fail.
  full.Assign(F::GRIDSQUARE, QStringLiteral("KO85TS"));
  full.Assign(F::IOTA, QStringLiteral("EU-005"));

  const QByteArray line = AdifRecordLine(full);
  QByteArray bytes = "<EOH>" + line;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  TAdifReader reader;
  reader.SetInput(&buffer);
  std::vector<TQSORecord> read;
  reader.ReadAdifFile([&](TQSORecord& r, const QByteArray&) { read.push_back(r); });
  ASSERT_EQ(read.size(), 1u);
  for (const TAdifFieldInfo& info : AdifFields()) {
    // Only fields both written and read can come back. MODE and SUBMODE are checked separately
    // below.
    if (!info.written || !info.read || info.id == F::MODE || info.id == F::SUBMODE) continue;
    QString expected = full.ValueText(info.id);
    if (info.id == F::DISTANCE) expected = QStringLiteral("24");  // 24.125 written as whole km
    EXPECT_EQ(read[0].ValueText(info.id), expected) << info.name;
  }
  EXPECT_EQ(read[0].Text(F::MODE), "MFSK");
  EXPECT_EQ(read[0].ModeForLog(), "JS8");
  // Writing again gives the same line, less the two fields that are never read.
  TQSORecord unread = full;
  unread.SetText(F::MY_CITY, QString());
  unread.SetText(F::STATION_CALLSIGN, QString());
  // Reading back and writing again must reproduce the line byte for byte, once MY_CITY and
  // STATION_CALLSIGN, which are never read, are cleared from the original.
  EXPECT_EQ(AdifRecordLine(read[0]), AdifRecordLine(unread));
}

}  // namespace
