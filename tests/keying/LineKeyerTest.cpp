// The line keyer on its timing thread, through lines that record every change with its
// time: the Morse it keys against the ideal durations, the TX delay before the first
// element, and the transmitter released on every way out.
#include "keying/LineKeyer.h"
#include "support/RecordingLines.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {
using namespace std::chrono;

struct TKeyerFixture {
  std::shared_ptr<TLineLog> log = std::make_shared<TLineLog>();
  TLineKeyer keyer{std::make_unique<TRecordingLines>(log)};
  TKeyerFixture() { keyer.StartServer(); }

  // Puts every character through the slot as the feed does, then waits for all sent.
  void Key(const QString& text, int delay = 3, int ratio = 3) {
    for (QChar c : text) {
      ASSERT_TRUE(ProcessUntil([&] { return keyer.SlotEmpty(); }, 10000));
      keyer.PutChar(c, delay, ratio);
    }
    ASSERT_TRUE(ProcessUntil([&] { return keyer.AllSent(); }, 20000));
  }
};

// Durations between the key line's changes (key-down, key-up, ...) in microseconds.
std::vector<int64_t> KeyDurations(const std::vector<TLineEvent>& events) {
  std::vector<int64_t> out;
  const TLineEvent* last = nullptr;
  for (const TLineEvent& e : events) {
    if (e.ptt) continue;
    if (last) out.push_back(duration_cast<microseconds>(e.at - last->at).count());
    last = &e;
  }
  return out;
}

TEST(LineKeyer, KeysParisOnTheIdealSchedule) {
  struct {
    int cpm, ratio, delay;
  } cases[] = {{150, 3, 3}, {250, 4, 3}, {200, 3, 5}};
  for (const auto& c : cases) {
    TKeyerFixture f;
    f.keyer.SetSpeed(c.cpm);
    f.keyer.BeginCw(0);
    f.Key(QStringLiteral("PARIS"), c.delay, c.ratio);
    const auto measured = KeyDurations(f.log->Events());
    auto ideal = TextDurationsUs(QStringLiteral("PARIS"), TMorseTiming{c.cpm, c.ratio, c.delay});
    ideal.pop_back();  // the gap after the last element has no change to end it
    ASSERT_EQ(measured.size(), ideal.size()) << c.cpm;
    int64_t measuredAt = 0, idealAt = 0;
    for (size_t i = 0; i < ideal.size(); ++i) {
      // Every change is placed on an absolute time: the lateness of one wake-up does not
      // add up from one element or character to the next.
      measuredAt += measured[i];
      idealAt += ideal[i];
      EXPECT_LT(std::llabs(measuredAt - idealAt), 40000) << c.cpm << " step " << i;
    }
    f.keyer.EndCw();
    EXPECT_FALSE(f.log->Key());
    EXPECT_FALSE(f.log->Ptt());
  }
}

TEST(LineKeyer, WaitsTheTxDelayAfterPtt) {
  TKeyerFixture f;
  f.keyer.SetSpeed(800);
  f.keyer.BeginCw(120);
  f.keyer.PutChar(QLatin1Char('E'), 3, 3);
  ASSERT_TRUE(ProcessUntil([&] { return f.keyer.AllSent(); }));
  const auto events = f.log->Events();
  ASSERT_GE(events.size(), 3u);
  EXPECT_TRUE(events[0].ptt && events[0].on);
  EXPECT_FALSE(events[1].ptt);
  EXPECT_GE(duration_cast<milliseconds>(events[1].at - events[0].at).count(), 119);
  EXPECT_TRUE(f.keyer.IsTransmitting());
}

TEST(LineKeyer, TuneHoldsTheKeyUntilEnd) {
  TKeyerFixture f;
  f.keyer.TuneOn(0);
  ASSERT_TRUE(ProcessUntil([&] { return f.log->Key(); }));
  EXPECT_TRUE(f.log->Ptt());
  f.keyer.EndCw();
  EXPECT_FALSE(f.log->Key());
  EXPECT_FALSE(f.log->Ptt());
}

// Every way out leaves the key up and PTT off.
TEST(LineKeyer, ReleasesTheTransmitterOnEveryExit) {
  const QString longText = QStringLiteral("TEST TEST TEST");
  auto keyMidway = [&](TKeyerFixture& f) {
    f.keyer.SetSpeed(60);
    f.keyer.BeginCw(0);
    f.keyer.PutChar(QLatin1Char('0'), 3, 3);  // five dashes: a second and a half
    ASSERT_TRUE(ProcessUntil([&] { return f.log->Key(); }));
  };
  {  // Escape: EndCw while an element is keyed
    TKeyerFixture f;
    keyMidway(f);
    f.keyer.EndCw();
    EXPECT_FALSE(f.log->Key());
    EXPECT_FALSE(f.log->Ptt());
    EXPECT_FALSE(f.keyer.IsTransmitting());
    // The thread does not key the rest of the character afterwards.
    std::this_thread::sleep_for(milliseconds(300));
    EXPECT_FALSE(f.log->Key());
  }
  {  // the link stops
    TKeyerFixture f;
    keyMidway(f);
    f.keyer.StopServer();
    EXPECT_FALSE(f.log->Key());
    EXPECT_FALSE(f.log->Ptt());
  }
  {  // the keyer goes (the program ends)
    auto log = std::make_shared<TLineLog>();
    {
      TLineKeyer keyer(std::make_unique<TRecordingLines>(log));
      keyer.StartServer();
      keyer.TuneOn(0);
      ASSERT_TRUE(ProcessUntil([&] { return log->Key(); }));
    }
    EXPECT_FALSE(log->Key());
    EXPECT_FALSE(log->Ptt());
  }
  {  // the line fails on the timing thread
    TKeyerFixture f;
    f.log->throwOnKeyDown = 2;
    QSignalSpy messages(&f.keyer, &TKeyer::MessageRaised);
    f.keyer.SetSpeed(800);
    f.keyer.BeginCw(0);
    f.keyer.PutChar(QLatin1Char('I'), 3, 3);
    ASSERT_TRUE(ProcessUntil([&] { return messages.count() == 1; }));
    EXPECT_FALSE(f.log->Key());
    EXPECT_FALSE(f.log->Ptt());
    EXPECT_FALSE(f.keyer.IsTransmitting());
  }
  {  // the port goes away
    TKeyerFixture f;
    keyMidway(f);
    f.keyer.PortLost();
    EXPECT_FALSE(f.log->Key());
    EXPECT_FALSE(f.log->Ptt());
    EXPECT_EQ(f.keyer.LastMessage(), QStringLiteral("CW port lost"));
  }
}

TEST(LineKeyer, ClearTextDropsTheRestButKeepsPtt) {
  TKeyerFixture f;
  f.keyer.SetSpeed(60);
  f.keyer.BeginCw(0);
  f.keyer.PutChar(QLatin1Char('0'), 3, 3);
  ASSERT_TRUE(ProcessUntil([&] { return f.log->Key(); }));
  f.keyer.ClearText();
  ASSERT_TRUE(ProcessUntil([&] { return f.keyer.AllSent(); }, 500));
  EXPECT_FALSE(f.log->Key());
  EXPECT_TRUE(f.log->Ptt());
  f.keyer.EndCw();
}

}  // namespace
