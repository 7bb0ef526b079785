// Reading rig description files: byte strings, patterns, sections, failures, and the rig
// files shipped in the program folder.
#include "common/DataFolder.h"
#include "radio/RigCommands.h"
#include "support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Parses with ParseRigBytes and records a non-fatal failure that names the text, but still returns
// whatever was written to out so the caller's own comparison also runs.
QByteArray Bytes(const char* text) {
  QByteArray out;
  EXPECT_TRUE(ParseRigBytes(text, &out)) << text;
  return out;
}

// Three forms give the same bytes: hex pairs with optional dots between them, plain hex, and text
// in parentheses taken byte for byte, where each "." inside the parentheses becomes a zero byte.
// So "(FA...;)" is F, A, three zero bytes, then ";". Hex digits match without case, and an empty
// string gives an empty array.
TEST(RigBytes, TextAndHexForms) {
  EXPECT_EQ(Bytes("FE.FE.58.E0.03.FD"), Bytes("FEFE58E003FD"));
  EXPECT_EQ(Bytes("FEFE58E003FD"), QByteArray::fromHex("FEFE58E003FD"));
  EXPECT_EQ(Bytes("(FA;)"), QByteArray::fromHex("46413B"));
  EXPECT_EQ(Bytes("(FA...;)"), QByteArray::fromHex("4641000000" "3B"));
  EXPECT_EQ(Bytes("fe.Fe.5"), QByteArray::fromHex("FEFE"));  // odd last digit ignored
  EXPECT_EQ(Bytes(""), QByteArray());
  QByteArray out;
  // Rejected: a non-hex digit, a space between pairs, and an opening parenthesis with no closing
  // one, which is then read as hex and fails on "(".
  EXPECT_FALSE(ParseRigBytes("FEFG", &out));
  EXPECT_FALSE(ParseRigBytes("FE FE", &out));
  EXPECT_FALSE(ParseRigBytes("(FA;", &out));  // not closed: taken as hex
}

// A pattern is either "mask|value" or a value alone, and only the reply bytes under a nonzero mask
// byte are compared. Worked case: "FFFF00|FEFE00" against FEFE01 has mask 00 on the third byte, so
// 01 is ignored and it matches; with mask FFFFFF the same reply fails because 00 differs from 01.
TEST(RigValidate, PatternsCompareOnlyWhatTheyMask) {
  struct TCase {
    const char* pattern;
    const char* reply;  // hex
    bool matches;
  };
  const TCase cases[] = {
      {"FEFE00", "FEFE01", true},  // zero byte is do-not-care
      {"FFFFFF|FEFE00", "FEFE01", false},
      {"FFFFFF|FEFE00", "FEFE00", true},
      {"FFFF00|FEFE00", "FEFE01", true},
      {"FEFE00", "FEFE", false},  // shorter than the pattern
      {"(IF..;)", "49467778" "3B", true},
      {"(IF..;)", "49467778" "3A", false},
      {"(F.|ignored)", "4641", true},
      {"", "", true},
  };
  // ASSERT inside the loop stops the test at the first pattern that fails to parse, since matching
  // an unparsed TValidate would mean nothing.
  for (const auto& c : cases) {
    TValidate v;
    ASSERT_TRUE(ParseRigValidate(c.pattern, &v)) << c.pattern;
    EXPECT_EQ(v.Matches(QByteArray::fromHex(c.reply)), c.matches) << c.pattern << " vs " << c.reply;
  }
  TValidate v;
  // "FFFF" is two bytes against a three-byte value, so mask and value must have equal length.
  EXPECT_FALSE(ParseRigValidate("FFFF|FEFE00", &v));  // parts of different length
  EXPECT_FALSE(ParseRigValidate("FEFX", &v));
}

// A reply end is one character in parentheses or exactly two hex digits in either case; empty,
// three digits or a lone "(" give nullopt.
TEST(RigReplyEnd, Forms) {
  EXPECT_EQ(DecodeReplyEnd("(;)"), uint8_t(';'));
  EXPECT_EQ(DecodeReplyEnd("FD"), uint8_t(0xFD));
  EXPECT_EQ(DecodeReplyEnd("3b"), uint8_t(0x3B));
  EXPECT_EQ(DecodeReplyEnd(""), std::nullopt);
  EXPECT_EQ(DecodeReplyEnd("FDD"), std::nullopt);
  EXPECT_EQ(DecodeReplyEnd("("), std::nullopt);
}

