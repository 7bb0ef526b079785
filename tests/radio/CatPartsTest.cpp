// The CAT engine's pieces that need no radio: judging replies, the values derived from a
// status mask, raw command parsing, the debug file's hex dump and size cap, and the settings section.
#include "radio/CatDebugLog.h"
#include "radio/CustomCommand.h"
#include "radio/RigReply.h"
#include "radio/RigSettings.h"
#include "radio/RigState.h"
#include "radio/SafeSetCommamdArray.h"
#include "settings/TvIniFile.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A null pattern leaves Validate empty, so only the reply length is checked.
TStatusCommand Status(const char* validateText, int replyLength) {
  TStatusCommand c;
  if (validateText) {
    EXPECT_TRUE(ParseRigValidate(validateText, &c.Validate));
  }
  c.ReplyLength = replyLength;
  return c;
}

// The pattern "(FA....;)" takes 7 bytes. "FA123;" has 6, so the end byte marks it complete but it
// fails.
TEST(CatReply, ExaminedByReplyEndValidateAndLength) {
  const TStatusCommand withValidate = Status("(FA....;)", 7);
  const TStatusCommand lengthOnly = Status(nullptr, 4);
  struct TCase {
    const TStatusCommand* command;
    bool replyEnd;
    QByteArray reply;
    TReplyCheck expected;
  };
  const TCase cases[] = {
      // With a reply-end byte: complete only when the last byte is ';'.
      {&withValidate, true, "FA1", TReplyCheck::Incomplete},
      {&withValidate, true, "FA123;", TReplyCheck::Invalid},  // complete but one byte short
      {&withValidate, true, "FB123;;", TReplyCheck::Invalid},
      {&withValidate, true, "FA1234;", TReplyCheck::Valid},
      {&lengthOnly, true, "ab;", TReplyCheck::Invalid},
      {&lengthOnly, true, "abc;", TReplyCheck::Valid},
      {&withValidate, true, "", TReplyCheck::Incomplete},
      // Without one: a mismatch is only "not yet".
      {&withValidate, false, "FB1234;", TReplyCheck::Incomplete},
      {&withValidate, false, "FA1234;noise", TReplyCheck::Valid},
      {&lengthOnly, false, "abc", TReplyCheck::Incomplete},
      {&lengthOnly, false, "abcd", TReplyCheck::Valid},
  };
  for (const TCase& c : cases) {
    // Pairs the command with its optional end byte. Here the end byte is ';' only for the end-byte
    // cases.
    TStatusRule rule{c.command, c.replyEnd ? std::optional<uint8_t>(';') : std::nullopt};
    EXPECT_EQ(ExamineStatusReply(rule, reinterpret_cast<const uint8_t*>(c.reply.constData()), static_cast<int>(c.reply.size())),
              c.expected)
        << c.reply.toStdString() << " replyEnd=" << c.replyEnd;
  }
}

TEST(CatReply, BufferNeverGrowsPastItsSize) {
  TReplyBuffer b;
  const QByteArray big(1500, 'x');
  // Append returns the number of bytes it could not store. 1000 fit; of the next 500 only 24 fit,
  // since 1000 + 24 = 1024, so 476 are refused.
  EXPECT_EQ(b.Append(reinterpret_cast<const uint8_t*>(big.constData()), 1000), 0);
  EXPECT_EQ(b.Append(reinterpret_cast<const uint8_t*>(big.constData()), 500), 476);
  EXPECT_TRUE(b.Full());
  // Grow on a full buffer leaves Count at the capacity.
  b.Grow(10);
  EXPECT_EQ(b.Count(), TReplyBuffer::kCapacity);
  EXPECT_EQ(b.Bytes().size(), 1024);
}

// Leading bytes are dropped until what is left could still begin the pattern.
TEST(CatReply, BytesThatCannotBeginAReplyAreDroppedFromTheFront) {
  TValidate v;
  ASSERT_TRUE(ParseRigValidate("(FB...;)", &v));
  struct TCase {
    QByteArray in;
    int dropped;
    QByteArray left;
  };
  // "FFB123;" loses one 'F', because "FF" cannot begin "FB". A lone "F" is kept as a possible
  // start.
  const TCase cases[] = {{"FB1", 0, "FB1"},           {"se~FB12", 3, "FB12"}, {"FFB123;", 1, "FB123;"},
                         {"noise", 5, ""},            {"F", 0, "F"},          {"xF", 1, "F"}};
  for (const TCase& c : cases) {
    TReplyBuffer b;
    b.Append(reinterpret_cast<const uint8_t*>(c.in.constData()), static_cast<int>(c.in.size()));
    EXPECT_EQ(DropUnmatchablePrefix(v, b), c.dropped) << c.in.toStdString();
    EXPECT_EQ(b.Bytes(), c.left) << c.in.toStdString();
  }
  TReplyBuffer b;
  b.Append(reinterpret_cast<const uint8_t*>("xyz"), 3);
  // An empty pattern drops nothing.
  EXPECT_EQ(DropUnmatchablePrefix(TValidate{}, b), 0);
}

