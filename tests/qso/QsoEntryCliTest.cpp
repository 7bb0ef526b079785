// tovak-cli entry: what the QSO entry shows, does on Enter and saves, as scripts see it.
#include "support/TestSupport.h"
#include "table/TarnTable.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The show command prints five tab-separated lines, each a label followed by the text the entry
// window shows.
TEST(QsoEntryCli, ShowEnterAndFreqPrintTheWindowsTexts) {
  TTestDataFolder folder;
  const TCliResult show = RunCli({"entry", "show", "G4ABC", "--locator", "io91wm"});
  ASSERT_EQ(show.exitCode, 0) << show.err.toStdString();
  const QStringList lines = show.out.split('\n', Qt::SkipEmptyParts);
  // Qt::SkipEmptyParts drops the empty part after the final newline, so exactly five lines remain.
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[0], "country\tG: England");
  EXPECT_TRUE(lines[1].startsWith("azdist\t")) << lines[1].toStdString();
  // The locator's position, not the country's.
  EXPECT_EQ(lines[2], "latlon\t51.5° N  0.1° W");
  EXPECT_EQ(lines[3], "zones\tWAZ:14/ITU:27/UTC+0");
  EXPECT_TRUE(lines[4].startsWith("sun\tS.r.:")) << lines[4].toStdString();

  // With 14200000 as the current frequency, "195" gives 14195000 and "7050" gives 7050000. A mode
  // word prints "mode", while a call or "1A" only prints "move". For freq, the last argument
  // chooses the display format: 1 gives "14.195" and 1000000 gives "14,195,230".
  const struct {
    QStringList args;
    const char* out;
  } cases[] = {
      {{"enter", "195", "14200000"}, "tune\t14195000\n"},
      {{"enter", "7050", "14200000"}, "tune\t7050000\n"},
      {{"enter", "cw", "14200000"}, "mode\tCW\n"},
      {{"enter", "K1ABC", "14200000"}, "move\n"},
      {{"enter", "1A", "14200000"}, "move\n"},
      {{"freq", "14195230", "1"}, "14.195\n"},
      {{"freq", "14195230", "1000"}, "14,195.2\n"},
      {{"freq", "14195230", "100000"}, "14.195.23\n"},
      {{"freq", "14195230", "1000000"}, "14,195,230\n"},
  };
  for (const auto& c : cases) {
    const TCliResult r = RunCli(QStringList{"entry"} + c.args);
    EXPECT_EQ(r.exitCode, 0) << c.args.join(' ').toStdString() << r.err.toStdString();
    EXPECT_EQ(r.out, c.out) << c.args.join(' ').toStdString();
  }
  // 7 is not one of the accepted formats, and 4294967296 (2^32) is refused as a current frequency;
  // both end with exit code 1.
  EXPECT_EQ(RunCli({"entry", "freq", "14195230", "7"}).exitCode, 1);
  EXPECT_EQ(RunCli({"entry", "enter", "195", "4294967296"}).exitCode, 1);
}

TEST(QsoEntryCli, LogSavesThroughTheEntryAndARefusedContactLeavesTheFile) {
  TTestDataFolder folder;
  const QString log = folder.File("e.tvk");
  ASSERT_EQ(RunCli({"log", "new", log}).exitCode, 0);
  // The file's bytes right after creation are kept, so the test can prove that a refused contact
  // writes nothing.
  const QByteArray empty = ReadWholeFile(log);

  // "NA-01" is refused as an IOTA value, while "NA-012" below is accepted.
  const TCliResult bad = RunCli({"entry", "log", log, "W1AW", "IOTA=NA-01", "--freq", "14025000", "--mode", "CW"});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_TRUE(bad.err.contains("Field \"IOTA\" not valid!")) << bad.err.toStdString();
  EXPECT_TRUE(bad.out.isEmpty());
  EXPECT_EQ(ReadWholeFile(log), empty);

  // The call is upper-cased and the name capitalised to "Hiram". The frequency 14025000 prints as
  // 14.025, and the band 20M and report 599 are filled in.
  const TCliResult ok = RunCli({"entry", "log", log, "w1aw", "Name=hiram", "IOTA=NA-012", "--freq", "14025000", "--mode", "CW"});
  ASSERT_EQ(ok.exitCode, 0) << ok.err.toStdString();
  // The output is the saved record as one tab-separated line; fields 1, 4, 5, 6, 7 and 9 hold
  // call, frequency, mode, band, report and name.
  const QStringList fields = ok.out.trimmed().split('\t');
  ASSERT_GT(fields.size(), 20);
  EXPECT_EQ(fields[1], "W1AW");
  EXPECT_EQ(fields[4], "14.025");
  EXPECT_EQ(fields[5], "CW");
  EXPECT_EQ(fields[6], "20M");
  EXPECT_EQ(fields[7], "599");
  EXPECT_EQ(fields[9], "Hiram");
  // The calls table learnt the name, and its file is complete although the program ended
  // right after the post.
  TTarnTable calls;
  calls.SetTableName(folder.File("DATA/Calls.dat"));
  calls.Open();
  ASSERT_TRUE(calls.Locate("Call", {"W1AW"}));
  EXPECT_EQ(calls.FieldByName("Name")->AsString(), "Hiram");
  // The record is in the file, and the statistics with it.
  const TCliResult list = RunCli({"log", "list", log});
  EXPECT_EQ(list.out.trimmed(), ok.out.trimmed());
  // After the W1AW contact, W1XYZ on 20M CW is reported unconfirmed, while on 7030000 it is
  // reported as a new band.
  const TCliResult show = RunCli({"entry", "show", "W1XYZ", "--log", log, "--freq", "14030000", "--mode", "CW"});
  EXPECT_TRUE(show.out.contains("status\tband-unconfirmed+mode-unconfirmed\n")) << show.out.toStdString();
  const TCliResult other = RunCli({"entry", "show", "W1XYZ", "--log", log, "--freq", "7030000", "--mode", "CW"});
  EXPECT_TRUE(other.out.contains("status\tnew-band")) << other.out.toStdString();

  // An assignment to Photo and a contact without --mode are both refused with exit code 1.
  EXPECT_EQ(RunCli({"entry", "log", log, "W1AW", "Photo=x", "--freq", "14025000", "--mode", "CW"}).exitCode, 1);
  EXPECT_EQ(RunCli({"entry", "log", log, "W1AW", "--freq", "14025000"}).exitCode, 1);
}

}  // namespace
