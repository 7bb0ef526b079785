// tovak-cli cw expand, winkey-bytes and timing: the exact output contracts.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

QStringList Cw(std::initializer_list<const char*> words) {
  QStringList args{QStringLiteral("cw")};
  for (const char* w : words) args << QString::fromUtf8(w);
  return args;
}

TEST(CwCli, ExpandUsesTheStationSettingsAndOptions) {
  TTestDataFolder folder;
  WriteWholeFile(folder.File(QStringLiteral("tovak.ini")), "[MainSetup]\nCall=UA3ABC\nName=Ivan\nQTH=Moscow\n");
  WriteWholeFile(folder.File(QStringLiteral("CWMachine.ini")), "[CWMacros]\nF1=CQ DE [MYCALL]\nF2=stored\n");
  const TCliResult r = RunCli(Cw({"expand", "[TX][F1] [F2] [call] [name] [MYNAME] [MYQTH][RX]", "--call", "DL1ABC",
                                  "--field", "name=Hans", "--macro", "2=5NN"}));
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, QStringLiteral("[TX]CQ DE UA3ABC 5NN DL1ABC Hans Ivan Moscow[RX]\n"));
}

TEST(CwCli, WinkeyBytesAndTiming) {
  TTestDataFolder folder;
  struct {
    std::initializer_list<const char*> args;
    const char* out;
  } cases[] = {
      {{"winkey-bytes", "5nn+ tu", "--speed", "15"}, "35 4E 4E 1C 14 20 54 55 1F\n"},
      {{"winkey-bytes", "cq"}, "43 51\n"},
      {{"timing", "PARIS", "--cpm", "100"},
       "60 60 180 60 180 60 60 180 60 60 180 180 60 60 180 60 60 180 60 60 60 180 60 60 60 60 60 180\n"},
      {{"timing", "E E", "--cpm", "150", "--ratio", "5", "--delay", "1"}, "40 200 40 40\n"},
      {{"timing", "T", "--cpm", "100", "--ratio", "4"}, "240 180\n"},
  };
  for (const auto& c : cases) {
    const TCliResult r = RunCli(Cw(c.args));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QString::fromLatin1(c.out));
  }
  for (auto bad : {Cw({"timing", "E"}), Cw({"timing", "E", "--cpm", "10"}), Cw({"timing", "E", "--cpm", "80", "--ratio", "2"}),
                   Cw({"winkey-bytes", "E", "--speed", "200"}), Cw({"expand", "x", "--macro", "13=x"}), Cw({"nothing"})}) {
    const TCliResult r = RunCli(bad);
    EXPECT_EQ(r.exitCode, 1) << bad.join(' ').toStdString();
    EXPECT_TRUE(r.out.isEmpty());
  }
}

}  // namespace
