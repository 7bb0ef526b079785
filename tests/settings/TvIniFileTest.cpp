// The settings file: matching rules, writes, typed values, blocks, files on disk.
#include "settings/TvIniFile.h"

#include "common/CodePage.h"
#include "common/Numbers.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// Builds a fresh 17-line settings text on each call, so every case starts from the same lines. The
// write cases' expected line numbers are indexes into it: the blank line is 8, "[Other]" is 9,
// "Key=other" is 10, "[Last]" is 15 and "Z=1" is the last line, 16. It also holds a comment line,
// a repeated key, a header with spaces inside its brackets and a second header that differs only
// in letter case.
QStringList Fixture() {
  return {
      QStringLiteral("[MainSetup]"),
      QStringLiteral("Log=/data/Log/NewLog.tvk"),
      QStringLiteral("LogForm=/data/Label/Log_form.tvx"),
      QStringLiteral("Spaced  =  lead"),
      QStringLiteral("Empty="),
      QStringLiteral("; a comment line"),
      QStringLiteral("Call=first"),
      QStringLiteral("Call=second"),
      QString(),
      QStringLiteral("[Other]"),
      QStringLiteral("Key=other"),
      QStringLiteral("[ Padded ]"),
      QStringLiteral("Key=padded"),
      QStringLiteral("[mainsetup]"),
      QStringLiteral("Late=late"),
      QStringLiteral("[Last]"),
      QStringLiteral("Z=1"),
  };
}

// A key matches a line that starts with the key, then any number of spaces, then "=". So "Spaced "
// still reaches "Spaced  =  lead": one space is left after the key, then comes "=". The value is
// everything after the "=", unchanged. Header names compare without letter case but otherwise
// exactly, and only the body of the first matching header is searched.
TEST(TvIniFile, ReadMatchesKeysAndSectionsByTheFileRules) {
  TTvIniFile ini;
  ini.SetLines(Fixture());
  const struct {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"MainSetup", "Log", "/data/Log/NewLog.tvk"},         // LogForm never answers Log
      {"MainSetup", "LogForm", "/data/Label/Log_form.tvx"},
      {"MAINSETUP", "Spaced", "  lead"},                     // header in other letter case; value untrimmed
      {"MainSetup", "Spaced ", "  lead"},
      {"MainSetup", "Empty", ""},
      {"MainSetup", "Call", "first"},                        // the first matching line
      {"MainSetup", "call", "<def>"},                        // keys are case-sensitive
      {"MainSetup", "Key", "<def>"},                         // the body ends at the next header
      {"MainSetup", "Late", "<def>"},                        // the first matching header wins
      {"Padded", "Key", "<def>"},                            // spaces inside the brackets
      {" Padded ", "Key", "padded"},
      {"Nowhere", "Key", "<def>"},
  };
  // Streaming the section and key names the failing case in the gtest output.
  for (const auto& c : cases) {
    EXPECT_EQ(ini.ReadString(c.section, c.key, "<def>"), QString::fromUtf8(c.expected)) << c.section << "/" << c.key;
  }
  // SectionIndex returns the line index of the first header that matches without letter case, so
  // "[Other]" gives 9. "Padded" gives -1 because the spaces inside "[ Padded ]" are part of the
  // name.
  EXPECT_EQ(ini.SectionIndex("other"), 9);
  EXPECT_EQ(ini.SectionIndex("Padded"), -1);
  QStringList sections{"existing"};
  // ReadSections appends to the list it is given instead of clearing it. It lists every header in
  // file order, so "MainSetup" and "mainsetup" both appear and " Padded " keeps its spaces.
  ini.ReadSections(sections);
  EXPECT_EQ(sections, (QStringList{"existing", "MainSetup", "Other", " Padded ", "mainsetup", "Last"}));
}