// One pattern checks position 2 and the other position 3. The reply takes every flag whose pattern
// matches, combined with OR, and pmUnknown when none match.
TEST(CatReply, StatusReportOrsMatchingFlagsOrGivesUnknown) {
  TStatusCommand c;
  TFlag rit, split;
  ASSERT_TRUE(ParseRigValidate("(..1.)", &rit.Pattern));
  rit.Param = pmRitOn;
  ASSERT_TRUE(ParseRigValidate("(...1)", &split.Pattern));
  split.Param = pmSplitOn;
  c.Flags = {rit, split};
  const QByteArray both = "IF11", none = "IF00";
  EXPECT_EQ(ReadStatusReply(c, reinterpret_cast<const uint8_t*>(both.constData()), 4).Bits, uint32_t(pmRitOn | pmSplitOn));
  EXPECT_EQ(ReadStatusReply(c, reinterpret_cast<const uint8_t*>(none.constData()), 4).Bits, uint32_t(pmUnknown));
}

// Freq, FreqA and FreqB are 1, 2 and 3, so each result shows which value was picked. A paired VFO
// takes A or B only when that frequency is readable; otherwise it takes the plain value.
TEST(CatState, DerivedValues) {
  TRigValues v;
  v.Freq = 1;
  v.FreqA = 2;
  v.FreqB = 3;
  struct TCase {
    TRigParamMask status, readable;
    uint32_t rx, tx;
    TRigVfo vfo;
  };
  const TCase cases[] = {
      {pmVfoAA, pmFreqA | pmFreqB, 2, 2, VFOAA},
      {pmVfoAB, pmFreqA | pmFreqB, 2, 3, VFOAB},
      {pmVfoBA, pmFreqA | pmFreqB, 3, 2, VFOBA},
      {pmVfoBB, pmFreqA | pmFreqB, 3, 3, VFOBB},
      {pmVfoAB, pmFreqA, 2, 1, VFOAB},  // VFO B not readable: the plain frequency
      {pmVfoBB, 0, 1, 1, VFOBB},
      {pmVfoA | pmVfoB, pmFreqA, 1, 1, VFOA},
      {pmVfoB | pmVfoBA, pmFreqA | pmFreqB, 3, 2, VFOBA},
      {0, pmFreqA | pmFreqB, 1, 1, VFONone},
  };
  for (const TCase& c : cases) {
    v.Status = c.status;
    v.Readable = c.readable;
    EXPECT_EQ(v.RxFreq(), c.rx) << std::hex << c.status;
    EXPECT_EQ(v.TxFreq(), c.tx) << std::hex << c.status;
    EXPECT_EQ(v.Vfo(), c.vfo) << std::hex << c.status;
  }
  // Receive and transmit both set reads as not transmitting. With two mode bits set, the list
  // order decides, not the bit value.
  v.Status = pmTx | pmRx | pmFM | pmSSB_L;
  EXPECT_FALSE(v.Tx());  // receive wins
  EXPECT_EQ(v.Mode(), uint32_t(pmSSB_L));  // first in the list order, not in bit order
  v.Status = pmTx | pmDIG_L | pmAM;
  EXPECT_TRUE(v.Tx());
  EXPECT_EQ(v.Mode(), uint32_t(pmDIG_L));
  v.Status = pmUnknown;
  EXPECT_EQ(v.Mode(), uint32_t(pmUnknown));
  EXPECT_EQ(RigModeName(v.Mode()), QStringLiteral("???"));
  // Names are matched exactly: "CW R" maps to lower-side CW, and lower-case "cw" gives 0.
  EXPECT_EQ(RigModeFromName(QStringLiteral("CW R")), uint32_t(pmCW_L));
  EXPECT_EQ(RigModeFromName(QStringLiteral("cw")), 0u);
}

