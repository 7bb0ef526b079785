/*
 * Runs the command-line tool and checks each command's exit code and standard output. locator
 * converts a grid square to coordinates or coordinates to a square. path prints the heading, the
 * long-path heading (the heading plus or minus 180) and the kilometres. sun prints a status
 * followed by rise and set times. Bad input exits with 1 and either prints "Wrong coordinate!" or
 * prints nothing.
 */
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {
TEST(GeoCli, CommandsPrintTheirLines) {
  struct {
    QStringList args;
    int code;
    QString out;
  } cases[] = {
      {{"locator", "JJ00AA"}, 0, "0.021111\t0.041944\n"},
      {{"locator", "jo62"}, 0, "52.521111\t13.041944\n"},
      {{"locator", "52.52", "13.40"}, 0, "JO62QM\n"},
      {{"locator", "90", "0"}, 1, "Wrong coordinate!\n"},
      {{"locator", "SS00"}, 1, ""},
      {{"path", "55.75,37.6", "40.7,-74.0"}, 0, "310.294\t130.294\t7504.372\n"},
      {{"path", "KO85", "KO85"}, 0, "0.000\t180.000\t0.000\n"},
      {{"path", "KO85", "95,0"}, 1, ""},
      {{"sun", "70", "20", "0", "2024-06-21"}, 0, "1\t\t\n"},
      {{"sun", "70", "20", "0", "2024-12-21"}, 0, "-1\t\t\n"},
      {{"sun", "67", "26", "2", "2024-06-01"}, 0, "2\t00:35\t\n"},
      // The position as given: at 65.7 N the sun still sets on 10 June (66 N: up all day).
      {{"sun", "65.7", "22", "0", "2024-06-10"}, 0, "0\t23:14\t21:49\n"},
      {{"sun", "52", "13", "x", "2024-06-21"}, 1, ""},
      {{"sun", "52", "13", "1", "2024-13-01"}, 1, ""},
  };
  for (const auto& c : cases) {
    const TCliResult r = RunCli(c.args);
    EXPECT_EQ(r.exitCode, c.code) << c.args.join(' ').toStdString() << r.err.toStdString();
    EXPECT_EQ(r.out, c.out) << c.args.join(' ').toStdString();
  }
  // Equator at the equinox: only "0" and the start of a rise time near 06:00 are fixed, which
  // leaves the exact minute open.
  const TCliResult sun = RunCli({"sun", "0", "0", "0", "2024-03-20"});
  EXPECT_TRUE(sun.out.startsWith("0\t06:0")) << sun.out.toStdString();
}
}  // namespace