TEST(TvIniFile, LongRunOfSpacesBeforeTheEqualsSign) {
  // One entry per line in the look-up index, however many spaces precede the "=".
  TTvIniFile ini;
  // The first K line has 200000 spaces before "=". Asking for "K" plus 199999 spaces leaves one
  // space and then "=", so it matches. With 200001 spaces the key is longer than the text before
  // "=", so the default comes back. "K=second" never answers, because the first matching line
  // wins.
  ini.SetLines({"[S]", "K" + QString(200000, ' ') + "=v", "K=second"});
  EXPECT_EQ(ini.ReadString("S", "K", ""), "v");
  EXPECT_EQ(ini.ReadString("S", "K" + QString(199999, ' '), ""), "v");
  EXPECT_EQ(ini.ReadString("S", "K" + QString(200001, ' '), "none"), "none");
}

TEST(TvIniFile, WritesReplaceInsertOrAppendLines) {
  const struct {
    const char* name;
    const char* section;
    const char* key;
    const char* value;
    int line;              // where the entry ends up
    int growth;            // lines added
  } cases[] = {
      {"replace in place", "MainSetup", "Log", "x.tvk", 1, 0},
      {"header case", "MAINSETUP", "LogForm", "f.tvx", 2, 0},
      {"new key goes before the next header", "MainSetup", "New", "n", 9, 1},
      {"spaced key gets a second entry", "MainSetup", "Spaced", "s", 9, 1},
      {"new key in the last section", "Last", "New", "n", 17, 1},
      {"missing section is appended", "Fresh", "New", "n", 18, 2},
      {"empty value", "Other", "Key", "", 10, 0},
  };
  for (const auto& c : cases) {
    TTvIniFile ini;
    ini.SetLines(Fixture());
    ASSERT_EQ(ini.ReadString("Other", "Key", ""), "other");  // builds the read index first
    ini.WriteString(c.section, c.key, c.value);
    const QStringList& lines = ini.Lines();
    EXPECT_EQ(lines.size(), Fixture().size() + c.growth) << c.name;
    // lines.value returns an empty string for an index past the end, so a wrong growth fails here
    // instead of crashing.
    EXPECT_EQ(lines.value(c.line), QString::fromUtf8(c.key) + "=" + c.value) << c.name;
    // Everything after the change still reads as before.
    EXPECT_EQ(ini.ReadString("Other", "Key", "<def>"), QString(c.key) == "Key" ? "" : "other") << c.name;
    EXPECT_EQ(ini.ReadString(" Padded ", "Key", "<def>"), "padded") << c.name;
  }
  TTvIniFile ini;
  ini.SetLines(Fixture());
  ini.WriteString("MainSetup", "Spaced", "new");
  EXPECT_EQ(ini.ReadString("MainSetup", "Spaced", ""), "  lead");  // the older line comes first
  ini.WriteString("MainSetup", "Spaced", "newer");                  // now "Spaced=" exists: replaced
  EXPECT_EQ(ini.Lines().size(), Fixture().size() + 1);
  EXPECT_EQ(ini.Lines()[9], "Spaced=newer");

  // Writing into an empty text creates the header and the entry, two lines in all.
  TTvIniFile empty;
  empty.WriteString("S", "K", "v");
  EXPECT_EQ(empty.Lines(), (QStringList{"[S]", "K=v"}));
}

// Reads must answer as a plain scan of the lines would, however writes and reads interleave.
QString ScanRead(const QStringList& lines, const QString& section, const QString& key, const QString& def) {
  // Reference lookup as a straight scan. If no header matches, i ends at lines.size(), the ++i
  // below moves past the end, and the default comes back.
  int i = 0;
  while (i < lines.size() && lines[i].compare("[" + section + "]", Qt::CaseInsensitive) != 0) ++i;
  // The body stops at any line that begins with "[", raw block lines such as "[item]" included.
  for (++i; i < lines.size() && !lines[i].startsWith('['); ++i) {
    // With an empty key, startsWith passes for every non-empty line, so "" matches a line that
    // begins with spaces and "=", such as "=empty key".
    if (lines[i].isEmpty() || !lines[i].startsWith(key)) continue;
    qsizetype p = key.size();
    while (p < lines[i].size() && lines[i][p] == ' ') ++p;
    if (p < lines[i].size() && lines[i][p] == '=') return lines[i].mid(p + 1);
  }
  return def;
}

