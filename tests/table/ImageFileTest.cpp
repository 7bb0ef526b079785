// Table files on disk, and the table dump/create commands of tovak-cli.
#include "ImageTestUtil.h"
#include "support/TestSupport.h"
#include "table/ImageFileRead.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace imagetest;

namespace {

// The backup name replaces only the last extension of the file name, so dots in folder names or
// earlier in the name stay. A name without an extension just gains '.~d'.
TEST(ImageFile, BackupNameReplacesTheExtension) {
  EXPECT_EQ(BackupPathFor("/logs/my.log/main.tvk"), "/logs/my.log/main.~d");
  EXPECT_EQ(BackupPathFor("/logs/main.2024.tvk"), "/logs/main.2024.~d");
  EXPECT_EQ(BackupPathFor("/logs/bands"), "/logs/bands.~d");
  EXPECT_EQ(BackupPathFor("modes.dat"), "modes.~d");
}

TEST(ImageFile, SaveMakesTheBackupAndReplacesTheFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("log.tvk");
  const QString backup = dir.filePath("log.~d");
  QString error;
  // The third argument asks for a backup of the file being replaced.
  ASSERT_TRUE(SaveImageToFile("first", path, true, &error)) << error.toStdString();
  EXPECT_FALSE(QFileInfo::exists(backup));  // nothing to back up yet
  ASSERT_TRUE(SaveImageToFile("second", path, true, &error));
  EXPECT_EQ(ReadWholeFile(backup), "first");
  ASSERT_TRUE(SaveImageToFile("third", path, true, &error));
  EXPECT_EQ(ReadWholeFile(backup), "second");  // an older backup is overwritten
  // With no backup asked for, the old backup stays as it was while the table file is still
  // replaced.
  ASSERT_TRUE(SaveImageToFile("fourth", path, false, &error));
  EXPECT_EQ(ReadWholeFile(backup), "second");
  EXPECT_EQ(ReadWholeFile(path), "fourth");
  // No temporary file is left next to the table.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);

  QByteArray loaded;
  // LoadImageFile gives back exactly the bytes of the last save.
  ASSERT_TRUE(LoadImageFile(path, &loaded, &error));
  EXPECT_EQ(loaded, "fourth");
}

TEST(ImageFile, FailuresAreReportedAndLeaveTheOldFile) {
  QTemporaryDir dir;
  QString error;
  const QString missing = dir.filePath("none/log.tvk");
  // A missing parent folder is not created; the save fails and the message starts with the path.
  EXPECT_FALSE(SaveImageToFile("x", missing, false, &error));
  EXPECT_TRUE(error.startsWith("Error saving file " + missing)) << error.toStdString();

  QByteArray out;
  EXPECT_FALSE(LoadImageFile(missing, &out, &error));
  EXPECT_EQ(error, "Error opening file " + missing);
  EXPECT_FALSE(LoadImageFile(dir.path(), &out, &error));  // a folder is no table

  // When the backup cannot be written (its name is taken by a folder) nothing is saved.
  const QString path = dir.filePath("log.tvk");
  ASSERT_TRUE(SaveImageToFile("old", path, false, &error));
  QDir().mkpath(dir.filePath("log.~d/inside"));
  // Asking for a backup whose name is taken by a folder makes the whole save fail with a message.
  EXPECT_FALSE(SaveImageToFile("new", path, true, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(ReadWholeFile(path), "old");
  // Nor when the table's own name is a folder.
  QDir().mkpath(dir.filePath("folder.tvk"));
  // Saving without a backup also fails when the target path is a folder.
  EXPECT_FALSE(SaveImageToFile("new", dir.filePath("folder.tvk"), false, &error));
}

// A save that cannot be written in full (here the file size limit of a child process, as
// a full disk would) fails before the backup is touched: the file and its older backup stay.
TEST(ImageFile, AFailedWriteLeavesTheOlderBackup) {
  QTemporaryDir dir;
  const QString path = dir.filePath("log.tvk");
  QString error;
  ASSERT_TRUE(SaveImageToFile("older", path, false, &error));
  ASSERT_TRUE(SaveImageToFile("current", path, true, &error));
  ASSERT_EQ(ReadWholeFile(BackupPathFor(path)), "older");
  // The file size limit is set only in a forked child, so the test process keeps its own limits.
  // The child reports by exit code: 0 for the expected failure, 1 if the save succeeded, 2 for any
  // other message.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // With SIGXFSZ ignored, a write past the limit returns an error instead of killing the child.
    signal(SIGXFSZ, SIG_IGN);
    // A 4096-byte limit is far below the 1 MiB image, so the write cannot complete.
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    QString why;
    const bool saved = SaveImageToFile(QByteArray(1 << 20, 'x'), path, true, &why);
    // _exit ends the child without running the exit handlers and static destructors it shares with
    // the parent's state.
    _exit(saved ? 1 : why.startsWith("Error saving file " + path) ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child killed by a signal fails here, before its exit code is read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadWholeFile(path), "current");
  EXPECT_EQ(ReadWholeFile(BackupPathFor(path)), "older");
  // Only the table and its backup remain; the failed save left no temporary file.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

// A full disk is named as such, with the folder; other failures keep their reason, and the
// system's text stands in for Qt's "Unknown error".
TEST(ImageFile, AFullDiskIsSaidToBeFull) {
  // The third argument is an errno value. ENOSPC and EDQUOT both give the disk-full text, naming
  // the folder of the file ('/data/Log/a.tvk' gives '/data/Log').
  EXPECT_EQ(DescribeWriteError("/data/Log/a.tvk", "Unknown error", ENOSPC, 0),
            "Error saving file /data/Log/a.tvk: the disk is full (no room left in /data/Log)");
  EXPECT_EQ(DescribeWriteError("/data/Log/a.tvk", "Unknown error", EDQUOT, 0),
            "Error saving file /data/Log/a.tvk: the disk is full (no room left in /data/Log)");
  // For another errno the system's text takes the place of Qt's 'Unknown error'.
  EXPECT_EQ(DescribeWriteError("/data/Log/a.tvk", "Unknown error", EACCES, 0),
            "Error saving file /data/Log/a.tvk: " + QString::fromLocal8Bit(strerror(EACCES)));
  // With errno 0 the Qt text is kept as it is.
  EXPECT_EQ(DescribeWriteError("/data/Log/a.tvk", "Permission denied", 0, 0),
            "Error saving file /data/Log/a.tvk: Permission denied");
}

// The open's own read: the same bytes as LoadImageFile for a small file and for one large
// enough to take the large-page buffer, and the same refusals.
TEST(ImageFile, TheOpensReadGivesTheFileAsLoadImageFileDoes) {
  QTemporaryDir dir;
  QString error;
  // 5 bytes and 3 << 20 bytes (3 MiB), the larger being the case meant for the large-page buffer.
  for (const qsizetype size : {qsizetype{5}, qsizetype{3} << 20}) {
    QByteArray bytes(size, '\0');
    // A varying byte pattern, so a chunk read to the wrong place or dropped would fail the
    // compare.
    for (qsizetype i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131) >> 3);
    const QString path = dir.filePath(QStringLiteral("t%1.tvk").arg(size));
    ASSERT_TRUE(SaveImageToFile(bytes, path, false, &error));
    TImageFileRead file;
    ASSERT_TRUE(file.Load(path, &error));
    EXPECT_EQ(file.Image(), bytes) << size;
  }
  TImageFileRead file;
  const QString missing = dir.filePath("none.tvk");
  EXPECT_FALSE(file.Load(missing, &error));
  EXPECT_EQ(error, "Error opening file " + missing);
  // A failed load leaves the image empty rather than keeping bytes from the earlier loads.
  EXPECT_TRUE(file.Image().isEmpty());
  EXPECT_FALSE(file.Load(dir.path(), &error));
}

// Each test gets its own temporary folder, which is removed with the fixture.
class ImageCli : public ::testing::Test {
 protected:
  QString File(const QString& name) const { return dir_.filePath(name); }
  QTemporaryDir dir_;
};

TEST_F(ImageCli, CreateThenDumpPrintsTheTable) {
  const QString path = File("log.tvk");
  const QByteArray input =
      "DL1ABC\t14.025\t2024-01-05\t13:14:15.167\tTrue\ta note\\twith tab\t00ff\n"
      "\t\t\t\tFalse\t\t\n";
  // Fields are given as name:typecode. The input has one line per record with tab-separated
  // values. The escaped tab in the text comes back unchanged in the dump.
  TCliResult r = RunCli({"table", "create", path, "Call:A,Freq:f,DateQSO:d,TimeOn:v,QSL:b,My Note:s200,Pic:o",
                         "--comment", "Field day"},
                        input);
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  r = RunCli({"table", "dump", path});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  // The dump gives, in order: the kind, the record count and the field count; then one line per
  // field with name, type code and size; then the comment; then the records. The space in 'My
  // Note' is stored as '_', and Call with code A reports size 10. In the second record, Freq comes
  // back as 0 and TimeOn as midnight, while the other empty values stay empty.
  EXPECT_EQ(r.out.toStdString(),
            "S\t2\t7\n"
            "Call\tA\t10\t\t\n"
            "Freq\tf\t0\t\t\n"
            "DateQSO\td\t0\t\t\n"
            "TimeOn\tv\t0\t\t\n"
            "QSL\tb\t0\t\t\n"
            "My_Note\ts\t200\t\t\n"
            "Pic\to\t0\t\t\n"
            "comment\tField day\n"
            "DL1ABC\t14.025\t2024-01-05\t13:14:15.167\tTrue\ta note\\twith tab\t00ff\n"
            "\t0\t\t00:00:00.000\tFalse\t\t\n");
}

TEST_F(ImageCli, ProtectedTablesUseThePasswordFromTheEnvironment) {
  const QString path = File("p.tvk");
  TCliResult r = RunCli({"table", "create", path, "Call:A,N:i", "--protect"}, "K1ABC\t5\n",
                        {"TOVAK_TABLE_PASSWORD=secret"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  // Byte 4, right after the 32-bit length, holds the table kind; 'P' marks a protected table.
  EXPECT_EQ(ReadWholeFile(path).at(4), 'P');
  r = RunCli({"table", "dump", path}, {}, {"TOVAK_TABLE_PASSWORD=secret"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.out.endsWith("K1ABC\t5\n")) << r.out.toStdString();
  // The password is case-sensitive: changing one letter's case fails with nothing written to
  // stdout.
  r = RunCli({"table", "dump", path}, {}, {"TOVAK_TABLE_PASSWORD=Secret"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "Error opening table: Invalid password. Table cannot be open\n");
  EXPECT_TRUE(r.out.isEmpty());
  // --protect without a password is refused.
  r = RunCli({"table", "create", File("q.tvk"), "Call:A", "--protect"}, "K1ABC\n", {"TOVAK_TABLE_PASSWORD="});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_FALSE(QFileInfo::exists(File("q.tvk")));
}

// Each bad create exits 1 with a single message line on stderr and leaves no file. Errors in the
// input give the 1-based line number; for example, 99999 is out of SmallInt range and 2023-02-29
// is no date.
TEST_F(ImageCli, BadInputFailsWithOneLineAndNoFile) {
  const struct {
    QStringList args;
    QByteArray input;
    const char* error;
  } cases[] = {
      {{"Call:A,Freq:x"}, "", "Unknown type code 'x' of field 'Freq'\n"},
      {{"Call:A5"}, "", "Unknown type code 'A5' of field 'Call'\n"},
      {{"Call"}, "", "Invalid field description 'Call' (expected name:typecode)\n"},
      {{"Call:A,call:3"}, "", "Duplicate field name 'call'\n"},
      {{"Call:4"}, "DL1ABC\n", "Line 1: Value of field 'Call' is too long (6 characters, at most 4)\n"},
      {{"Call:A,N:l"}, "K1A\t1\nK2B\t99999\n", "Line 2: Value '99999' is not a valid SmallInt for field 'N'\n"},
      {{"Call:A,N:l"}, "K1A\n", "Line 1 has 1 values, expected 2\n"},
      {{"D:d"}, "2023-02-29\n", "Line 1: Value '2023-02-29' is not a valid Date for field 'D'\n"},
      {{"Call:A", "--comment", QString(32768, 'c')}, "", "Table comment is too long (32768 bytes, at most 32767)\n"},
  };
  for (const auto& c : cases) {
    const QString path = File("bad.tvk");
    const TCliResult r = RunCli(QStringList{"table", "create", path} + c.args, c.input);
    EXPECT_EQ(r.exitCode, 1) << c.error;
    EXPECT_EQ(r.err.toStdString(), c.error);
    EXPECT_FALSE(QFileInfo::exists(path)) << c.error;
  }
  // A malformed file, and a missing one.
  const QString bad = File("bad.dat");
  // The record's length byte says 6 for a field declared with size 4, and the reader reports it
  // with the 1-based record number.
  WriteWholeFile(bad, PlainImage(1, 1, Section({"XXX.Call 4"}), Bytes({6}) + "DL1ABC"));
  TCliResult r = RunCli({"table", "dump", bad});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "Error opening table: Field 'Call' has wrong length 6 in record 1\n");
  r = RunCli({"table", "dump", File("none.dat")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "Error opening file " + File("none.dat") + "\n");
}

TEST_F(ImageCli, CreateKeepsAnExistingFileWhenItFails) {
  const QString path = File("keep.tvk");
  WriteWholeFile(path, "previous");
  // A value that does not parse as an integer fails the create, and the file already at the path
  // keeps its contents.
  const TCliResult r = RunCli({"table", "create", path, "N:i"}, "not a number\n");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(ReadWholeFile(path), "previous");
}

}  // namespace
