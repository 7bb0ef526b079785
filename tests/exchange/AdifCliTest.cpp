// tovak-cli adif sub-commands.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// By default each record prints as call, date, time, band, mode and frequency, and a final line
// gives the record count.
TEST(AdifCli, FieldsOfEveryRecord) {
  TTestDataFolder data;
  const QString path = data.File("in.adi");
  // The last record has no EOR and is not counted, so the count is 2. The frequency 14,025 prints
  // as 14.025, and the second record, which has no frequency, prints 0.
  WriteWholeFile(path,
                 "Made by hand\n<EOH>\n"
                 "<call:6>DL1ABC <qso_date:8:d>20240301 <time_on:4>1015 <band:3>20m <mode:2>CW <freq:6>14,025 <eor>\n"
                 "<CALL:4>K1AB <MODE:4>MFSK <SUBMODE:3>FT4 <NOTES:5>a\tb\\c <TX_PWR:3>1.5 <EOR>\n"
                 "<CALL:4>K2CD");
  const TCliResult all = RunCli({"adif", "fields", path});
  ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
  EXPECT_EQ(all.out,
            "DL1ABC\t20240301\t1015\t20m\tCW\t14.025\n"
            "K1AB\t\t\t\tMFSK\t0\n"
            "records\t2\n");

  // The names after --fields ignore case. A tab and a backslash in NOTES print as \t and \\.
  // TX_PWR 1.5 prints as 2, and a missing TX_PWR as 0. A missing QSL_RCVD prints N.
  const TCliResult chosen = RunCli({"adif", "fields", path, "--fields", "submode,NOTES,TX_PWR,QSL_RCVD"});
  ASSERT_EQ(chosen.exitCode, 0) << chosen.err.toStdString();
  EXPECT_EQ(chosen.out, "\t\t0\tN\nFT4\ta\\tb\\\\c\t2\tN\nrecords\t2\n");

  // An unknown field name exits 1 and names the field on stderr; a missing file, no sub-command
  // and an unknown sub-command each exit 1 as well.
  const TCliResult unknown = RunCli({"adif", "fields", path, "--fields", "CALL,NOPE"});
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_EQ(unknown.err, "unknown field: NOPE\n");
  EXPECT_EQ(RunCli({"adif", "fields", data.File("missing.adi")}).exitCode, 1);
  EXPECT_EQ(RunCli({"adif"}).exitCode, 1);
  EXPECT_EQ(RunCli({"adif", "nope"}).exitCode, 1);
}

// The data folder's tovak.ini renames tags on reading and names the user fields on writing.
TEST(AdifCli, FollowsTheSettingsOfTheDataFolder) {
  TTestDataFolder data;
  // ConvertADIFField reads APP_X_OP as NAME, and SetADIFField ties USER1 to MY_EXTRA, both when
  // reading and when writing.
  WriteWholeFile(data.File("tovak.ini"),
                 "[ConvertADIFField]\r\nADIFField2=APP_X_OP#name\r\n[SetADIFField]\r\nUSER1=MY_EXTRA\r\n");
  const QString path = data.File("in.adi");
  WriteWholeFile(path, "<APP_X_OP:4>Hans<MY_EXTRA:2>u1<EOR>");
  const TCliResult fields = RunCli({"adif", "fields", path, "--fields", "NAME,USER1"});
  ASSERT_EQ(fields.exitCode, 0) << fields.err.toStdString();
  EXPECT_EQ(fields.out, "Hans\tu1\nrecords\t1\n");

  const TCliResult record = RunCli({"adif", "record", "USER1=x", "call=K1AB"});
  ASSERT_EQ(record.exitCode, 0) << record.err.toStdString();
  // CALL is written first, then the QSL flags default to N, and the user field comes last.
  EXPECT_TRUE(record.out.startsWith("<CALL:4>K1AB <EQSL_QSL_SENT:1>N ")) << record.out.toStdString();
  EXPECT_TRUE(record.out.endsWith("<MY_EXTRA:1>x <EOR>")) << record.out.toStdString();
}

TEST(AdifCli, RecordLine) {
  TTestDataFolder data;
  // Fields come out in a fixed order, not in argument order. The trailing zero of FREQ is dropped;
  // MODE FT4 is written as MFSK with SUBMODE FT4; TX_PWR 100.0 becomes 100 and DISTANCE 12.5
  // becomes 12. Flags not given are N, and the length of NAME counts characters: 7 for Jürgen.
  const TCliResult r = RunCli({"adif", "record", "CALL=DL1ABC", "FREQ=14.0250", "MODE=FT4", "TX_PWR=100.0",
                               "DISTANCE=12.5", "QSL_RCVD=Y", "NAME=J\u00FCrgen"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.out,
            QStringLiteral("<CALL:6>DL1ABC <DISTANCE:2>12 <EQSL_QSL_SENT:1>N <EQSL_QSL_RCVD:1>N <FREQ:6>14.025 "
                           "<LOTW_QSL_SENT:1>N <LOTW_QSL_RCVD:1>N <MODE:4>MFSK <SUBMODE:3>FT4 <NAME:7>J\u00FCrgen "
                           "<QSL_RCVD:1>Y <QSL_SENT:1>N <TX_PWR:3>100 <EOR>"));
  // An unknown field, an argument with no "=" and no arguments at all each fail.
  EXPECT_EQ(RunCli({"adif", "record", "NOPE=1"}).err, "unknown field: NOPE\n");
  EXPECT_EQ(RunCli({"adif", "record", "CALL"}).exitCode, 1);
  EXPECT_EQ(RunCli({"adif", "record"}).exitCode, 1);
}

}  // namespace