// The keys include trailing spaces, an embedded "=", the empty key and "=" itself, and "b" and "B"
// name the same section. The fixed seed 7 makes every run take the same 3000 steps.
TEST(TvIniFile, ReadsStayRightThroughInterleavedWrites) {
  const QStringList sections{"A", "b", "B", "C"};
  const QStringList keys{"K", "K ", "Ka", "Kab", "L", "L=x", "", "=", "K  "};
  QRandomGenerator rng(7);
  TTvIniFile ini;
  ini.SetLines({"[A]", "K =spaced", "Ka=1", "[C]", "L=x=y", "=empty key", "[b]", "K=b"});
  for (int step = 0; step < 3000; ++step) {
    const QString& s = sections[rng.bounded(int(sections.size()))];
    const QString& k = keys[rng.bounded(int(keys.size()))];
    // Cases 2 and 3 both read, so about half the steps compare a read with ScanRead. Block writes
    // add 0 to 2 "[item]" lines, which the scan treats as headers.
    switch (rng.bounded(4)) {
      case 0: ini.WriteString(s, k, QString::number(step)); break;
      case 1: ini.WriteStrings(s, k, QStringList(rng.bounded(3), "[item]")); break;
      default:
        ASSERT_EQ(ini.ReadString(s, k, "?"), ScanRead(ini.Lines(), s, k, "?")) << step << " " << s.toStdString()
                                                                                << "/" << k.toStdString();
    }
  }
}

