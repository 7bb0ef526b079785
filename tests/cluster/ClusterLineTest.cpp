// Cluster lines: the line classes and both spot grammars on real-looking lines, the spot's
// date, the WWV numbers, and line assembly across blocks.
#include "cluster/ClusterLine.h"
#include "cluster/LineBuffer.h"

#include <gtest/gtest.h>

namespace {

struct SpotCase {
  const char* line;
  TClusterLineKind kind;
  const char* call;
  const char* spotter;
  double freq;
  const char* hour;
  const char* minute;
  const char* info;
};

const SpotCase kSpotLines[] = {
    {"DX de W3LPL:     14025.0  JA1ABC       CQ up 2                        1234Z", TClusterLineKind::NodeSpot,
     "JA1ABC", "W3LPL", 14025.0, "12", "34", "CQ up 2"},
    // Four-digit frequency, a skimmer spotter that fills its column, an info of 30 characters.
    {"DX de DL8LAS-#:   7025.0  UA9XYZ       CW 24 dB 22 WPM CQ             0005Z", TClusterLineKind::NodeSpot,
     "UA9XYZ", "DL8LAS-#", 7025.0, "00", "05", "CW 24 dB 22 WPM CQ"},
    {"DX de K1TTT:    144300.0  VK9XX        EME                            2359Z", TClusterLineKind::NodeSpot,
     "VK9XX", "K1TTT", 144300.0, "23", "59", "EME"},
    // A spotter longer than its column: cut at column 14, no colon seen.
    {"DX de OH6BG-1-#: 28074.0  PY2ABC       FT8 -12 dB                     1200Z", TClusterLineKind::NodeSpot,
     "PY2ABC", "OH6BG-1-", 28074.0, "12", "00", "FT8 -12 dB"},
    // Longer than the classic layout: a locator after the time is ignored.
    {"DX de SM7IUN:     3501.5  OX3LX        599 tnx QSO                    0102Z JO65", TClusterLineKind::NodeSpot,
     "OX3LX", "SM7IUN", 3501.5, "01", "02", "599 tnx QSO"},
    // Listing replies: frequency right-aligned in 8 columns, spotter in angle brackets.
    {" 14025.0  JA1ABC      13-Dec-2026 1234Z CQ up 2                        <W3LPL>", TClusterLineKind::ListingSpot,
     "JA1ABC", "W3LPL", 14025.0, "12", "34", "CQ up 2"},
    {"  7025.0  UA9XYZ      12-Dec-2026 2359Z                                <DL8LAS-#>",
     TClusterLineKind::ListingSpot, "UA9XYZ", "DL8LAS-#", 7025.0, "23", "59", ""},
    {"144300.0  VK9XX       13-Dec-2026 0001Z EME <tnx>                      <K1TTT>", TClusterLineKind::ListingSpot,
     "VK9XX", "K1TTT", 144300.0, "00", "01", "EME <tnx>"},
    // A call that would start after column 20 is no call.
    {" 14025.0              13-Dec-2026 1234Z CQ up 2                        <W3LPL>", TClusterLineKind::ListingSpot,
     "", "W3LPL", 14025.0, "12", "34", "CQ up 2"},
};

TEST(ClusterLine, SpotGrammars) {
  for (const SpotCase& c : kSpotLines) {
    SCOPED_TRACE(c.line);
    const TClusterLine r = ReadClusterLine(QString::fromLatin1(c.line));
    ASSERT_EQ(r.kind, c.kind);
    ASSERT_TRUE(r.parsed);
    EXPECT_EQ(r.spot.dxCall, QLatin1String(c.call));
    EXPECT_EQ(r.spot.spotter, QLatin1String(c.spotter));
    EXPECT_DOUBLE_EQ(r.spot.freq, c.freq);
    EXPECT_EQ(r.spot.hour, QLatin1String(c.hour));
    EXPECT_EQ(r.spot.minute, QLatin1String(c.minute));
    EXPECT_EQ(r.spot.info, QLatin1String(c.info));
  }
}

TEST(ClusterLine, OtherClasses) {
  struct Case {
    const char* line;
    TClusterLineKind kind;
  } cases[] = {
      {"To ALL de G4ABC: contest this weekend", TClusterLineKind::Announce},
      {"To ALL de VE7CC <1234Z> : DX de line short", TClusterLineKind::Announce},
      {"WWV de W0MU <18>:   SFI=152, A=6, K=2, No Storms -> No Storms", TClusterLineKind::Wwv},
      // A WWV line that also matches the talk mask stays WWV.
      {"WWV DE W0MU: SFI=100, A=5, K=1", TClusterLineKind::Wwv},
      {"N0CALL DE G4ABC: are you on 20m?", TClusterLineKind::Talk},
      {"N0CALL DE G4ABC 1234Z: hello", TClusterLineKind::Talk},
      {"N0CALL de G4ABC: lower case de is not talk", TClusterLineKind::Other},
      {"Please enter your call:", TClusterLineKind::Other},
      // Short "DX de" lines and listing-like lines under 70 characters are plain text.
      {"DX de W3LPL:     14025.0  JA1ABC       CQ", TClusterLineKind::Other},
      {" 14025.0  JA1ABC      13-Dec-2026 1234Z CQ <W3LPL>", TClusterLineKind::Other},
      {"dx de W3LPL:     14025.0  JA1ABC       CQ up 2                        1234Z", TClusterLineKind::Other},
      {"", TClusterLineKind::Other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ClassifyClusterLine(QString::fromLatin1(c.line)), c.kind);
  }
}

TEST(ClusterLine, BrokenSpotLinesFail) {
  TClusterData d;
  // 73 characters: the minute is cut off.
  EXPECT_FALSE(ParseNodeSpot(u"DX de W3LPL:     14025.0  JA1ABC       CQ up 2                        123", &d));
  // A listing line without a spotter in brackets.
  EXPECT_FALSE(ParseListingSpot(u" 14025.0  JA1ABC      13-Dec-2026 1234Z CQ up 2                        W3LPL>", &d));
  EXPECT_FALSE(ParseListingSpot(u" 14025.0>", &d));
}

TEST(ClusterLine, SpotDateFollowsTheHourRule) {
  const TDateTime day = EncodeDate(2026, 12, 13);
  auto at = [&](int h, int m) { return TDateTime(day.value + EncodeTime(h, m, 0).value); };
  struct Case {
    int nowH, nowM;
    const char *hh, *mm;
    int dayOffset;
  } cases[] = {
      {0, 10, "23", "55", -1}, {12, 0, "12", "55", 0}, {12, 0, "13", "05", -1},
      {23, 30, "00", "20", 0}, {12, 0, "11", "59", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.hh) + c.mm);
    TDateTime t;
    ASSERT_TRUE(SpotDateTime(QLatin1String(c.hh), QLatin1String(c.mm), at(c.nowH, c.nowM), &t));
    EXPECT_DOUBLE_EQ(DatePart(t).value, day.value + c.dayOffset);
    EXPECT_NEAR(TimePart(t).value, EncodeTime(QString(c.hh).toInt(), QString(c.mm).toInt(), 0).value, 1e-9);
  }
  TDateTime t;
  EXPECT_FALSE(SpotDateTime(QStringLiteral("-D"), QStringLiteral("ec"), at(12, 0), &t));
  EXPECT_FALSE(SpotDateTime(QStringLiteral("25"), QStringLiteral("00"), at(12, 0), &t));
}