// Sample.ini is read from the source tree, and a failure prints the reader's error text.
TEST(RigFile, ReadsARealisticFile) {
  TRigFile rig;
  QString error;
  ASSERT_TRUE(ReadRigIniFile(TestSourcePath(QStringLiteral("radio/fixtures/Sample.ini")), &rig, &error)) << error.toStdString();
  const TRigCommands& c = rig.Commands;

  // INIT, INIT1; INIT2 has no command, so INIT3 is never reached.
  ASSERT_EQ(c.Init.size(), 2u);
  EXPECT_EQ(c.Init[0].Command, QByteArray("AI0;"));
  EXPECT_EQ(c.Init[1].Command, QByteArray::fromHex("FEFE94E01A05007100FD"));
  // The second INIT entry expects no reply (ReplyLength 0).
  EXPECT_EQ(c.Init[1].ReplyLength, 0);

  // Spaces before "=", a comment line inside the section, CR LF line ends.
  const TSetCommand& fa = c.SetCommand(pmFreqA);
  ASSERT_TRUE(fa.Exists);
  // The FA template holds 11 zero bytes between "FA" and ";". BuildSetCommand writes 14195000 as
  // 11 text digits, "00014195000", over those zeros.
  EXPECT_EQ(fa.Command, QByteArray("FA") + QByteArray(11, '\0') + ";");
  EXPECT_EQ(BuildSetCommand(fa, 14195000), QByteArray("FA00014195000;"));
  // FA leaves Param at pmUnknown while FB names pmFreqB, so the set command's Param is only what
  // the file says.
  EXPECT_EQ(fa.Value.Param, pmUnknown);

  const TSetCommand& fb = c.SetCommand(pmFreqB);
  EXPECT_EQ(fb.ReplyLength, 13);  // set commands keep their own length
  EXPECT_EQ(fb.Value.Format, vfBcdLU);
  EXPECT_EQ(fb.Value.Param, pmFreqB);

  EXPECT_FALSE(c.SetCommand(pmSplitOn).Exists);  // a section holding only a comment
  const TSetCommand& rit = c.SetCommand(pmRitOffset);
  EXPECT_DOUBLE_EQ(rit.Value.Multiply, 0.1);
  // Add is expected to read as 0 here, while a bad Start or Len fails the whole file (see the
  // malformed-lines test).
  EXPECT_EQ(rit.Value.Add, 0.0);  // "abc"
  EXPECT_TRUE(c.SetCommand(pmCW_U).Exists);
  // The command exists but carries no value, and it still counts as writeable on the next line.
  EXPECT_FALSE(c.SetCommand(pmCW_U).Value.Present);
  // WriteableParams ORs together the set commands that exist. SplitOn is left out because its
  // section has no command.
  EXPECT_EQ(rig.WriteableParams, uint32_t(pmFreqA | pmFreqB | pmRitOffset | pmCW_U));

  // STATUS1..3; STATUS5 is not read because STATUS4 is missing.
  ASSERT_EQ(c.Status.size(), 3u);
  const TStatusCommand& s1 = c.Status[0];
  // No ReplyLength is given, so the length comes from the Validate pattern, which is 38 bytes
  // long.
  EXPECT_EQ(s1.ReplyLength, 38);  // from the pattern
  EXPECT_EQ(DecodeReplyEnd(s1.ReplyEnd), uint8_t(';'));
  ASSERT_EQ(s1.Values.size(), 2u);
  ASSERT_EQ(s1.Flags.size(), 3u);
  // The reply is pieced together so that it is exactly 38 bytes, checked on the next line, which
  // keeps the value and flag offsets in the fixture lined up.
  const QByteArray reply = "IF00014195000     -0120" "1" "0" "000" "0" "3" "0" "0" "0" "0" "00" "0" ";";
  ASSERT_EQ(reply.size(), 38);
  EXPECT_TRUE(s1.Validate.Matches(reply));
  // Value 0 reads "00014195000" as text, giving 14195000; value 1 reads "-0120", giving -120.
  EXPECT_EQ(DecodeRigValue(s1.Values[0], reply), (TDecodedValue{pmFreq, 14195000}));
  EXPECT_EQ(DecodeRigValue(s1.Values[1], reply), (TDecodedValue{pmRitOffset, -120}));
  // Each flag is its own masked pattern over the whole reply, so any subset of flags can match.
  EXPECT_FALSE(s1.Flags[0].Pattern.Matches(reply));
  EXPECT_TRUE(s1.Flags[1].Pattern.Matches(reply));
  EXPECT_TRUE(s1.Flags[2].Pattern.Matches(reply));

  const TStatusCommand& s2 = c.Status[1];
  EXPECT_EQ(s2.ReplyLength, 17);
  ASSERT_EQ(s2.Values.size(), 1u);  // the unnumbered Value line
  // The reply is the 6-byte echo of the command followed by the radio's answer, 17 bytes in all.
  // The five bytes 00 50 19 14 00, read as little-endian BCD, give 0014195000, which is 14195000.
  const QByteArray civ = QByteArray::fromHex("FEFE94E003FD" "FEFEE09403" "0050191400" "FD");
  EXPECT_TRUE(s2.Validate.Matches(civ));
  EXPECT_EQ(DecodeRigValue(s2.Values[0], civ), (TDecodedValue{pmFreqA, 14195000}));

  const TStatusCommand& s3 = c.Status[2];
  // Mask byte 00 in the third place lets both "FT0;" and "FT1;" pass validation, and the flags
  // then tell them apart.
  EXPECT_EQ(s3.Validate.Mask, QByteArray::fromHex("FFFF00FF"));
  EXPECT_EQ(s3.ReplyLength, 4);
  EXPECT_TRUE(s3.Flags[0].Pattern.Matches("FT0;"));
  EXPECT_TRUE(s3.Flags[1].Pattern.Matches("FT1;"));
  EXPECT_FALSE(s3.Flags[1].Pattern.Matches("FT0;"));

  // ReadableParams ORs the Param of every Value and Flag across all status commands read.
  EXPECT_EQ(rig.ReadableParams, uint32_t(pmFreq | pmRitOffset | pmRitOff | pmRitOn | pmCW_U | pmFreqA | pmVfoAA |
                                         pmVfoA | pmVfoB));
}