// Integers accept surrounding spaces ("Blank= 7 " gives 7) and a "$" hex prefix ("$1F" gives 31).
// A missing key returns the default silently. Text that does not convert, an empty value, and a
// number beyond int range ("Huge") each return the default and post one message, "section,key =
// value", with the caption "Error!".
TEST(TvIniFile, TypedValuesConvertAndReportBadIntegers) {
  TMessageRecorder messages;
  TTvIniFile ini;
  ini.SetLines({"[S]", "Int=42", "Blank= 7 ", "Hex=$1F", "Neg=-5", "Bad=abc", "EmptyInt=", "Huge=99999999999",
                "B1=1", "B0=0", "Bt=true", "Bf=FALSE", "Byes=yes", "Ch=xyz", "NoCh=", "Red=clRed", "RedNum=255",
                "Face=-16777201", "FaceName=clbtnface", "Hex8=$00102030", "BadColor=nope",
                "Quoted=\"a b\"", "HalfQuoted=\"a b"});
  const struct {
    const char* key;
    int expected;
    bool message;
  } ints[] = {{"Int", 42, false},       {"Blank", 7, false},    {"Hex", 31, false},   {"Neg", -5, false},
              {"Missing", -1, false},   {"Bad", -1, true},      {"EmptyInt", -1, true}, {"Huge", -1, true}};
  for (const auto& c : ints) {
    const size_t before = messages.Messages().size();
    EXPECT_EQ(ini.ReadInteger("S", c.key, -1), c.expected) << c.key;
    // Comparing with the count taken before the read ties each message to this exact key.
    ASSERT_EQ(messages.Messages().size(), before + (c.message ? 1 : 0)) << c.key;
  }
  EXPECT_EQ(messages.Messages().back().text, "S,Huge = 99999999999");
  EXPECT_EQ(messages.Messages().back().caption, "Error!");
  EXPECT_EQ(messages.Texts()[0], "S,Bad = abc");

  // ReadBool takes "1"/"0" and "true"/"false" in any letter case. Other text, such as "yes",
  // returns the default, as the two reads of Byes show.
  EXPECT_TRUE(ini.ReadBool("S", "B1", false));
  EXPECT_FALSE(ini.ReadBool("S", "B0", true));
  EXPECT_TRUE(ini.ReadBool("S", "Bt", false));
  EXPECT_FALSE(ini.ReadBool("S", "Bf", true));
  EXPECT_TRUE(ini.ReadBool("S", "Byes", true));
  EXPECT_FALSE(ini.ReadBool("S", "Byes", false));

  // ReadChar returns the first character of the value. An empty value gives a null QChar rather
  // than the default; only a missing key returns the default.
  EXPECT_EQ(ini.ReadChar("S", "Ch", 'd'), QChar('x'));
  EXPECT_EQ(ini.ReadChar("S", "NoCh", 'd'), QChar());
  EXPECT_EQ(ini.ReadChar("S", "Missing", 'd'), QChar('d'));

  // Colors read by name in any letter case ("clbtnface") or as a number, decimal or "$" hex. In
  // "$00102030" the lowest byte becomes the first Rgb component, giving Rgb(0x30, 0x20, 0x10).
  // Text that is neither returns the default and posts no message.
  EXPECT_EQ(ini.ReadColor("S", "Red", tvcolor::clBlack), tvcolor::clRed);
  EXPECT_EQ(ini.ReadColor("S", "RedNum", tvcolor::clBlack), tvcolor::clRed);
  EXPECT_EQ(ini.ReadColor("S", "Face", tvcolor::clBlack), tvcolor::clBtnFace);
  EXPECT_EQ(ini.ReadColor("S", "FaceName", tvcolor::clBlack), tvcolor::clBtnFace);
  EXPECT_EQ(ini.ReadColor("S", "Hex8", tvcolor::clBlack), TTvColor::Rgb(0x30, 0x20, 0x10));
  EXPECT_EQ(ini.ReadColor("S", "BadColor", tvcolor::clAqua), tvcolor::clAqua);

  // A value wrapped in a pair of double quotes loses both of them; an opening quote with no
  // closing one stays in place.
  EXPECT_EQ(ini.ReadQuotedString("S", "Quoted", ""), "a b");
  EXPECT_EQ(ini.ReadQuotedString("S", "HalfQuoted", ""), "\"a b");
  EXPECT_EQ(messages.Messages().size(), 3u);  // nothing but the integers complained

  // What the writers produce reads back.
  ini.WriteInteger("W", "I", -123);
  ini.WriteBool("W", "B", true);
  ini.WriteChar("W", "C", QChar());
  ini.WriteColor("W", "Named", tvcolor::clBtnFace);
  ini.WriteColor("W", "Plain", TTvColor::Rgb(1, 2, 3));
  const int w = ini.SectionIndex("W");
  // WriteBool writes "True" and a null QChar writes an empty value. A color with a name is written
  // by name; any other goes out as "$" plus eight hex digits in the order 00, blue, green, red, so
  // Rgb(1, 2, 3) becomes "$00030201".
  EXPECT_EQ(ini.Lines().mid(w + 1), (QStringList{"I=-123", "B=True", "C=", "Named=clBtnFace", "Plain=$00030201"}));
  EXPECT_EQ(ini.ReadColor("W", "Plain", tvcolor::clBlack), TTvColor::Rgb(1, 2, 3));
}