TEST(CatCustom, PiecesAreTextOrWholeHexPairs) {
  QList<TCustomPiece> pieces;
  QString error;
  // A text piece is written in parentheses and a hex piece as whole pairs. The empty piece between
  // "||" is skipped, so two pieces remain.
  ASSERT_TRUE(ParseCustomCommand(QStringLiteral("(FA;)||fe01"), QStringLiteral("|"), &pieces, &error));
  ASSERT_EQ(pieces.size(), 2);
  EXPECT_EQ(pieces[0].Bytes, QByteArray("FA;"));
  EXPECT_TRUE(pieces[0].IsText);
  EXPECT_EQ(pieces[1].Bytes, QByteArray("\xFE\x01", 2));
  // A separator of several characters is removed whole.
  ASSERT_TRUE(ParseCustomCommand(QStringLiteral("(A;)<>(B;)"), QStringLiteral("<>"), &pieces));
  EXPECT_EQ(pieces.size(), 2);
  // Without a separator the whole text is one piece (the ';' inside stays).
  ASSERT_TRUE(ParseCustomCommand(QStringLiteral("(FA;FB;)"), QString(), &pieces));
  EXPECT_EQ(pieces.value(0).Bytes, QByteArray("FA;FB;"));

  // Refused in turn: a non-hex digit, an odd count of digits, text without parentheses, empty
  // parentheses and an unclosed parenthesis.
  for (const char* bad : {"(FA;) 0G", "(FA;) 123", "(FA;) FA;", "(FA;) ()", "(FA;) (FA"}) {
    // Filled with a leftover entry to show that a failed parse empties the list.
    pieces = {{QByteArray("stale"), false}};
    EXPECT_FALSE(ParseCustomCommand(QString::fromLatin1(bad), QStringLiteral(" "), &pieces, &error)) << bad;
    EXPECT_TRUE(pieces.isEmpty()) << bad;
    EXPECT_TRUE(error.startsWith(QStringLiteral("Not a command: \""))) << error.toStdString();
  }
}

TEST(CatDebugLog, HexDumpLinesAndPadding) {
  // Eight bytes per line at three columns each: 3 bytes use 9 columns, and 15 spaces pad to 24.
  // Four spaces then lead into the characters.
  EXPECT_EQ(TCatDebugLog::HexDump("FA;"),
            QStringList{QStringLiteral("0000: 46 41 3B ") + QString(15, QLatin1Char(' ')) + QStringLiteral("    FA;")});
  const QStringList two = TCatDebugLog::HexDump(QByteArray("\xFE\xFE\x94\xE0\x03\xFD\x01\x20\x41", 9));
  ASSERT_EQ(two.size(), 2);
  // Bytes below space print as '.', and all others as their Latin-1 character.
  EXPECT_EQ(two[0], QStringLiteral("0000: FE FE 94 E0 03 FD 01 20     \u00FE\u00FE\u0094\u00E0.\u00FD. "));
  EXPECT_EQ(two[1], QStringLiteral("0010: 41 ") + QString(21, QLatin1Char(' ')) + QStringLiteral("    A"));
  // 6 for the offset plus 24 hex columns plus 4 spaces puts the characters at column 34 on every
  // line.
  EXPECT_EQ(two[1].indexOf(QLatin1Char('A')), 34);  // the character column lines up
  EXPECT_EQ(two[0].at(34), QChar(0xFE));
}

