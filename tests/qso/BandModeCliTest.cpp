/*
 * Runs the command-line band and mode commands against a fresh data folder and checks each exit
 * code and tab-separated output line. A frequency that does not parse, or a mode command without
 * its argument, exits with 1 and leaves standard output empty.
 */
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {
TEST(BandModeCli, BandAndModeLines) {
  TTestDataFolder folder;  // an empty data folder: the installed seed plan answers
  struct {
    QStringList args;
    int code;
    QString out;
  } cases[] = {
      {{"band", "14.074"}, 0, "14\t20M\tFT8\n"},
      {{"band", "14.35"}, 0, "0\t\t???\n"},
      {{"band", "0.1365"}, 0, "0.136\t2190M\tCW\n"},
      {{"band", "10368.1"}, 0, "10000\t3CM\tCW\n"},
      {{"band", "abc"}, 1, ""},
      {{"mode", "FT4"}, 0, "RTTY\tMFSK\t-10\n"},
      {{"mode", "PSK31"}, 0, "RTTY\tPSK\t599\n"},
      {{"mode", "XYZ"}, 0, "XYZ\tXYZ\t\n"},
      {{"mode"}, 1, ""},
  };
  for (const auto& c : cases) {
    const TCliResult r = RunCli(c.args);
    // The error output is printed only when a case fails.
    EXPECT_EQ(r.exitCode, c.code) << c.args.join(' ').toStdString() << r.err.toStdString();
    EXPECT_EQ(r.out, c.out) << c.args.join(' ').toStdString();
  }
}
}  // namespace
