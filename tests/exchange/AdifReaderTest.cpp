// The ADIF reader: tags, records, conversions, block ends and hostile input.
#include "common/CodePage.h"
#include "common/Numbers.h"
#include "exchange/AdifReader.h"
#include "exchange/ConfirmationReport.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using F = TAdifField;

// Everything one read gives: records[i] and texts[i] come from the same callback, so they stay
// paired, and headerProgramId is taken from the reader once the read has ended.
struct TRead {
  std::vector<TQSORecord> records;
  std::vector<QByteArray> texts;
  QString headerProgramId;
};

// QBuffer needs a non-const array, so it reads a local copy that lives until the read ends. The
// callback gets the record by reference, and push_back keeps a copy of each. The default block
// size is the reader's own; tests pass small ones to put block ends inside tags.
TRead ReadBytes(const QByteArray& bytes, const TAdifSettings& settings = {}, int blockSize = TAdifReader::kBlockSize) {
  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  TAdifReader reader(settings, blockSize);
  reader.SetInput(&buffer);
  TRead out;
  reader.ReadAdifFile([&out](TQSORecord& r, const QByteArray& text) {
    out.records.push_back(r);
    out.texts.push_back(text);
  });
  out.headerProgramId = reader.HeaderProgramId();
  return out;
}

// One rename, from a tag name as it appears in the file to the tag whose field it fills:
// APP_X_OPNAME renamed to QTH fills QTH, while NAME is read as usual.
TAdifSettings Renaming(const QByteArray& from, const QByteArray& to) {
  TAdifSettings s;
  s.renames.push_back({from, to});
  return s;
}

// One case: an input, the settings, how many records come out, and the expected values
// (ValueText) of fields of the first record.
struct TReaderCase {
  const char* what;
  QByteArray input;
  TAdifSettings settings;
  size_t records;
  std::vector<std::pair<F, QString>> first;
};

// gtest prints a parameter through PrintTo, so a failing case is named by its description and not
// dumped byte by byte.
void PrintTo(const TReaderCase& c, std::ostream* os) { *os << c.what; }

class AdifReaderCases : public ::testing::TestWithParam<TReaderCase> {};

// Only the first record's fields are checked. The ASSERT on the count returns before records[0] is
// read when fewer records came out.
TEST_P(AdifReaderCases, ReadsTheRecord) {
  const TReaderCase& c = GetParam();
  const TRead read = ReadBytes(c.input, c.settings);
  ASSERT_EQ(read.records.size(), c.records) << c.what;
  for (const auto& [field, value] : c.first)
    EXPECT_EQ(read.records[0].ValueText(field), value) << c.what << ": " << FieldInfo(field).name;
}