TEST(ClusterLine, WwvNumbers) {
  TSolarNumbers s = ParseWwv(u"WWV de W0MU <18>:   SFI=152, A=6, K=2, No Storms -> No Storms");
  EXPECT_EQ(s.sfi, 152);
  EXPECT_EQ(s.a, 6);
  EXPECT_EQ(s.k, 2);
  s = ParseWwv(u"WWV de W0MU <18>:   SFI=68, A=12, K=3");
  EXPECT_EQ(s.sfi, 68);
  EXPECT_EQ(s.a, 12);
  // Any number missing makes all three unknown.
  s = ParseWwv(u"WWV de W0MU <18>:   SFI=152, K=2");
  EXPECT_EQ(s.sfi, -1);
  EXPECT_EQ(s.a, -1);
  EXPECT_EQ(s.k, -1);
}

// Feeds `blocks` and collects the lines handed out.
QStringList FeedAll(TLineBuffer& buffer, const std::vector<QByteArray>& blocks, QStringList* answers = nullptr) {
  QStringList out;
  for (const QByteArray& b : blocks)
    buffer.Feed(b, [&](const QString& a) { if (answers) answers->append(a); },
                [&](const QString& l) { out.append(l); });
  return out;
}

const QByteArray kNodeLine = "DX de W3LPL:     14025.0  JA1ABC       CQ up 2                        1234Z";