TEST(TvIniFile, FloatsReadWithEitherDecimalMark) {
  // The decimal separator is process-wide, so it is saved here and restored at the end.
  const QChar saved = DecimalSeparator();
  TTvIniFile ini;
  ini.SetLines({"[F]", "Comma=14,025", "Point=14.025", "Both=1,234.5", "Text=abc", "Unit=7074 kHz", "Spaced= -0.5"});
  // Each value is read under both separators, and "14,025" and "14.025" both give 14.025. A value
  // with both marks, or with no number at all, gives 0 rather than the default. A number followed
  // by text ("7074 kHz") gives the number, and only a missing key gives the default.
  for (const QChar sep : {QChar('.'), QChar(',')}) {
    SetDecimalSeparator(sep);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("F", "Comma", -1), 14.025);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("F", "Point", -1), 14.025);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("F", "Both", -1), 0);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("F", "Text", -1), 0);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("F", "Unit", -1), 7074);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("F", "Spaced", -1), -0.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("F", "Missing", -1), -1);
    ini.WriteFloat("F", "Out", 3.5);
    EXPECT_EQ(ini.ReadString("F", "Out", ""), "3.5");  // "." whatever the separator
  }
  SetDecimalSeparator(saved);
}

// A font is written as "name,size,styles,pitch,color,charset". Bold and underline become "BU", a
// fixed pitch becomes 2 and the color is written by name. ReadFont of that text gives back an
// equal font.
TEST(TvIniFile, FontsRoundTripAndApplyFieldByField) {
  TTvFont font;
  font.name = "Courier New";
  font.size = 11;
  font.bold = font.underline = true;
  font.pitch = TTvFontPitch::Fixed;
  font.color = tvcolor::clNavy;
  font.charset = 204;
  TTvIniFile ini;
  ini.WriteFont("S", "Font", font);
  EXPECT_EQ(ini.ReadString("S", "Font", ""), "Courier New,11,BU,2,clNavy,204");
  TTvFont back;
  EXPECT_EQ(ini.ReadFont("S", "Font", back), font);

  const struct {
    const char* text;
    const char* expected;  // applied to "Arial,10,,0,clBlack,1"
  } cases[] = {
      {" Verdana ; 12 ; bi", "Verdana,12,BI,0,clBlack,1"},  // ";" separators, trimming, letters anywhere
      {"Arial,x,s,9,nocolour,999", "Arial,10,S,0,clBlack,1"},  // fields that do not convert stay
      {",14", "Arial,14,,0,clBlack,1"},                        // empty name stays, missing fields stay
      {"Tahoma,8,,1,$00FF0000,0", "Tahoma,8,,1,clBlue,0"},
  };
  // Each case starts from "Arial,10,,0,clBlack,1" and applies its text on top, so only fields that
  // parse change. ";" also separates fields, fields are trimmed, and style letters are taken in
  // any case. In the second case "x", "9", "nocolour" and "999" are not taken, so size, pitch,
  // color and charset keep their values, while "s" still sets S.
  for (const auto& c : cases) {
    TTvFont f;
    ASSERT_TRUE(ApplyFontString(QStringLiteral("Arial,10,,0,clBlack,1"), &f));
    ini.WriteString("S", "Case", c.text);
    // ReadFont changes the font it is given, field by field.
    ini.ReadFont("S", "Case", f);
    EXPECT_EQ(FontToString(f), c.expected) << c.text;
  }
}

