// The CW window's engine over a line keyer with recording lines: a macro from [TX] to [RX],
// speed changes from the text, PTT by CAT, auto send and Escape.
#include "keying/CwSender.h"
#include "keying/LineKeyer.h"
#include "settings/TvIniFile.h"
#include "support/RecordingLines.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct TSenderFixture {
  TTvIniFile ini;
  TCwMacros macros{&ini};
  std::shared_ptr<TLineLog> log = std::make_shared<TLineLog>();
  TLineKeyer keyer{std::make_unique<TRecordingLines>(log)};
  TCwSender sender{&macros};
  std::vector<bool> catTx;

  TSenderFixture() {
    keyer.StartServer();
    sender.SetKeyer(&keyer);
    TCwWindowValues v;
    v.speed = 800;
    v.txDelay = 0;
    sender.SetValues(v);
    sender.Hooks.macroValues = [] {
      TMacroValues m;
      m.myCall = QStringLiteral("UA3ABC");
      m.call = QStringLiteral("DL1ABC");
      return m;
    };
    sender.Hooks.setTx = [this](bool on) { catTx.push_back(on); };
  }
  int KeyDowns() {
    int n = 0;
    for (const TLineEvent& e : log->Events()) n += !e.ptt && e.on;
    return n;
  }
};

TEST(CwSender, MacroFromTxToRxKeysThenReleases) {
  TSenderFixture f;
  f.ini.WriteString(QStringLiteral("CWMacros"), QStringLiteral("F1"), QStringLiteral("[TX]EE DE [MYCALL] K[RX]"));
  f.sender.SendMacro(1, TMacroLayer::Plain);
  EXPECT_TRUE(f.sender.Transmitting());
  EXPECT_TRUE(f.log->Ptt());
  ASSERT_TRUE(ProcessUntil([&] { return !f.sender.Transmitting(); }, 20000));
  EXPECT_TRUE(f.sender.Text().isEmpty());
  EXPECT_FALSE(f.log->Ptt());
  EXPECT_FALSE(f.log->Key());
  // E E D E U A 3 A B C K: 1+1+3+1+3+2+5+2+4+4+3 elements
  EXPECT_EQ(f.KeyDowns(), 29);
  // PTT went down only after the last key-up.
  const auto events = f.log->Events();
  ASSERT_TRUE(events.back().ptt);
  EXPECT_FALSE(events[events.size() - 2].ptt);
}

TEST(CwSender, SpeedChangesFromTheText) {
  TSenderFixture f;
  TCwWindowValues v = f.sender.Values();
  v.speed = 80;
  f.sender.SetValues(v);
  f.sender.SendText(QStringLiteral("[TX]<"));
  f.sender.FeedOnce();
  EXPECT_EQ(f.sender.Speed(), 100);
  EXPECT_EQ(f.keyer.Speed(), 100);
  f.sender.SendText(QStringLiteral(">>"));
  f.sender.FeedOnce();
  f.sender.FeedOnce();
  EXPECT_EQ(f.sender.Speed(), 60);
  EXPECT_TRUE(f.keyer.AllSent());
  EXPECT_EQ(f.KeyDowns(), 0);
  f.sender.EndTransmission();
}

TEST(CwSender, PttByCatKeysWithoutThePttLine) {
  TSenderFixture f;
  f.sender.SetPttViaCat(true);
  f.sender.SendText(QStringLiteral("[TX]E[RX]"));
  ASSERT_TRUE(ProcessUntil([&] { return !f.sender.Transmitting(); }, 5000));
  EXPECT_EQ(f.catTx, (std::vector<bool>{true, false}));
  EXPECT_EQ(f.KeyDowns(), 1);
  for (const TLineEvent& e : f.log->Events()) EXPECT_FALSE(e.ptt && e.on);
}

TEST(CwSender, AutoSendAndEscape) {
  TSenderFixture f;
  TCwWindowValues v = f.sender.Values();
  v.autoSend = true;
  f.sender.SetValues(v);
  f.sender.BeginTransmission(0);  // nothing to send: nothing happens
  EXPECT_FALSE(f.sender.Transmitting());
  f.sender.SetText(QStringLiteral("EE"), 2);
  ASSERT_TRUE(ProcessUntil([&] { return f.sender.Transmitting(); }, 2000));
  ASSERT_TRUE(ProcessUntil([&] { return !f.sender.Transmitting(); }, 5000));
  EXPECT_FALSE(f.log->Ptt());

  v.autoSend = false;
  v.speed = 30;
  f.sender.SetValues(v);
  f.sender.SendText(QStringLiteral("[TX]TTTTT"));
  ASSERT_TRUE(ProcessUntil([&] { return f.log->Key(); }, 2000));
  f.sender.Escape();
  EXPECT_FALSE(f.sender.Transmitting());
  EXPECT_TRUE(f.sender.Text().isEmpty());
  EXPECT_FALSE(f.log->Key());
  EXPECT_FALSE(f.log->Ptt());
}

TEST(CwSender, TuneSwitchesToCwAndBack) {
  TSenderFixture f;
  QString mode = QStringLiteral("SSB");
  f.sender.Hooks.modeNameForLog = [&] { return mode; };
  f.sender.Hooks.setModeName = [&](const QString& m) { mode = m; };
  f.sender.Tune();
  EXPECT_EQ(mode, QStringLiteral("CW"));
  ASSERT_TRUE(ProcessUntil([&] { return f.log->Key(); }));
  f.sender.Tune();
  EXPECT_EQ(mode, QStringLiteral("SSB"));
  EXPECT_FALSE(f.log->Key());
  EXPECT_FALSE(f.log->Ptt());
}

}  // namespace