// A debug file left on does not grow without end: past its cap it is set aside as "<name>.1"
// (one such file, the newest full one) and a new file starts with the header. Both are the
// owner's only.
TEST(CatDebugLog, FullFileIsSetAsideAndOwnerOnly) {
  TTestDataFolder data;
  // A umask of 022 alone would give 0644, so the 0600 checked below must come from the log itself.
  const mode_t oldMask = umask(022);
  TCatDebugLog log;
  log.SetMaxBytes(4096);
  ASSERT_TRUE(log.Start(QStringLiteral("debug_rig1.txt")));
  const QString path = data.File(QStringLiteral("debug_rig1.txt"));
  const QString previous = TCatDebugLog::PreviousFilePath(path);
  // 200 events of about 20 bytes each far exceed the 4096-byte cap, so the file is set aside more
  // than once.
  for (int i = 0; i < 200; ++i) log.Log(QStringLiteral("IF; event %1").arg(i), QByteArray(20, 'x'));
  log.Log(QStringLiteral("last event"), "IF;");
  umask(oldMask);

  const QByteArray current = ReadWholeFile(path);
  const QByteArray before = ReadWholeFile(previous);
  // A file may pass the cap by the one event that crossed it.
  EXPECT_LE(current.size(), 4096 + 200);  // the cap and at most the event that passed it
  EXPECT_LE(before.size(), 4096 + 200);
  EXPECT_GT(before.size(), 4000);
  EXPECT_TRUE(current.contains("Debug started at")) << "a new file starts with the header";
  EXPECT_TRUE(current.contains("last event"));
  // The file set aside ends with the event just before the new file's first one.
  const QRegularExpression number(QStringLiteral("event (\\d+)"));
  QRegularExpressionMatchIterator inBefore = number.globalMatch(QString::fromLatin1(before));
  int lastBefore = -1;
  while (inBefore.hasNext()) lastBefore = inBefore.next().captured(1).toInt();
  const QRegularExpressionMatch firstCurrent = number.match(QString::fromLatin1(current));
  ASSERT_TRUE(firstCurrent.hasMatch());
  EXPECT_EQ(firstCurrent.captured(1).toInt(), lastBefore + 1);
  // Only one older file is kept: no ".1.1" file appears.
  EXPECT_FALSE(QFile::exists(previous + QStringLiteral(".1")));
  for (const QString& p : {path, previous}) {
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(p).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << p.toStdString();
  }
}

TEST(CatSettings, DefaultsRoundTripAndRangeChecks) {
  TTestDataFolder data;
  TTvIniFile ini(data.File(QStringLiteral("Rig1.ini")));
  // A file with no RIGSetup section loads the defaults.
  const TRigSettings d = TRigSettings::Load(ini);
  EXPECT_EQ(d.Radio, QStringLiteral("None"));
  EXPECT_EQ(d.COMPort, QStringLiteral("COM1"));
  EXPECT_EQ(std::tuple(d.BaudRate, d.ByteSize, d.Parity, d.StopBits, d.DTRControl, d.RTSControl, d.PollInterval, d.Timeout),
            std::tuple(6, 3, 0, 0, 0, 0, 500u, 4000u));
  TRigSettings s;
  s.Radio = QStringLiteral("TS-2000");
  s.COMPort = QStringLiteral("/dev/ttyUSB0");
  s.BaudRate = 12;
  s.RTSControl = 3;
  s.PollInterval = 100;
  s.Timeout = 700;
  s.Save(ini);
  // The file is flushed so that the second instance reads from disk.
  ASSERT_TRUE(ini.Flush());
  TTvIniFile again(data.File(QStringLiteral("Rig1.ini")));
  const TRigSettings r = TRigSettings::Load(again);
  EXPECT_EQ(std::tuple(r.Radio, r.COMPort, r.BaudRate, r.RTSControl, r.PollInterval, r.Timeout),
            std::tuple(s.Radio, s.COMPort, s.BaudRate, s.RTSControl, s.PollInterval, s.Timeout));
  // BaudRate 13 is out of range and a negative time-out is refused. Both fall back to their
  // defaults.
  again.WriteInteger(QStringLiteral("RIGSetup"), QStringLiteral("BaudRate"), 13);
  again.WriteInteger(QStringLiteral("RIGSetup"), QStringLiteral("Timeout"), -5);
  EXPECT_EQ(TRigSettings::Load(again).BaudRate, 6);
  EXPECT_EQ(TRigSettings::Load(again).Timeout, 4000u);
}

TEST(CatQueue, WithdrawnEntriesAreNeverPopped) {
  TSafeSetCommamdArray q;
  TSetCommand c;
  // Tickets are numbered from 1 in the order entries are added.
  const uint64_t a = q.Add(c, 1), b = q.Add(c, 2), d = q.Add(c, 3);
  EXPECT_EQ(std::tuple(a, b, d), std::tuple(1u, 2u, 3u));
  EXPECT_TRUE(q.Remove(b));
  // A ticket can be withdrawn only once.
  EXPECT_FALSE(q.Remove(b));
  EXPECT_EQ(q.Pop()->Value, 1);
  EXPECT_EQ(q.Pop()->Value, 3);
  EXPECT_FALSE(q.Pop());
  // The last ticket handed out stays 3 after the queue is empty.
  EXPECT_EQ(q.LastTicket(), 3u);
}

}  // namespace