TEST(RigFile, IniLineRules) {
  // Headers compare without case and the first wins; keys are case-sensitive and a key
  // never matches a longer one; a line starting with "[" ends the section.
  const QByteArray text =
      "[status1]\n"
      "command=(XX;)\n"
      "Command=(IF;)\n"
      "Value1 =2|11|vfText|1|0|pmFreq\n"
      "Value10=0|1|vfText|1|0|pmPitch\n"
      "[not a header\n"
      "Flag1=(I)|pmTx\n"
      "[STATUS1]\n"
      "Command=(ZZ;)\n";
  // Trace: "[status1]" matches STATUS1; lowercase "command" is not the Command key; "Value1 =" is
  // read; Value10 is not Value1. "[not a header" ends the section, so Flag1 falls outside it, and
  // the second [STATUS1] is ignored.
  TRigFile rig;
  QString error;
  ASSERT_TRUE(ReadRigIniText(text, &rig, &error)) << error.toStdString();
  ASSERT_EQ(rig.Commands.Status.size(), 1u);
  const TStatusCommand& s = rig.Commands.Status[0];
  EXPECT_EQ(s.Command, QByteArray("IF;"));
  ASSERT_EQ(s.Values.size(), 1u);
  EXPECT_EQ(s.Values[0].Param, pmFreq);
  EXPECT_TRUE(s.Flags.empty());
  EXPECT_EQ(s.ReplyLength, 0);  // neither ReplyLength nor Validate: sent, never parsed
}

TEST(RigFile, UnknownNamesAreNotErrors) {
  TRigFile rig;
  // The error argument is left out here, so it is optional.
  ASSERT_TRUE(ReadRigIniText("[STATUS1]\r\nCommand=(IF;)\r\nValue1=2|11|vfDecimal|1|0|pmFrequency\r\n"
                             "Flag1=(IF)|PMTX\r\n",
                             &rig));
  // An unknown format name gives vfNone and an unknown parameter name gives pmUnknown. Neither
  // fails the file, and pmUnknown still goes into ReadableParams.
  EXPECT_EQ(rig.Commands.Status[0].Values[0].Format, vfNone);
  EXPECT_EQ(rig.Commands.Status[0].Values[0].Param, pmUnknown);
  EXPECT_EQ(rig.Commands.Status[0].Flags[0].Param, pmTx);  // names match without case
  EXPECT_EQ(rig.ReadableParams, uint32_t(pmUnknown | pmTx));
}