// Worked values: <CALL:5>DL1ABCXYZ gives DL1AB, and the bytes up to the next '<' are skipped.
// RX_PWR 70000 is out of a word's range and reads 0. AGE 1.5 rounds to 2. A_INDEX, absent from the
// input, reads -1, its reset value. K_INDEX abc does not convert and reads 0. In the header case,
// PROGRAMID and CALL before <EOH> reach no record.
const TReaderCase kReaderCases[] = {
    {"lower-case names and a type indicator",
     "<call:6>DL1ABC<qso_date:8:d>20240301<Time_On:4>1015<eor>",
     {},
     1,
     {{F::CALL, "DL1ABC"}, {F::QSO_DATE, "20240301"}, {F::TIME_ON, "1015"}}},
    {"a value longer than its length is cut; header text and line ends are skipped",
     "Exported by hand\r\n<EOH>\r\n<CALL:5>DL1ABCXYZ <BAND:3>20M junk\n<EOR>\r\n",
     {},
     1,
     {{F::CALL, "DL1AB"}, {F::BAND, "20M"}}},
    {"a record cut off by the end of the file is dropped",
     "<CALL:4>K1AB<EOR><CALL:4>K2CD<MODE:2>CW",
     {},
     1,
     {{F::CALL, "K1AB"}}},
    {"a renamed tag fills the field it is renamed to",
     "<APP_X_OPNAME:4>Hans<NAME:3>Bob<EOR>",
     Renaming("APP_X_OPNAME", "QTH"),
     1,
     {{F::QTH, "Hans"}, {F::NAME, "Bob"}}},
    {"the user fields under each of their names",
     "<USERDEF1:1>a<USER2:1>b<APP_LOGGER32_USER_3:1>c<EOR><USER1:1>d<EOR>",
     {},
     2,
     {{F::USER1, "a"}, {F::USER2, "b"}, {F::USER3, "c"}}},
    {"a submode comes with its mode",
     "<MODE:4>MFSK<SUBMODE:3>FT4<EOR>",
     {},
     1,
     {{F::MODE, "MFSK"}, {F::SUBMODE, "FT4"}}},
    {"powers are numbers, rounded; a word out of range keeps its reset value",
     "<TX_PWR:5>100.0<RX_PWR:5>70000<AGE:3>1.5<CQZ:4>14 z<EOR>",
     {},
     1,
     {{F::TX_PWR, "100"}, {F::RX_PWR, "0"}, {F::AGE, "2"}, {F::CQZ, "14"}}},
    {"a comma and a point both mark decimals",
     "<FREQ:6>14,025<FREQ_RX:5>7.025<DISTANCE:4>12.5<EOR>",
     {},
     1,
     {{F::FREQ, "14.025"}, {F::FREQ_RX, "7.025"}, {F::DISTANCE, "12.5"}}},
    {"indices and flags: an empty flag keeps N, a number that does not convert reads 0",
     "<SFI:3>120<K_INDEX:3>abc<QSL_RCVD:0><QSL_SENT:3>Yes<LOTW_QSL_RCVD:1>v<EOR>",
     {},
     1,
     {{F::SFI, "120"}, {F::A_INDEX, "-1"}, {F::K_INDEX, "0"}, {F::QSL_RCVD, "N"}, {F::QSL_SENT, "Y"},
      {F::LOTW_QSL_RCVD, "v"}}},
    {"grid and IOTA are upper-cased; other text is kept as it is",
     "<GRIDSQUARE:6>ko85ts<IOTA:6>eu-005<NAME:4>hans<EOR>",
     {},
     1,
     {{F::GRIDSQUARE, "KO85TS"}, {F::IOTA, "EU-005"}, {F::NAME, "hans"}}},
    {"MY_CITY and STATION_CALLSIGN are not read; MY_LAT is",
     "<MY_CITY:6>Moscow<STATION_CALLSIGN:6>UA3XYZ<MY_LAT:7>55.7512<EOR>",
     {},
     1,
     {{F::MY_CITY, ""}, {F::STATION_CALLSIGN, ""}, {F::MY_LAT, "55.7512"}}},
    {"the header is no record",
     "<ADIF_VER:5>3.1.4<PROGRAMID:4>LoTW<CALL:3>BAD<EOH><CALL:4>K1AB<EOR>",
     {},
     1,
     {{F::CALL, "K1AB"}, {F::PROGRAMID, ""}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, AdifReaderCases, ::testing::ValuesIn(kReaderCases));

TEST(AdifReader, RecordTextHoldsEveryTagAsRead) {
  // APP_X is renamed to NOTES, and the BAND value 20MX is longer than its length of 3.
  const TRead read = ReadBytes("<call:6>DL1ABC <qso_date:8:d>20240301 <APP_X:2>hi <BAND:3>20MX <EOR>",
                               Renaming("APP_X", "NOTES"));
  ASSERT_EQ(read.records.size(), 1u);
  // The text holds every tag as read: names upper-cased, the type indicator dropped, values cut to
  // their lengths (20MX to 20M), a space before each tag and no <EOR>. The renamed tag keeps its
  // file name here, while its value goes to NOTES.
  EXPECT_EQ(read.texts[0], " <CALL:6>DL1ABC <QSO_DATE:8>20240301 <APP_X:2>hi <BAND:3>20M");
  EXPECT_EQ(read.records[0].Text(F::NOTES), "hi");
}

TEST(AdifReader, HeaderProgramIdIsKept) {
  // Header text that is not a tag is ignored, but PROGRAMID is still taken. Without a header the
  // id stays empty.
  EXPECT_EQ(ReadBytes("LoTW report\n<PROGRAMID:4>LoTW\n<EOH>\n<CALL:4>K1AB<EOR>").headerProgramId, "LoTW");
  EXPECT_EQ(ReadBytes("<CALL:4>K1AB<EOR>").headerProgramId, "");
}

// Valid UTF-8 is read as UTF-8, anything else in the legacy code page; lengths count bytes.
TEST(AdifReader, TextIsUtf8OrTheCodePage) {
  // The code page is global, so its name is saved and set back after the read.
  const QString before = CurrentCodePage()->Name();
  ASSERT_TRUE(SetCurrentCodePage(QStringLiteral("CP1251")));
  // The length tags count bytes. NAME is 7 bytes of valid UTF-8 for 6 characters. QTH is 6 bytes
  // that are not valid UTF-8, so they fall to the code page. COMMENT is 8 bytes: six of UTF-8 and
  // two '!'.
  const TRead read = ReadBytes(
      "<NAME:7>J\xC3\xBCrgen<QTH:6>\xCC\xEE\xF1\xEA\xE2\xE0<COMMENT:8>\xD0\x9C\xD0\xB8\xD1\x80!!<EOR>");
  // The code page is restored before the ASSERT below. A failing ASSERT returns from the test and
  // would otherwise leave CP1251 set for later tests.
  SetCurrentCodePage(before);
  ASSERT_EQ(read.records.size(), 1u);
  EXPECT_EQ(read.records[0].Text(F::NAME), QStringLiteral("J\u00FCrgen"));
  EXPECT_EQ(read.records[0].Text(F::QTH), QStringLiteral("\u041C\u043E\u0441\u043A\u0432\u0430"));
  EXPECT_EQ(read.records[0].Text(F::COMMENT), QStringLiteral("\u041C\u0438\u0440!!"));
}

// The reader converts numbers from bytes on its own path; it must agree with the lenient
// rule that typed numbers follow, for every separator.
TEST(AdifReader, NumbersFollowTheLenientRule) {
  // The values put signs, separators, exponents, leading zeros, long digit runs, spaces, a plus
  // sign, two points, a non-ASCII byte and 70 nines where a byte-level parser and the QString rule
  // could part.
  const QByteArray values[] = {"100.0", "1.5", "-3", "--3", "3-", "1,234.5", ".5", "-.5", "abc", "", "-", "12e3",
                               "0000000000000000012", "123456789012345678", "9999999999999999", " 7 ", "+5",
                               "1.2.3", "14;025", "-0", "\xC3\xA9" "5", QByteArray(70, '9'), "7." };
  // Both paths are compared under the same global separator, once for each of the two settings.
  for (const QChar separator : {QChar(u'.'), QChar(u';')}) {
    SetDecimalSeparator(separator);
    for (const QByteArray& v : values)
      EXPECT_EQ(AdifNumber(v.constData(), v.size()), LenientStrToFloat(QString::fromUtf8(v))) << v.constData();
  }
  // The separator is global, so it is set back to '.' for the tests that follow.
  SetDecimalSeparator(QChar(u'.'));
}

// A file of many records, read with blocks of every small size, gives the records that one
// block holding the whole file gives: no tag is lost, split or read twice at a block end.
TEST(AdifReader, BlockEndsChangeNothing) {
  QByteArray file = "header line\r\n<EOH>\r\n";
  for (int i = 0; i < 40; ++i) {
    // The CALL length is the digit count of i plus two for "DL": i = 12 gives <CALL:4>DL12, and i
    // = 7 gives <CALL:3>DL7. The dates cycle over days 1 to 9 through i % 9 + 1.
    file += "<CALL:" + QByteArray::number(QByteArray::number(i).size() + 2) + ">DL" + QByteArray::number(i) +
            " <qso_date:8:D>2024030" + QByteArray::number(i % 9 + 1) + " <FREQ:6>14.025 <NOTES:10>0123456789 <EOR>\r\n";
  }
  // A block one byte larger than the file holds all of it, so no block end falls inside a tag.
  // This read is the reference.
  const TRead whole = ReadBytes(file, {}, static_cast<int>(file.size()) + 1);
  ASSERT_EQ(whole.records.size(), 40u);
  // Comparing the texts, not only the counts, catches a tag lost, split or doubled at any of the
  // 67 block sizes.
  for (int block = 24; block <= 90; ++block) {  // from the longest tag up
    const TRead read = ReadBytes(file, {}, block);
    ASSERT_EQ(read.texts, whole.texts) << "block " << block;
  }
}

// The same at the real block size, through a file: a record whose tags straddle byte 64,000.
TEST(AdifReader, RecordAcrossTheBlockBoundaryOfAFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("big.adi");
  QByteArray file;
  while (file.size() < TAdifReader::kBlockSize - 30) file += "<CALL:4>K1AB <BAND:3>20M <EOR>\n";
  const qsizetype start = file.size();
  file += "<CALL:6>DL1ABC <COMMENT:40>" + QByteArray(40, 'x') + " <qso_date:8:d>20240301 <EOR>\n";
  ASSERT_LT(start, TAdifReader::kBlockSize);
  ASSERT_GT(file.size(), TAdifReader::kBlockSize);
  WriteWholeFile(path, file);

  TAdifReader reader;
  // OpenAdifInput opens a path instead of taking a device. At the end it is shown failing for a
  // missing file.
  ASSERT_TRUE(reader.OpenAdifInput(path));
  std::vector<QByteArray> texts;
  QString lastCall, lastDate;
  std::vector<int> percents;
  // The second callback is called before each block with the percent read so far. Returning true
  // goes on to that block.
  reader.ReadAdifFile(
      [&](TQSORecord& r, const QByteArray& text) {
        texts.push_back(text);
        lastCall = r.Text(F::CALL);
        lastDate = r.Text(F::QSO_DATE);
      },
      [&](int percent) {
        percents.push_back(percent);
        return true;
      });
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(lastCall, "DL1ABC");
  EXPECT_EQ(lastDate, "20240301");
  EXPECT_EQ(texts.back(), " <CALL:6>DL1ABC <COMMENT:40>" + QByteArray(40, 'x') + " <QSO_DATE:8>20240301");
  // Two blocks: the second starts at the cut record's first tag that did not fit.
  ASSERT_EQ(percents.size(), 2u);
  // The first call comes before any byte is read. The second comes with the long record's start
  // near the end of the file.
  EXPECT_EQ(percents[0], 0);
  EXPECT_GT(percents[1], 90);
  EXPECT_FALSE(reader.OpenAdifInput(dir.filePath("missing.adi")));
}

TEST(AdifReader, StopsBeforeTheNextBlockWhenAsked) {
  QByteArray file;
  for (int i = 0; i < 10; ++i) file += "<CALL:4>K1AB<EOR>";  // 17 bytes each
  QBuffer buffer(&file);
  buffer.open(QIODevice::ReadOnly);
  // A 40-byte block holds two whole 17-byte records (34 bytes). The next block starts at the tag
  // that did not fit.
  TAdifReader reader({}, 40);
  reader.SetInput(&buffer);
  int records = 0, blocks = 0;
  // The progress callback returns true on its first two calls and false on the third. Two blocks
  // are read, and reading stops before the third.
  reader.ReadAdifFile([&](TQSORecord&, const QByteArray&) { ++records; }, [&](int) { return ++blocks <= 2; });
  EXPECT_EQ(blocks, 3);
  EXPECT_EQ(records, 4);  // two records fit in each of the two blocks read
}

// Hostile input: the reader ends, reads nothing past the input, and still finds the
// records that are well formed.
struct THostileCase {
  const char* what;
  QByteArray input;
  // Small in some cases, so that a value or a tag head is longer than a whole block.
  int blockSize;
  // The CALL of each record read, in order. An empty string is a record that came out without a
  // CALL.
  std::vector<QString> calls;
};

void PrintTo(const THostileCase& c, std::ostream* os) { *os << c.what; }

class AdifReaderHostile : public ::testing::TestWithParam<THostileCase> {};

TEST_P(AdifReaderHostile, KeepsTheWellFormedRecords) {
  const THostileCase& c = GetParam();
  const TRead read = ReadBytes(c.input, {}, c.blockSize);
  std::vector<QString> calls;
  for (const TQSORecord& r : read.records) calls.push_back(r.Text(F::CALL));
  EXPECT_EQ(calls, c.calls) << c.what;
}

// Worked case: <NOTES:60> takes three 16-byte copies of <CALL:3>XYZ<EOR> (48 bytes) plus 12
// digits, exactly 60. The inner CALL and EOR tags are therefore value bytes and make no record.
// With a type indicator that runs on, the CALL tag is dropped, but its <EOR> still ends a record,
// which is why that record's call is empty.
const THostileCase kHostileCases[] = {
    {"a length of 65535 at the end of the file", "<CALL:3>ABC<EOR><NOTES:65535>xyz", 64000, {"ABC"}},
    {"a length above 65535 drops the tag", "<NOTES:70000>12<CALL:3>ABC<EOR>", 64000, {"ABC"}},
    {"stray '<' bytes before a tag", "<<< <CALL:3>ABC<EOR>", 64000, {"ABC"}},
    {"a '<' that never closes", "<CALL:3>ABC<EOR><CALL" + QByteArray(70000, 'A'), 64000, {"ABC"}},
    {"a name too long to be one", "<" + QByteArray(300, 'N') + ":1>x<CALL:3>ABC<EOR>", 64000, {"ABC"}},
    {"a length not followed by '>'", "<CALL:3 >XYZ<CALL:3>ABC<EOR>", 64000, {"ABC"}},
    {"a type indicator that runs on", "<CALL:3:" + QByteArray(40, 'D') + ">XYZ<EOR><CALL:3>ABC<EOR>", 64000, {"", "ABC"}},
    {"a value longer than a block is skipped whole",
     "<NOTES:60>" + QByteArray("<CALL:3>XYZ<EOR>").repeated(3) + "123456789012<CALL:3>ABC<EOR>",
     32,
     {"ABC"}},
    {"a tag head longer than a block", "<NAME:3:DDDDDDDDDDDD>XYZ<CALL:3>ABC<EOR>", 16, {"ABC"}},
    {"binary garbage", QByteArray("\0\xff<\x01:\x02>\x80", 8) + "<:9>          <CALL:3>ABC<EOR>", 64000, {"ABC"}},
    {"an empty file", "", 64000, {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, AdifReaderHostile, ::testing::ValuesIn(kHostileCases));

// A confirmation service's report is told by its header alone: the service's PROGRAMID or
// the first lines it writes. Our own export, a header naming nothing, a PROGRAMID in a
// record and a file without a header are no report.
TEST(ConfirmationReport, ToldByTheHeader) {
  using S = TConfirmationService;
  const struct {
    const char* what;
    QByteArray start;
    S service;
  } cases[] = {
      {"LoTW report lines and tags",
       "ARRL Logbook of the World Status Report\nGenerated at 2024-05-01 10:00:00\nfor dl1tst\n\n"
       "<PROGRAMID:4>LoTW\n<APP_LoTW_NUMREC:1>3\n\n<eoh>\n<CALL:5>K1ABC <EOR>",
       S::LoTW},
      {"LoTW named only by PROGRAMID, in lower case", "<programid:4>lotw <EOH><CALL:5>K1ABC <EOR>", S::LoTW},
      {"LoTW named only by its first line", "ARRL Logbook of the World Status Report\n<EOH>", S::LoTW},
      {"eQSL inbox", "Received eQSLs for DL1TST\n<PROGRAMID:21>eQSL.cc DownloadInBox\n<EOH>\n", S::Eqsl},
      {"eQSL named only by its first line", "Received eQSLs for DL1TST\n<EOH>\n", S::Eqsl},
      {"our own export", "ADIF Export from Tovak\n<ADIF_VER:5>3.1.4\n<PROGRAMID:5>TOVAK\n<EOH>\n", S::None},
      {"a PROGRAMID in a record", "header <EOH>\n<CALL:5>K1ABC <PROGRAMID:4>LoTW <EOR>\n", S::None},
      {"service names after the header", "log <EOH>\n<NOTES:20>Logbook of the World <EOR>", S::None},
      {"no header", "<PROGRAMID:4>LoTW <CALL:5>K1ABC <EOR>", S::None},
      {"an empty file", "", S::None},
  };
  // Each header is judged from its bytes alone, with no file involved.
  for (const auto& c : cases) EXPECT_EQ(ConfirmationServiceOfHeader(c.start), c.service) << c.what;

  TTestDataFolder data;
  WriteWholeFile(data.File("lotw.adi"), cases[0].start);
  // The file form gives the same answer for the first case's bytes, and None when the file does
  // not exist.
  EXPECT_EQ(ConfirmationReportService(data.File("lotw.adi")), S::LoTW);
  EXPECT_EQ(ConfirmationReportService(data.File("missing.adi")), S::None);
}

}  // namespace