// WriteStrings writes "Key=count" and then the items verbatim, even items that look like a header
// or an entry. The new block goes right after the section header, before "Other=1". Progress texts
// run from "1/ Total rec.: 4" up to "4/ Total rec.: 4".
TEST(TvIniFile, StringListBlocksHoldRawLines) {
  TTvIniFile ini;
  ini.SetLines({"[Lists]", "Other=1", "[Next]", "X=1"});
  const QStringList items{"[Looks like a header]", "Key=value", "", "plain"};
  QStringList progress;
  ini.WriteStrings("Lists", "Items", items, [&](const QString& t) { progress << t; });
  EXPECT_EQ(progress.last(), "Write rec.: 4/ Total rec.: 4");
  EXPECT_EQ(ini.Lines().mid(0, 6), (QStringList{"[Lists]", "Items=4"} + items));
  // ReadStrings replaces the list's content, so "stale" is gone afterwards.
  QStringList read{"stale"};
  progress.clear();
  ini.ReadStrings("Lists", "Items", read, [&](const QString& t) { progress << t; });
  EXPECT_EQ(read, items);
  EXPECT_EQ(progress.first(), "Read rec.: 1/ Total rec.: 4");

  // Rewriting with fewer items leaves no stray lines behind.
  ini.WriteStrings("Lists", "Items", {"one"});
  // The rewrite drops the old item lines along with the old count.
  EXPECT_EQ(ini.Lines(), (QStringList{"[Lists]", "Items=1", "one", "Other=1", "[Next]", "X=1"}));
  QStringList appended{"zero"};
  // AppendStrings adds the block's items after what the list already holds.
  ini.AppendStrings("Lists", "Items", appended);
  EXPECT_EQ(appended, (QStringList{"zero", "one"}));

  // A missing block or section leaves the list alone; a missing section is appended on write.
  QStringList untouched{"keep"};
  ini.ReadStrings("Lists", "Nothing", untouched);
  ini.ReadStrings("Nowhere", "Items", untouched);
  EXPECT_EQ(untouched, QStringList{"keep"});
  ini.WriteStrings("New", "L", {"a"});
  EXPECT_EQ(ini.Lines().mid(6), (QStringList{"[New]", "L=1", "a"}));
}

// The count on the key line reaches only as far as lines remain, so "L=5" followed by two lines
// reads those two. A count that is not a valid int, or is negative, reads as an empty block.
TEST(TvIniFile, BlockCountLargerThanTheLinesLeft) {
  const struct {
    QStringList lines;
    QStringList expected;
  } cases[] = {
      {{"[S]", "L=5", "a", "b"}, {"a", "b"}},
      {{"[S]", "L=99999999999", "a"}, {}},  // not a count: an empty block
      {{"[S]", "L=-3", "a"}, {}},
      {{"[S]", "L=2"}, {}},
  };
  for (const auto& c : cases) {
    TTvIniFile ini;
    ini.SetLines(c.lines);
    QStringList read;
    ini.ReadStrings("S", "L", read);
    EXPECT_EQ(read, c.expected) << c.lines.join('|').toStdString();
    ini.WriteStrings("S", "L", {"new"});
    QStringList back;
    ini.ReadStrings("S", "L", back);
    EXPECT_EQ(back, QStringList{"new"});
    // Rewriting with one item adds at most one line beyond the original text.
    EXPECT_LE(ini.Lines().size(), c.lines.size() + 1);
  }
  TTvIniFile ini;
  ini.SetLines({"[S]", "L=5", "a", "b"});
  // An empty list keeps the key with a count of 0 and removes the old items.
  ini.WriteStrings("S", "L", {});
  EXPECT_EQ(ini.Lines(), (QStringList{"[S]", "L=0"}));
}

TEST(TvIniFile, CheckListItemsTakeTheDecimalSeparator) {
  const QChar saved = DecimalSeparator();
  SetDecimalSeparator(',');
  TTvIniFile ini;
  ini.WriteStrings("Bands", "Checked", {"14.025.5", "20m", "7.0"});
  // Only the first '.' of each item becomes the current separator, as "14.025.5" turning into
  // "14,025.5" shows.
  EXPECT_EQ(ini.ReadCheckListItems("Bands", "Checked", '.'), (QStringList{"14,025.5", "20m", "7,0"}));
  SetDecimalSeparator(saved);
}

