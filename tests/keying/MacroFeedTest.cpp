// Macro expansion, the character feed and the Morse timing: pure rules, as tables.
#include "keying/CwFeed.h"
#include "keying/CwMacros.h"
#include "keying/MacroExpand.h"
#include "keying/MorseCode.h"

#include <gtest/gtest.h>

#include <map>
#include <numeric>

namespace {

struct TMacroCase {
  const char* name;
  QString text;
  std::map<int, QString> macros;
  bool contest;
  QString expected;
};

TMacroValues Values(const TMacroCase& c) {
  TMacroValues v;
  v.macro = [m = c.macros](int n) {
    const auto it = m.find(n);
    return it == m.end() ? QString() : it->second;
  };
  v.myCall = QStringLiteral("UA3ABC");
  v.myName = QStringLiteral("Ivan");
  v.myQth = QStringLiteral("Moscow");
  v.contest = c.contest;
  v.call = c.contest ? QStringLiteral("K1XX") : QStringLiteral("DL1ABC");
  v.nrSend = QStringLiteral("001");
  v.fields = {{QStringLiteral("NAME"), QStringLiteral("Hans")},
              {QStringLiteral("RSTS"), QStringLiteral("599")},
              {QStringLiteral("QTH"), QStringLiteral("[MYCALL] [TX]")}};
  return v;
}

TEST(MacroExpand, Table) {
  const TMacroCase cases[] = {
      {"fkey", "[F2] TU", {{2, "5NN"}}, false, "5NN TU"},
      {"nested forward", "[F1]", {{1, "[F2] K"}, {2, "5NN"}}, false, "5NN K"},
      {"nested backward stays", "[F2]", {{1, "CQ"}, {2, "[F1] 5NN"}}, false, "[F1] 5NN"},
      {"self reference once", "[F3]", {{3, "A[F3]"}}, false, "A[F3]"},
      {"F10 is not F1", "[F10][F1]", {{1, "a"}, {10, "b"}}, false, "ba"},
      {"lower-case f alone is text", "[f2]", {{2, "5NN"}}, false, "[f2]"},
      {"capital found, all cases replaced", "[F2] [f2]", {{2, "5NN"}}, false, "5NN 5NN"},
      {"call any case", "[call] de [MyCall]", {}, false, "DL1ABC de UA3ABC"},
      {"station", "[MYNAME] [myqth]", {}, false, "Ivan Moscow"},
      {"rx tx joined", "TU[RX][TX]CQ", {}, false, "TU CQ"},
      {"tx rx joined", "A[tx][rx]B", {}, false, "A B"},
      {"tx kept", "[TX]CQ[RX]", {}, false, "[TX]CQ[RX]"},
      {"entry fields", "[NAME] [rsts]", {}, false, "Hans 599"},
      {"value not rescanned", "[QTH]", {}, false, "[MYCALL] [TX]"},
      {"contest call and number", "[CALL] [NRSEND] [NAME]", {}, true, "K1XX 001 [NAME]"},
      {"nrsend outside contest stays", "[NRSEND]", {}, false, "[NRSEND]"},
      {"unknown stays", "[FOO] [", {}, false, "[FOO] ["},
      {"macro value expands fields", "[F1]", {{1, "GM [NAME]"}}, false, "GM Hans"},
  };
  for (const TMacroCase& c : cases) EXPECT_EQ(ExpandMacro(c.text, Values(c)), c.expected) << c.name;
}

struct TFeedCase {
  const char* name;
  QString box;
  int caret;
  bool allSent;
  TFeedAction action;
  QChar c;
  QString boxAfter;
  int caretAfter;
};

TEST(CwFeed, Table) {
  const TFeedCase cases[] = {
      {"empty", "", 0, true, TFeedAction::None, {}, "", 0},
      {"char", "AB", 2, false, TFeedAction::Send, QLatin1Char('A'), "B", 1},
      {"caret before stays", "AB", 0, false, TFeedAction::Send, QLatin1Char('A'), "B", 0},
      {"space is sent", " K", 1, true, TFeedAction::Send, QLatin1Char(' '), "K", 0},
      {"faster", "<A", 2, true, TFeedAction::SpeedUp, {}, "A", 1},
      {"slower", ">A", 0, true, TFeedAction::SpeedDown, {}, "A", 0},
      {"rx waits", "[RX]CQ", 6, false, TFeedAction::WaitRx, {}, "[RX]CQ", 6},
      {"rx ends", "[RX]CQ", 6, true, TFeedAction::EndTransmission, {}, "CQ", 2},
      {"rx caret inside", "[RX]", 2, true, TFeedAction::EndTransmission, {}, "", 0},
  };
  for (const TFeedCase& c : cases) {
    QString box = c.box;
    int caret = c.caret;
    const TFeedStep step = FeedStep(box, caret, c.allSent);
    EXPECT_EQ(step.action, c.action) << c.name;
    if (c.action == TFeedAction::Send) EXPECT_EQ(step.c, c.c) << c.name;
    EXPECT_EQ(box, c.boxAfter) << c.name;
    EXPECT_EQ(caret, c.caretAfter) << c.name;
  }
}

int64_t TotalUs(const QString& text, const TMorseTiming& t) {
  int64_t sum = 0;
  for (QChar c : text)
    for (const TKeyStep& s : CharSteps(c, t)) sum += s.us;
  return sum;
}

TEST(MorseTiming, ParisAtSpeedsAndRatios) {
  struct {
    int cpm, ratio, delay;
    int64_t dots;  // "PARIS " in dots
  } cases[] = {
      {100, 3, 3, 50},  // 20 WPM: 60 ms dots, 3 s a word
      {150, 3, 3, 50},  // 30 WPM
      {80, 3, 3, 50},
      {100, 4, 3, 54},  // four dashes in PARIS, each a dot longer
      {100, 5, 3, 58},
      {100, 3, 5, 60},  // five gaps after letters, each two dots longer
      {100, 3, 1, 40},
  };
  for (const auto& c : cases) {
    TMorseTiming t{c.cpm, c.ratio, c.delay};
    EXPECT_EQ(TotalUs(QStringLiteral("PARIS "), t), c.dots * t.DotUs()) << c.cpm << " " << c.ratio << " " << c.delay;
  }
  EXPECT_EQ((TMorseTiming{100, 3, 3}.DotUs()), 60000);
  EXPECT_EQ((TMorseTiming{150, 3, 3}.DotUs()), 40000);
}

TEST(MorseTiming, DurationsAlternateAndMergeSpaces) {
  TMorseTiming t{100, 3, 3};  // 60 ms dots
  auto ms = [&](const QString& text) {
    std::vector<int64_t> out;
    for (int64_t us : TextDurationsUs(text, t)) out.push_back(us / 1000);
    return out;
  };
  EXPECT_EQ(ms(QStringLiteral("et")), (std::vector<int64_t>{60, 180, 180, 180}));
  EXPECT_EQ(ms(QStringLiteral(" E E")), (std::vector<int64_t>{60, 420, 60, 180}));
  EXPECT_EQ(ms(QStringLiteral("A#")), (std::vector<int64_t>{60, 60, 180, 180}));  // no code: no time
  EXPECT_TRUE(MorsePattern(QLatin1Char('#')).isEmpty());
  EXPECT_EQ(MorsePattern(QLatin1Char('q')), QStringLiteral("--.-"));
}

TEST(CwMacros, LayersAndMessageNumbers) {
  EXPECT_EQ(LayerFromModifiers(true, true), TMacroLayer::Ctrl);
  EXPECT_EQ(LayerFromModifiers(false, true), TMacroLayer::Alt);
  EXPECT_EQ(MacroKey(3, TMacroLayer::Ctrl), QStringLiteral("F3CTRL"));
  EXPECT_EQ(CaptionKey(3, TMacroLayer::Alt), QStringLiteral("F3CaptionALT"));
  EXPECT_EQ(ColorKey(12, TMacroLayer::Plain), QStringLiteral("F12Color"));
  EXPECT_EQ(MacroMessageNumber(3, TMacroLayer::Ctrl), 15);
  EXPECT_EQ(MacroMessageNumber(3, TMacroLayer::Alt), 27);
  EXPECT_EQ(MacroMessageNumber(12, TMacroLayer::Plain), 12);
  EXPECT_EQ(MacroMessageNumber(0, TMacroLayer::Alt), 0);
  EXPECT_EQ(FKeyTargetForMode(QStringLiteral("CW")), TFKeyTarget::Cw);
  EXPECT_EQ(FKeyTargetForMode(QStringLiteral("PHONE")), TFKeyTarget::Voice);
  EXPECT_EQ(FKeyTargetForMode(QStringLiteral("RTTY")), TFKeyTarget::Digital);
  EXPECT_EQ(FKeyTargetForMode(QStringLiteral("DIGI")), TFKeyTarget::None);
}

}  // namespace