TEST(LineBuffer, ASpotSplitAtEveryOffsetGivesOneSpot) {
  const QByteArray stream = "login ok\r\n" + kNodeLine + "\r\nnext\r\n";
  for (qsizetype cut = 0; cut <= stream.size(); ++cut) {
    SCOPED_TRACE(cut);
    TLineBuffer buffer;
    int spots = 0;
    for (const QByteArray& b : {stream.left(cut), stream.mid(cut)})
      buffer.Feed(b, {}, [&](const QString& l) {
        const TClusterLine r = ReadClusterLine(l);
        if (r.kind == TClusterLineKind::NodeSpot && r.parsed) {
          ++spots;
          EXPECT_EQ(r.spot.dxCall, QLatin1String("JA1ABC"));
        }
      });
    EXPECT_EQ(spots, 1);
    EXPECT_EQ(buffer.Lines(), QStringList({"login ok", QString::fromLatin1(kNodeLine), "next"}));
    EXPECT_TRUE(buffer.LastLineComplete());
  }
}

TEST(LineBuffer, LineEndsAndBells) {
  TLineBuffer buffer;
  const QStringList got = FeedAll(buffer, {"\r\n\aone\r\n\r\ntwo\n\rthr\a\aee\n\n\n", "\nfour\r", "\r\nfive"});
  EXPECT_EQ(got, QStringList({"one", "two", "three", "four"}));
  EXPECT_EQ(buffer.Lines(), QStringList({"one", "two", "three", "four", "five"}));
  EXPECT_FALSE(buffer.LastLineComplete());
  // A fragment is completed by the next block and only then handed out.
  EXPECT_EQ(FeedAll(buffer, {" and six\n"}), QStringList({"five and six"}));
  // A status line goes before a pending fragment, so the fragment is still completed.
  FeedAll(buffer, {"sev"});
  buffer.AppendStatus(QStringLiteral("Try connect to [x]"));
  EXPECT_EQ(FeedAll(buffer, {"en\n"}), QStringList({"seven"}));
  EXPECT_EQ(buffer.Lines().mid(5), QStringList({"Try connect to [x]", "seven"}));
}

TEST(LineBuffer, IsBounded) {
  TLineBuffer buffer(10, 100);
  // A peer that never sends a line end.
  for (int i = 0; i < 100; ++i) FeedAll(buffer, {QByteArray(1000, 'x')});
  EXPECT_LE(buffer.Lines().size(), 10);
  for (const QString& l : buffer.Lines()) EXPECT_LE(l.size(), 100);
  buffer.KeepNewest(3);
  EXPECT_EQ(buffer.Lines().size(), 3);
  buffer.KeepNewest(0);
  EXPECT_TRUE(buffer.Lines().isEmpty());
  EXPECT_TRUE(buffer.LastLineComplete());
}

TEST(LineBuffer, PromptsAnswerOncePerArrival) {
  TLineBuffer buffer;
  buffer.SetPrompts({{"login:", "N0CALL"}, {"password:", "secret"}});
  QStringList answers;
  // The prompt is followed by more text on the same line: still one answer.
  FeedAll(buffer, {"Welcome\r\nPlease login: and more text"}, &answers);
  EXPECT_EQ(answers, QStringList({"N0CALL"}));
  FeedAll(buffer, {" still the same line\r\npassword: "}, &answers);
  EXPECT_EQ(answers, QStringList({"N0CALL", "secret"}));
  // A prompt that arrives again is answered again; one split across blocks is not seen.
  answers.clear();
  FeedAll(buffer, {"\r\nlogin:\r\nlog", "in:"}, &answers);
  EXPECT_EQ(answers, QStringList({"N0CALL"}));
}

}  // namespace
