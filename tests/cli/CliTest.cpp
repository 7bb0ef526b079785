// tovak-cli as scripts use it: exact output and exit codes.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(Cli, NumberPrintsTheLenientValue) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"14,025", "14.025\n"}, {"7074 kHz", "7074\n"}, {"1,234.5", "0\n"}, {"-0.5", "-0.5\n"}};
  for (const auto& c : cases) {
    const TCliResult r = RunCli({"number", c.in});
    EXPECT_EQ(r.exitCode, 0) << c.in;
    EXPECT_EQ(r.out, c.out) << c.in;
  }
}

TEST(Cli, WrongArgumentsPrintUsageAndExit1) {
  for (const QStringList& args : {QStringList{"number"}, QStringList{"number", "1", "2"}, QStringList{"nosuch"},
                                  QStringList{}}) {
    const TCliResult r = RunCli(args);
    EXPECT_EQ(r.exitCode, 1) << args.join(' ').toStdString();
    EXPECT_TRUE(r.err.contains("usage: tovak-cli")) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
  }
}

}  // namespace
