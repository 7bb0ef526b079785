// tovak-cli country show and rename-brackets, on the editor's fixture list.
#include "EditorFixture.h"

#include <QFile>

namespace {

// show prints two lines: the header fields separated by tabs, then the prefix list exactly as
// stored, with its closing semicolon.
TEST(OstrelCli, ShowPrintsTheRecordAndItsListAsStored) {
  const TCliResult r = RunCli({"country", "show", "VK9C", "--list", EditorFixture()});
  ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
  EXPECT_EQ(r.out,
            "Cocos (Keeling) Islands\t29\t54\tOC\t-12.17\t96.83\t-6.5\tVK9C\t40\t38\n"
            "AX9C,AX9Y,VH9C,VH9Y,VI9C,VI9Y,VJ9C,VJ9Y,VK9C,VK9Y,VL9C,VL9Y,VM9C,VM9Y,VN9C,VN9Y,VZ9C,VZ9Y,"
            "=VK9AA,=VK9CC,=VK9CY,=VK9DD,=VK9EC,=VK9FC,=VK9GC,=VK9XX;\n");
  // The prefix may come after --list and in lower case, since "xx" finds XX; the empty Flag and
  // ADIF still print as empty fields, so the header line ends in two tabs.
  const TCliResult empty = RunCli({"country", "show", "--list", EditorFixture(), "xx"});
  ASSERT_EQ(empty.exitCode, 0) << qPrintable(empty.err);
  EXPECT_EQ(empty.out, "Alpha (Beta) / Gamma\t1\t2\tNA\t1.5\t-2.25\t3\tXX\t\t\nXX,XY$*,XZ{AB};\n");

  // An unknown prefix exits 1, names the prefix on stderr and prints nothing to stdout.
  const TCliResult missing = RunCli({"country", "show", "ZZ", "--list", EditorFixture()});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_TRUE(missing.err.contains("ZZ")) << qPrintable(missing.err);
  EXPECT_TRUE(missing.out.isEmpty());
  // A missing prefix, --list with no path after it, and a second prefix in place of --list each
  // exit 1.
  for (const QStringList& args : {QStringList{"country", "show"}, QStringList{"country", "show", "K", "--list"},
                                  QStringList{"country", "show", "K", "W"}}) {
    EXPECT_EQ(RunCli(args).exitCode, 1) << qPrintable(args.join(' '));
  }
}

TEST(OstrelCli, RenameBracketsRewritesAndSavesWithABackup) {
  TTestDataFolder data;
  const QString path = data.File("list.dat");
  // Works on a copy, so the fixture stays as it is and the backup lands beside the copy as
  // list.bak.
  QFile::copy(EditorFixture(), path);
  const QByteArray original = ReadWholeFile(path);

  TCliResult r = RunCli({"country", "rename-brackets", path});
  ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
  // The output is the number of names changed, two in this list.
  EXPECT_EQ(r.out, "2\n");
  EXPECT_EQ(ReadWholeFile(data.File("list.bak")), original);
  r = RunCli({"country", "show", "XX", "--list", path});
  // The part in brackets and the part before it swap places: "Alpha (Beta) / Gamma" becomes "Beta
  // (Alpha) / Gamma", and " / Gamma" stays.
  EXPECT_TRUE(r.out.startsWith("Beta (Alpha) / Gamma\t")) << qPrintable(r.out);

  // Turned round again, the names are back (what followed the brackets of Cocos is gone).
  r = RunCli({"country", "rename-brackets", path});
  EXPECT_EQ(r.out, "2\n");
  r = RunCli({"country", "show", "XX", "--list", path});
  EXPECT_TRUE(r.out.startsWith("Alpha (Beta) / Gamma\t")) << qPrintable(r.out);

  // A list that does not exist and a missing path each exit 1.
  EXPECT_EQ(RunCli({"country", "rename-brackets", data.File("none.dat")}).exitCode, 1);
  EXPECT_EQ(RunCli({"country", "rename-brackets"}).exitCode, 1);
}

}  // namespace