// Lines may end in CRLF, LF or a lone CR, and a last line without an ending is kept. A blank line
// before the end stays as "". A UTF-8 byte order mark is dropped and trailing spaces of values
// stay. Bytes that are not valid UTF-8 are decoded with the current single-byte code page, CP1252
// here, so both encodings of "Müller" read the same.
TEST(TvIniFile, FilesAreReadAsTheyAreAndWrittenUtf8CrLf) {
  TTestDataFolder folder;
  ASSERT_TRUE(SetCurrentCodePage("CP1252"));
  const struct {
    QByteArray bytes;
    QStringList lines;
  } cases[] = {
      {"[S]\r\nK=v\r\n", {"[S]", "K=v"}},
      {"[S]\nK=v", {"[S]", "K=v"}},  // LF, and a last line without an end
      {"[S]\rK=v\r\n\r\n", {"[S]", "K=v", ""}},
      {"\xEF\xBB\xBF[S]\r\nK= padded  \r\n", {"[S]", "K= padded  "}},
      {"[S]\r\nName=M\xFCller\r\n", {"[S]", "Name=M\u00FCller"}},      // not UTF-8: the single-byte code page
      {"[S]\r\nName=M\xC3\xBCller\r\n", {"[S]", "Name=M\u00FCller"}},  // UTF-8
      {"", {}},
  };
  for (const auto& c : cases) {
    const QString path = folder.File("case.ini");
    WriteWholeFile(path, c.bytes);
    // With false as the second argument the object only reads; the "untouched.ini" case below
    // shows nothing is written on destruction.
    const TTvIniFile ini(path, false);
    EXPECT_EQ(ini.Lines(), c.lines) << c.bytes.toStdString();
  }
  {
    // With the default second argument the lines are written on destruction, as UTF-8 with CRLF
    // endings and no byte order mark, and the missing folders are created.
    TTvIniFile ini(folder.File("Configs/General/new.ini"));
    ini.WriteString("S", "Name", "M\u00FCller");
  }  // written back on destruction, folders created
  const QString written = folder.File("Configs/General/new.ini");
  EXPECT_EQ(ReadWholeFile(written), QByteArray("[S]\r\nName=M\xC3\xBCller\r\n"));
  // 0600: readable and writable by its owner only.
  EXPECT_EQ(QFileInfo(written).permissions() & 0x0FFF, QFileDevice::ReadUser | QFileDevice::WriteUser);
  {
    TTvIniFile ini(folder.File("untouched.ini"), false);
    ini.WriteString("S", "K", "v");
  }
  EXPECT_FALSE(QFileInfo::exists(folder.File("untouched.ini")));
  {
    // A missing file that is not written back gives no lines, so every read returns its default.
    const TTvIniFile missing(folder.File("missing.ini"), false);
    EXPECT_EQ(missing.ReadInteger("S", "K", 5), 5);
    EXPECT_TRUE(missing.Lines().isEmpty());
  }
}

// A plain file named "Configs" stands where the folder must go, so Flush cannot create the target.
// It returns false and posts "Can not create file <path>" with the caption "Error", yet keeps the
// lines in memory. Once that file is removed, the same lines flush.
TEST(TvIniFile, FailedFlushKeepsTheLinesAndTriesAgain) {
  TTestDataFolder folder;
  TMessageRecorder messages;
  const QString blocker = folder.File("Configs");
  WriteWholeFile(blocker, "a file where the folder should be");
  const QString path = folder.File("Configs/x.ini");
  TTvIniFile ini(path, false);
  ini.WriteString("S", "K", "v");
  EXPECT_FALSE(ini.Flush());
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].text, "Can not create file " + path);
  EXPECT_EQ(messages.Messages()[0].caption, "Error");
  EXPECT_EQ(ini.Lines(), (QStringList{"[S]", "K=v"}));
  ASSERT_TRUE(QFile::remove(blocker));
  EXPECT_TRUE(ini.Flush());
  EXPECT_EQ(ReadWholeFile(path), QByteArray("[S]\r\nK=v\r\n"));
}