// Each error starts with the section and key, then the reason, and only the prefix is compared.
TEST(RigFile, MalformedLinesFailTheWholeFile) {
  struct TCase {
    const char* text;
    const char* reason;
  };
  const TCase cases[] = {
      {"[INIT]\nCommand=FEFEZZ\n", "[INIT] Command: not a hexadecimal byte string"},
      {"[pmFreq]\nCommand=(FA;)\nValidate=FEFEQQ\n", "[pmFreq] Validate"},
      {"[pmFreq]\nCommand=(FA;)\nValue=1|2|vfText|1\n", "[pmFreq] Value: fewer than five fields"},
      {"[STATUS1]\nCommand=(IF;)\nValue1=x|2|vfText|1|0\n", "[STATUS1] Value1: Start is not an integer"},
      {"[STATUS1]\nCommand=(IF;)\nValue1=1|2.5|vfText|1|0\n", "[STATUS1] Value1: Len is not an integer"},
      {"[STATUS1]\nCommand=(IF;)\nValue1=1|5000|vfText|1|0\n", "[STATUS1] Value1: Start or Len out of range"},
      {"[STATUS1]\nCommand=(IF;)\nValue1=-1|2|vfText|1|0\n", "[STATUS1] Value1: Start or Len out of range"},
      {"[STATUS1]\nCommand=(IF;)\nFlag1=FEFE\n", "[STATUS1] Flag1: too few fields"},
      {"[STATUS1]\nCommand=(IF;)\nFlag1=FF|FEFE|pmTx\n", "[STATUS1] Flag1: not a valid reply pattern"},
      {"[STATUS1]\nCommand=(IF;)\nReplyLength=ten\n", "[STATUS1] ReplyLength: not a length"},
  };
  for (const auto& c : cases) {
    TRigFile rig;
    // Preset so the check below shows that a failed read clears the result instead of leaving
    // partial data.
    rig.ReadableParams = 0xFF;
    QString error;
    EXPECT_FALSE(ReadRigIniText(c.text, &rig, &error)) << c.text;
    EXPECT_TRUE(error.startsWith(QString::fromLatin1(c.reason))) << error.toStdString();
    EXPECT_EQ(rig.ReadableParams, 0u);
    EXPECT_TRUE(rig.Commands.Status.empty());
  }
  TRigFile rig;
  QString error;
  // A missing file fails with the exact text "file not found".
  EXPECT_FALSE(ReadRigIniFile(QStringLiteral("/nonexistent/rig.ini"), &rig, &error));
  EXPECT_EQ(error, QStringLiteral("file not found"));
}

// Every rig file the program folder ships must load and poll something.
TEST(RigFile, ShippedRigFilesLoad) {
  // Each shipped file must read without error, have at least one status command, read and write
  // either pmFreq or pmFreqA, and leave no value or flag on pmUnknown.
  const QDir dir(ProgramPath(QStringLiteral("Rigs")));
  const QStringList files = dir.entryList({QStringLiteral("*.ini")}, QDir::Files);
  ASSERT_GE(files.size(), 5) << dir.path().toStdString();
  for (const QString& name : files) {
    TRigFile rig;
    QString error;
    EXPECT_TRUE(ReadRigIniFile(dir.filePath(name), &rig, &error)) << name.toStdString() << ": " << error.toStdString();
    EXPECT_FALSE(rig.Commands.Status.empty()) << name.toStdString();
    EXPECT_TRUE(rig.ReadableParams & (pmFreq | pmFreqA)) << name.toStdString();
    EXPECT_TRUE(rig.WriteableParams & (pmFreq | pmFreqA)) << name.toStdString();
    EXPECT_FALSE(rig.ReadableParams & pmUnknown) << name.toStdString() << " has a value or flag without a parameter";
  }
}

TEST(RigFile, NamesAndPathsOfTheSetupList) {
  // TTestDataFolder serves as the user's data folder, so the files written here join the program
  // folder's rigs in RigNames.
  TTestDataFolder data;
  ASSERT_TRUE(QDir().mkpath(data.File(QStringLiteral("Rigs"))));
  WriteWholeFile(data.File(QStringLiteral("Rigs/My Rig.ini")), "[STATUS1]\r\nCommand=(IF;)\r\n");
  WriteWholeFile(data.File(QStringLiteral("Rigs/K3.ini")), "[STATUS1]\r\nCommand=(IF;)\r\n");
  WriteWholeFile(data.File(QStringLiteral("Rigs/notes.txt")), "not a rig");
  const QStringList names = RigNames();
  ASSERT_FALSE(names.isEmpty());
  // "None" comes first, .ini names appear without the extension, K3 appears exactly once, and
  // non-.ini files are skipped.
  EXPECT_EQ(names.first(), QStringLiteral("None"));
  EXPECT_TRUE(names.contains(QStringLiteral("My Rig")));
  EXPECT_TRUE(names.contains(QStringLiteral("TS-2000")));
  EXPECT_EQ(names.count(QStringLiteral("K3")), 1);
  EXPECT_FALSE(names.contains(QStringLiteral("notes")));

  // The data folder's copy is chosen before the program folder's.
  EXPECT_EQ(RigFilePath(QStringLiteral("K3")), data.File(QStringLiteral("Rigs/K3.ini")));  // own copy first
  EXPECT_EQ(RigFilePath(QStringLiteral("IC-7300")), ProgramPath(QStringLiteral("Rigs/IC-7300.ini")));
  // "None", an empty name, and names holding path separators or ".." give an empty path.
  for (const char* bad : {"None", "", "../tovak", "..\\x", "/etc/passwd"}) EXPECT_TRUE(RigFilePath(QString::fromLatin1(bad)).isEmpty()) << bad;
}

}  // namespace
