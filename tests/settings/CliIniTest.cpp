// tovak-cli ini and translate, as scripts use them.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(CliIni, SetGetAndSections) {
  TTestDataFolder folder;
  const QString path = folder.File("Configs/test.ini");
  EXPECT_EQ(RunCli({"ini", "get", path, "S", "K", "fallback"}).out, "fallback\n");
  EXPECT_EQ(RunCli({"ini", "get", path, "S", "K"}).out, "\n");
  EXPECT_FALSE(QFile::exists(path));  // reading never creates the file

  for (const QStringList& args : {QStringList{"ini", "set", path, "MainSetup", "Call", "DL1ABC"},
                                  QStringList{"ini", "set", path, "Other", "Log", "a b=c"},
                                  QStringList{"ini", "set", path, "mainsetup", "Call", "DL2XYZ"}}) {
    const TCliResult r = RunCli(args);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
  }
  EXPECT_EQ(ReadWholeFile(path), QByteArray("[MainSetup]\r\nCall=DL2XYZ\r\n[Other]\r\nLog=a b=c\r\n"));
  const TCliResult get = RunCli({"ini", "get", path, "OTHER", "Log", "x"});
  EXPECT_EQ(get.exitCode, 0);
  EXPECT_EQ(get.out, "a b=c\n");
  const TCliResult sections = RunCli({"ini", "sections", path});
  EXPECT_EQ(sections.exitCode, 0);
  EXPECT_EQ(sections.out, "MainSetup\nOther\n");
}

TEST(CliIni, FlushFailureExits1WithTheMessage) {
  TTestDataFolder folder;
  WriteWholeFile(folder.File("blocker"), "x");
  const QString path = folder.File("blocker/test.ini");
  const TCliResult r = RunCli({"ini", "set", path, "S", "K", "V"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "Can not create file " + path + "\n");
}

TEST(CliIni, TranslateOneText) {
  TTestDataFolder folder;
  const QString lng = folder.File("Deutsch.lng");
  WriteWholeFile(lng, "Open=\xC3\x96" "ffnen\r\n");
  const struct {
    const char* text;
    const char* out;
  } cases[] = {{"&Open", "\u00D6ffnen\n"}, {"(Open)", "(\u00D6ffnen)\n"}, {"Open more text", "\u00D6ffnen more text\n"}};
  for (const auto& c : cases) {
    const TCliResult r = RunCli({"translate", lng, QString::fromUtf8(c.text)});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, QString::fromUtf8(c.out));
  }
  const TCliResult missing = RunCli({"translate", folder.File("none.lng"), "Open"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_TRUE(missing.out.isEmpty());
  EXPECT_FALSE(missing.err.isEmpty());
}

TEST(CliIni, WrongArgumentsPrintUsageAndExit1) {
  const QStringList cases[] = {
      {"ini"}, {"ini", "get", "f", "S"}, {"ini", "get", "f", "S", "K", "D", "extra"}, {"ini", "set", "f", "S", "K"},
      {"ini", "sections"}, {"ini", "remove", "f"}, {"translate", "f"}, {"translate", "f", "a", "b"},
  };
  for (const QStringList& args : cases) {
    const TCliResult r = RunCli(args);
    EXPECT_EQ(r.exitCode, 1) << args.join(' ').toStdString();
    EXPECT_TRUE(r.err.startsWith("usage: tovak-cli " + args[0])) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
  }
}

}  // namespace