// The file is extended to 65 MiB. At this size it is not loaded, so reads return defaults. Flush
// returns false and does not replace it: exactly one message is posted over Flush and destruction,
// and the file keeps its size and first bytes.
TEST(TvIniFile, AnOversizedFileIsNeitherReadNorReplaced) {
  TTestDataFolder folder;
  TMessageRecorder messages;
  const QString path = folder.File("huge.ini");
  WriteWholeFile(path, "[S]\r\nK=v\r\n");
  const qint64 size = 65LL * 1024 * 1024;
  ASSERT_TRUE(QFile::resize(path, size));  // sparse: cheap to make
  {
    TTvIniFile ini(path);
    EXPECT_EQ(ini.ReadString("S", "K", "def"), "def");
    ini.WriteString("S", "K", "new");
    EXPECT_FALSE(ini.Flush());
  }
  EXPECT_EQ(messages.Texts(), QStringList{"Can not create file " + path});
  EXPECT_EQ(QFileInfo(path).size(), size);
  EXPECT_TRUE(ReadWholeFile(path).startsWith("[S]\r\nK=v\r\n"));
}

TEST(TvIniFile, ExistingFileKeepsItsPermissions) {
  TTestDataFolder folder;
  const QString path = folder.File("shared.ini");
  WriteWholeFile(path, "[S]\r\n");
  const auto wanted = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                      QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
  ASSERT_TRUE(QFile::setPermissions(path, wanted));
  TTvIniFile ini(path, false);
  ini.WriteString("S", "K", "v");
  ASSERT_TRUE(ini.Flush());
  // Flushing over an existing file keeps its permission bits, here owner read and write plus group
  // and other read.
  EXPECT_EQ(QFileInfo(path).permissions() & 0x0FFF, wanted & 0x0FFF);
}

// SetFlag with true writes "<name>.ftv" holding "Flag file: <name>" and CRLF, and FlagExists
// accepts the folder with or without a trailing "/". Clearing deletes the file, and clearing again
// still returns true.
TEST(TvIniFile, FlagFiles) {
  TTestDataFolder folder;
  const QString configs = folder.File("Configs");
  EXPECT_FALSE(TTvIniFile::FlagExists(configs, "SelectLogType"));
  ASSERT_TRUE(TTvIniFile::SetFlag(configs, "SelectLogType", true));
  EXPECT_TRUE(TTvIniFile::FlagExists(configs + "/", "SelectLogType"));
  EXPECT_EQ(ReadWholeFile(folder.File("Configs/SelectLogType.ftv")), QByteArray("Flag file: SelectLogType\r\n"));
  ASSERT_TRUE(TTvIniFile::SetFlag(configs, "SelectLogType", false));
  EXPECT_FALSE(TTvIniFile::FlagExists(configs, "SelectLogType"));
  EXPECT_TRUE(TTvIniFile::SetFlag(configs, "SelectLogType", false));  // clearing a cleared flag is fine
}

}  // namespace

namespace {

// A value typed with line breaks cannot smuggle keys or sections into the file.
TEST(TvIniFile, LineBreaksInValuesStayInsideTheValue) {
  TTestDataFolder data;
  const QString path = data.File("inject.ini");
  {
    TTvIniFile ini(path);
    // Each CR and each LF in a value becomes one space when written, so this reads back as one
    // value with two spaces and adds no [LoTW] section or Password key. Block items get the same
    // treatment: "one\ntwo" becomes "one two".
    ini.WriteString("MainSetup", "QTH", "Moscow\r\n[LoTW]\r\nPassword=stolen");
    ini.WriteStrings("List", "Items", {"one\ntwo", "three"});
  }
  TTvIniFile back(path);
  EXPECT_EQ(back.ReadString("MainSetup", "QTH", ""), "Moscow  [LoTW]  Password=stolen");
  EXPECT_EQ(back.ReadString("LoTW", "Password", "none"), "none");
  QStringList sections;
  back.ReadSections(sections);
  // Only the two sections that were written exist after the round trip through the file.
  EXPECT_EQ(sections, QStringList({"MainSetup", "List"}));
  QStringList items;
  back.ReadStrings("List", "Items", items);
  EXPECT_EQ(items, QStringList({"one two", "three"}));
}

}  // namespace
