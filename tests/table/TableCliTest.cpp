// tovak-cli table filter and table locate, as scripts use them.
#include "DatasetTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Before each test, writes a fresh three-record table to log.dat in its own test folder. The Call
// values differ in case ("UA3ABC" and "ua9zz") so the case-insensitive options have something to
// act on.
class TableCli : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = data_.File("log.dat");
    MakeTable({"UA3ABC|2009-03-25|10:00|14.025|CW|1|10", "K1XYZ|2009-03-26|09:00|7.074|FT8|0|9",
               "ua9zz|2009-02-28|23:00|21.2|SSB|0|100"})
        ->SaveToFile(path_);
  }
  TTestDataFolder data_;
  QString path_;
};

TEST_F(TableCli, FilterPrintsTheViewAndACount) {
  // The case-insensitive LIKE matches both UA calls. Descending order ignoring case then puts
  // "ua9zz" before "UA3ABC". Each record prints tab-separated with times to the millisecond and a
  // trailing tab, followed by the count line.
  const TCliResult r = RunCli({"table", "filter", path_, "Call LIKE 'UA*'", "--order", "Call", "--desc",
                               "--case-insensitive"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.out,
            "ua9zz\t2009-02-28\t23:00:00.000\t21.2\tSSB\tFalse\t100\t\n"
            "UA3ABC\t2009-03-25\t10:00:00.000\t14.025\tCW\tTrue\t10\t\n"
            "count\t2\n");
  // With no match, only the count line is printed.
  const TCliResult none = RunCli({"table", "filter", path_, "Mode = 'AM'"});
  EXPECT_EQ(none.out, "count\t0\n");
}

TEST_F(TableCli, FilterErrorsAreOneLineAndExit1) {
  // An OR expression and an unknown field are both refused, with exit code 1, exactly one line on
  // stderr and nothing on stdout.
  for (const char* expr : {"Mode = 'CW' OR Mode = 'SSB'", "Nope = 1"}) {
    const TCliResult r = RunCli({"table", "filter", path_, expr});
    EXPECT_EQ(r.exitCode, 1) << expr;
    EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
  }
  // An unknown option also fails with exit code 1.
  EXPECT_EQ(RunCli({"table", "filter", path_, "Mode = 'CW'", "--bogus"}).exitCode, 1);
}

TEST_F(TableCli, LocateFindsTheFirstMatch) {
  // Field names are joined by ';' and their values by a tab, in the same order. The whole record
  // of the first match is printed.
  const TCliResult r = RunCli({"table", "locate", path_, "Mode;LoTWS", "FT8\tFalse"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, "K1XYZ\t2009-03-26\t09:00:00.000\t7.074\tFT8\tFalse\t9\t\n");
  // A date value given as yyyy-MM-dd matches the DateQSO field.
  const TCliResult date = RunCli({"table", "locate", path_, "DateQSO", "2009-02-28"});
  EXPECT_TRUE(date.out.startsWith("ua9zz\t")) << date.out.toStdString();
  // No match gives exit code 1 and the single line "not found" on stderr.
  const TCliResult missing = RunCli({"table", "locate", path_, "Call", "N0NE"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err, "not found\n");
}

}  // namespace
