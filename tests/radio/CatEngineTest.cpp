// The CAT engine against fake radios on pseudo-terminals: every shipped rig file reads and
// sets frequency, mode, VFO, split, RIT and XIT; then the exchange rules (time-outs, invalid
// and incomplete replies, pieces, noise, an unplugged radio), the set-command hand-shake,
// the change notification, start and stop, the debug file and the two-radio owner.
#include "common/DataFolder.h"
#include "radio/Rig.h"
#include "radio/TvCat.h"
#include "support/FakeRadio.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Elapsed milliseconds on the steady clock, so wall-clock changes cannot affect the timing checks.
int64_t MsSince(Clock::time_point t) { return std::chrono::duration_cast<milliseconds>(Clock::now() - t).count(); }

// Counts the entries under /proc/self/task, one per thread of this process. This works on Linux
// only, and is used to show that Start and Stop leave no worker thread behind.
int ThreadCount() { return static_cast<int>(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()); }

enum class TKind { Kenwood, Yaesu, Icom };

// Each fake speaks one protocol family. nullptr is reached only for a value outside the enum.
std::unique_ptr<TFakeRadio> MakeRadio(TKind kind) {
  switch (kind) {
    case TKind::Kenwood: return std::make_unique<TKenwoodFakeRadio>(11);
    case TKind::Yaesu: return std::make_unique<TYaesuFakeRadio>();
    case TKind::Icom: return std::make_unique<TIcomFakeRadio>(0x94);
  }
  return nullptr;
}

// One engine on one fake radio, in a data folder of its own.
struct TBench {
  TTestDataFolder data;
  std::unique_ptr<TFakeRadio> radio;
  TRig rig{1, nullptr};
  TBench(const QString& rigName, TKind kind, uint32_t timeoutMs = 500, uint32_t pollMs = 100) : radio(MakeRadio(kind)) {
    rig.SetRadio(rigName);
    rig.Port().SetPort(radio->Port());
    rig.SetTimeout(timeoutMs);
    rig.SetPollInterval(pollMs);
  }
  // Waits for `n` more complete cycles.
  bool Cycles(int n = 1) { return rig.WaitForCycles(rig.Cycles() + static_cast<uint64_t>(n), 10000); }
  bool StartOnline() {
    if (!rig.Start()) return false;
    // Up to four single cycles are given for the first good reply to bring the rig online.
    for (int i = 0; i < 4 && !rig.Online(); ++i) Cycles();
    return rig.Online() && Cycles(2);  // two cycles: the status bits are published
  }
  // True only if the fake received exactly this command as one entry.
  bool RadioReceived(const QByteArray& command) const { return radio->Received().contains(command); }
};

// ---------------------------------------------------------------------------------------
// Every shipped rig file

struct TRigCase {
  const char* rig;
  TKind kind;
  bool readsAB;      // FreqA and FreqB are polled
  bool ritXit;       // RIT and XIT are read and set
  TRigVfo splitVfo;  // the VFO reported while in split on VFO A
  TRigVfo setVfo;    // a VFO the file can set (VFONone: it has no VFO command)
  bool readsVfo;     // the VFO is read back
};

// Lets gtest print a failing parameter as the rig name alone.
void PrintTo(const TRigCase& c, std::ostream* os) { *os << c.rig; }

class CatRigFile : public ::testing::TestWithParam<TRigCase> {};

// The fake starts with split, RIT and XIT all on. Files that don't poll VFO A and B report 0 for
// both. The transmit frequency then falls back to the plain frequency.
TEST_P(CatRigFile, ReadsFrequencyModeVfoSplitRitXit) {
  const TRigCase& c = GetParam();
  TBench b(QString::fromLatin1(c.rig), c.kind);
  TFakeRadio::TState s;
  s.freqA = 14025000;
  s.freqB = 7050000;
  s.mode = TFakeRadio::kCW;
  s.split = true;
  s.rit = true;
  s.xit = true;
  b.radio->SetState(s);
  ASSERT_TRUE(b.StartOnline());
  const TRigValues v = b.rig.Values();
  EXPECT_EQ(v.Freq, 14025000u);
  EXPECT_EQ(v.FreqA, c.readsAB ? 14025000u : 0u);
  EXPECT_EQ(v.FreqB, c.readsAB ? 7050000u : 0u);
  // The fake's CW mode is read as upper-side CW.
  EXPECT_EQ(v.Mode(), uint32_t(pmCW_U));
  EXPECT_TRUE(v.Split());
  EXPECT_EQ(v.Rit(), c.ritXit);
  EXPECT_EQ(v.Xit(), c.ritXit);
  EXPECT_FALSE(v.Tx());
  EXPECT_EQ(v.Vfo(), c.splitVfo);
  EXPECT_EQ(v.RxFreq(), 14025000u);
  EXPECT_EQ(v.TxFreq(), c.readsAB ? 7050000u : 14025000u);

  // The radio moves on by itself: the next cycles follow it.
  s.freqA = 3573000;
  s.mode = TFakeRadio::kLSB;
  s.split = false;
  b.radio->SetState(s);
  // Two cycles, because the new split and mode bits are published only a cycle after they are
  // read.
  ASSERT_TRUE(b.Cycles(2));
  EXPECT_EQ(b.rig.Freq(), 3573000u);
  EXPECT_EQ(b.rig.Mode(), uint32_t(pmSSB_L));
  EXPECT_FALSE(b.rig.Split());
}

// Starts from the fake's default state and changes one setting at a time. Each set checks both the
// fake's state and the rig's values.
TEST_P(CatRigFile, SetsFrequencyModeSplitRitXitAndVfo) {
  const TRigCase& c = GetParam();
  TBench b(QString::fromLatin1(c.rig), c.kind);
  ASSERT_TRUE(b.StartOnline());

  // A set returns once the radio has been read back: the new frequency is already there.
  ASSERT_TRUE(b.rig.SetFreq(7012345));
  EXPECT_EQ(b.radio->State().freqA, 7012345u);
  EXPECT_EQ(b.rig.RxFreq(), 7012345u);
  // The second call asks for the frequency already in place, so it returns false without a round
  // trip.
  EXPECT_FALSE(b.rig.SetFreq(7012345)) << "an unchanged value sends nothing";

  ASSERT_TRUE(b.rig.SetMode(pmSSB_L));
  ASSERT_TRUE(b.rig.SetSplit(true));
  if (c.ritXit) {
    ASSERT_TRUE(b.rig.SetRit(true));
    ASSERT_TRUE(b.rig.SetXit(true));
  } else {
    // XIT is not set on this branch, so the XIT check below expects the fake's default of off.
    EXPECT_FALSE(b.rig.SetRit(true)) << "the file has no RIT command";
  }
  const TFakeRadio::TState s = b.radio->State();
  EXPECT_EQ(s.mode, TFakeRadio::kLSB);
  EXPECT_TRUE(s.split);
  EXPECT_EQ(s.rit, c.ritXit);
  EXPECT_EQ(s.xit, c.ritXit);
  ASSERT_TRUE(b.Cycles());  // status bits show one cycle after they were read
  EXPECT_EQ(b.rig.Mode(), uint32_t(pmSSB_L));
  EXPECT_TRUE(b.rig.Split());
  EXPECT_EQ(b.rig.Rit(), c.ritXit);

  if (c.readsAB) {
    ASSERT_TRUE(b.rig.SetFreqB(21074000));
    EXPECT_EQ(b.rig.FreqB(), 21074000u);
    EXPECT_EQ(b.radio->State().freqB, 21074000u);
  }
  if (c.setVfo != VFONone) {
    // Split is cleared first and a cycle is allowed to pass, so the VFO read back comes from the
    // VFO command and not from split.
    ASSERT_TRUE(b.rig.SetSplit(false));
    ASSERT_TRUE(b.Cycles());
    ASSERT_TRUE(b.rig.SetVfo(c.setVfo));
    // The first letter of a paired VFO names the receive side. So VFOBA and VFOBB put the radio on
    // B, while VFOAB leaves it on A.
    const bool onB = c.setVfo == VFOB || c.setVfo == VFOBB || c.setVfo == VFOBA;
    EXPECT_EQ(b.radio->State().vfoB, onB);
    ASSERT_TRUE(b.Cycles());
    // Files that cannot read the VFO back are checked only on the radio side.
    if (c.readsVfo) {
      EXPECT_EQ(b.rig.Vfo(), c.setVfo);
    }
  } else {
    EXPECT_FALSE(b.rig.SetVfo(VFOB));
  }
}

// Test names may not contain '-', so "TS-2000" becomes "TS2000".
INSTANTIATE_TEST_SUITE_P(Shipped, CatRigFile,
                         ::testing::Values(TRigCase{"TS-2000", TKind::Kenwood, true, true, VFOAB, VFOBB, true},
                                           TRigCase{"TS-590", TKind::Kenwood, true, true, VFOAB, VFOBA, true},
                                           TRigCase{"K3", TKind::Kenwood, true, true, VFOAB, VFOAB, true},
                                           TRigCase{"FT-991", TKind::Yaesu, true, true, VFOAB, VFONone, true},
                                           TRigCase{"IC-7300", TKind::Icom, false, false, VFONone, VFOB, false}),
                         [](const auto& info) {
                           QString n = QString::fromLatin1(info.param.rig);
                           return n.remove(QLatin1Char('-')).toStdString();
                         });

// With VFO B selected, a plain SetFreq lands on the fake's VFO B. VFO A keeps its default
// 14195000.
TEST(CatEngine, SetFreqWithoutAPlainFrequencyCommandFollowsTheVfo) {
  TBench b(QStringLiteral("TS-2000"), TKind::Kenwood);
  ASSERT_TRUE(b.StartOnline());
  ASSERT_TRUE(b.rig.SetVfo(VFOBB));
  ASSERT_TRUE(b.Cycles());
  ASSERT_EQ(b.rig.Vfo(), VFOBB);
  ASSERT_TRUE(b.rig.SetFreq(18100000));
  EXPECT_EQ(b.radio->State().freqB, 18100000u);
  EXPECT_EQ(b.radio->State().freqA, 14195000u);
  EXPECT_EQ(b.rig.RxFreq(), 18100000u);
}

// ---------------------------------------------------------------------------------------
// Online, time-outs and bad replies

TEST(CatEngine, SilenceTakesOnlineDownAndTheNextReplyBringsItBack) {
  TBench b(QStringLiteral("TS-2000"), TKind::Kenwood, 300);
  ASSERT_TRUE(b.StartOnline());
  b.radio->SetSilent(true);
  // With a 300 ms time-out the rig drops offline after a few unanswered polls.
  ASSERT_TRUE(ProcessUntil([&] { return !b.rig.Online(); }));
  // Offline: a set command is dropped at once, unsent.
  b.radio->ClearReceived();
  const auto t = Clock::now();
  // Offline, the set is refused at once without waiting for a time-out.
  EXPECT_FALSE(b.rig.SetFreqA(7000000));
  EXPECT_LT(MsSince(t), 100);
  // This is the same set state seen after a successful set and after a withdrawn one.
  EXPECT_EQ(b.rig.SetState(), 3);
  b.radio->SetSilent(false);
  ASSERT_TRUE(ProcessUntil([&] { return b.rig.Online(); }));
  // No FA command arrives after the radio comes back, so the refused set was not kept in a queue.
  for (const QByteArray& cmd : b.radio->Received()) EXPECT_FALSE(cmd.startsWith("FA0")) << cmd.toStdString();
}

TEST(CatEngine, InvalidOrUnusableRepliesChangeNothing) {
  TBench b(QStringLiteral("TS-2000"), TKind::Kenwood, 300);
  ASSERT_TRUE(b.StartOnline());
  const TRigValues before = b.rig.Values();
  // The frequency and mode come from the IF reply, so a refused IF reply freezes both. VFO B is
  // read by its own command, which still answers.
  b.radio->Script("IF;", "?;");
  b.radio->Script("FA;", "FA0001419X000;");  // matches the pattern, the number is unusable
  TFakeRadio::TState s = b.radio->State();
  s.freqA = 10136000;
  s.freqB = 10140000;
  s.mode = TFakeRadio::kFM;
  b.radio->SetState(s);
  ASSERT_TRUE(b.Cycles(3));
  const TRigValues after = b.rig.Values();
  EXPECT_EQ(after.Freq, before.Freq);
  EXPECT_EQ(after.FreqA, before.FreqA);
  EXPECT_EQ(after.Mode(), before.Mode());
  EXPECT_EQ(after.FreqB, 10140000u) << "the commands that still answer are applied";
}

TEST(CatEngine, RepliesInPiecesAndWithTrailingNoise) {
  TBench b(QStringLiteral("TS-2000"), TKind::Kenwood, 500);
  // Replies arrive in pieces. The FA reply is followed by bytes that belong to no reply, and these
  // must be dropped before the next command's reply is judged.
  b.radio->SetChunks(5, 15);
  b.radio->Script("FA;", "FA00014074000;#noise~\x01\xFF");
  ASSERT_TRUE(b.StartOnline());
  ASSERT_TRUE(b.Cycles(2));
  EXPECT_TRUE(b.rig.Online());
  EXPECT_EQ(b.rig.FreqA(), 14074000u);
  EXPECT_EQ(b.rig.FreqB(), 7050000u) << "the noise must not spoil the next reply";
  // The plain frequency and mode still come from the fake's unscripted IF reply.
  EXPECT_EQ(b.rig.Freq(), 14195000u);
  EXPECT_EQ(b.rig.Mode(), uint32_t(pmSSB_U));
}

TEST(CatEngine, RadioUnpluggedDuringAPoll) {
  TBench b(QStringLiteral("TS-2000"), TKind::Kenwood, 2000);
  ASSERT_TRUE(b.StartOnline());
  // Set so the reply breaks off half way, leaving the engine waiting for bytes that never come.
  b.radio->SetChunks(2, 400);  // the next reply stops half way
  std::this_thread::sleep_for(milliseconds(150));
  b.radio->Unplug();
  ASSERT_TRUE(ProcessUntil([&] { return !b.rig.Online(); }, 1500));
  // The worker keeps running after the radio goes away; only the online state drops.
  EXPECT_TRUE(b.rig.Active());
  const auto t = Clock::now();
  b.rig.Stop();
  // Stop must not wait out the 2 s reply time-out.
  EXPECT_LT(MsSince(t), 500);
}

// A rig file with reply-end bytes, two status commands of flags, and a receive command but
// no transmit command.
const char kEndRig[] =
    "[pmRx]\r\nCommand=(RX;)\r\nReplyLength=0\r\n"
    "[pmFreqA]\r\nCommand=(FA...........;)\r\nValue=2|11|vfText|1|0\r\nReplyLength=0\r\n"
    "[STATUS1]\r\nCommand=(FA;)\r\nReplyEnd=3B\r\nReplyLength=14\r\nValidate=(FA...........;)\r\n"
    "Value=2|11|vfText|1|0|pmFreqA\r\n"
    "[STATUS2]\r\nCommand=(FR;)\r\nReplyEnd=(;)\r\nValidate=(FR.;)\r\nFlag1=(FR0;)|pmVfoAA\r\n"
    "[STATUS3]\r\nCommand=(FT;)\r\nValidate=(FT.;)\r\nFlag1=(FT1;)|pmSplitOn\r\n";

// The rig file is written after SetRadio has already named it. The tests start the rig only after
// construction.
struct TEndBench : TBench {
  explicit TEndBench(uint32_t timeoutMs = 500, uint32_t pollMs = 100)
      : TBench(QStringLiteral("EndRig"), TKind::Kenwood, timeoutMs, pollMs) {
    EnsureFolder(data.File(QStringLiteral("Rigs")));
    WriteWholeFile(data.File(QStringLiteral("Rigs/EndRig.ini")), kEndRig);
  }
};

// Uses the debug file to watch each examination of a reply that arrives in pieces.
TEST(CatEngine, ReplyWithEndByteIsExaminedAfterEachPieceAndAcceptedAtTheEnd) {
  TEndBench b;
  ASSERT_TRUE(b.rig.StartDebug(QStringLiteral("debug_rig1.txt")));
  b.radio->SetChunks(3, 20);
  ASSERT_TRUE(b.StartOnline());
  b.rig.Stop();
  const QStringList lines = QString::fromLocal8Bit(ReadWholeFile(b.data.File(QStringLiteral("debug_rig1.txt")))).split(QLatin1Char('\n'));
  QStringList events;
  for (const QString& l : lines)
    if (l.contains(QStringLiteral("Status 0 command"))) events << l.mid(11);
  ASSERT_GE(events.size(), 4);
  // Three pieces: examined three times, valid after the third.
  EXPECT_EQ(events.mid(0, 4), (QStringList{QStringLiteral("Try validate Status 0 command"), QStringLiteral("Try validate Status 0 command"),
                                           QStringLiteral("Try validate Status 0 command"),
                                           QStringLiteral("Validate Status 0 command: True!")}));
  EXPECT_EQ(b.rig.FreqA(), 14195000u);
}

// The 3 s time-out is the limit any wait for a reply could take. Three cycles well under that show
// that a wrong but complete reply ends its wait at once.
TEST(CatEngine, CompleteInvalidReplyIsDiscardedWithoutWaitingOrGoingOffline) {
  TEndBench b(3000);
  ASSERT_TRUE(b.StartOnline());
  // The reply has the right length and end byte but the wrong prefix.
  b.radio->Script("FA;", "FX00000000000;");
  const auto t = Clock::now();
  ASSERT_TRUE(b.Cycles(3));
  EXPECT_LT(MsSince(t), 2500) << "a complete reply ends the wait; only a time-out would take 3 s";
  EXPECT_TRUE(b.rig.Online());
  EXPECT_EQ(b.rig.FreqA(), 14195000u);
}

TEST(CatEngine, OverlongReplyIsDroppedAndTheBufferStaysAtItsSize) {
  TEndBench b(400);
  ASSERT_TRUE(b.rig.StartDebug(QStringLiteral("debug_rig1.txt")));
  // 3000 bytes without an end byte overflow the 1024-byte reply buffer.
  b.radio->Script("FA;", QByteArray(3000, 'F'));
  ASSERT_TRUE(b.rig.Start());
  ASSERT_TRUE(b.Cycles(3));
  EXPECT_TRUE(b.rig.Online()) << "the other commands still answer";
  // VFO A is never read, so it keeps its initial 0.
  EXPECT_EQ(b.rig.FreqA(), 0u);
  b.rig.Stop();
  const QByteArray log = ReadWholeFile(b.data.File(QStringLiteral("debug_rig1.txt")));
  EXPECT_TRUE(log.contains("Reply longer than 1024 bytes dropped"));
  // Each line is the 11-character time prefix plus two hex digits per byte of at most 1024 bytes.
  for (const QByteArray& line : log.split('\n')) EXPECT_LE(line.size(), 11 + 2 * 1024);
}

TEST(CatEngine, StatusShowsThePreviousCompleteCycle) {
  // A 600 ms poll interval keeps the first two cycles far enough apart to check each one.
  TEndBench b(1500, 600);
  TFakeRadio::TState s;
  s.split = true;
  b.radio->SetState(s);
  ASSERT_TRUE(b.rig.Start());
  // Waits for the first cycle as an absolute count, since the rig was just started.
  ASSERT_TRUE(b.rig.WaitForCycles(1, 5000));
  EXPECT_TRUE(b.rig.Online());
  EXPECT_EQ(b.rig.Status(), 0u) << "one cycle gathers, the next publishes";
  ASSERT_TRUE(b.rig.WaitForCycles(2, 5000));
  // STATUS1 has no flag: it contributes pmUnknown.
  EXPECT_EQ(b.rig.Status(), uint32_t(pmUnknown | pmVfoAA | pmSplitOn));
  // A file with a receive command but no transmit command sends receive for "transmit".
  ASSERT_TRUE(b.rig.SetTx(true));
  // With no transmit command in the file, the receive command is what reaches the radio.
  EXPECT_TRUE(b.RadioReceived("RX;"));
}

// ---------------------------------------------------------------------------------------
// Set hand-shake and change notification

TEST(CatEngine, SendSetReturnsAfterReadBackWithoutRunningTheEventLoop) {
  TBench b(QStringLiteral("TS-2000"), TKind::Kenwood, 1000, 300);
  ASSERT_TRUE(b.StartOnline());
  int changes = 0;
  b.rig.OnParamsChange = [&](TRig*, int) { ++changes; };
  // Runs the event loop for 120 ms so the pending change notice from start-up is delivered. The
  // counter is then reset.
  ProcessUntil([] { return false; }, 120);  // the change timer takes in the current state
  changes = 0;
  bool reentered = false;
  // The zero-delay timer is queued before the set. If the set ran the event loop, the timer would
  // fire inside it.
  QTimer::singleShot(0, [&] { reentered = true; });
  ASSERT_TRUE(b.rig.SetFreqA(10136000));
  EXPECT_FALSE(reentered) << "no event may be delivered inside a set";
  EXPECT_EQ(b.rig.FreqA(), 10136000u);
  // Exactly one change notice is raised, on the caller's thread, before SetFreqA returns.
  EXPECT_EQ(changes, 1) << "the change event is raised before the set returns";
  EXPECT_EQ(b.rig.SetState(), 3);
  EXPECT_TRUE(ProcessUntil([&] { return reentered; }));
}

// Once the radio goes silent, the cycle in progress holds the port until its 400 ms time-out. A
// set that cannot get out in that time is withdrawn and reported as failed.
TEST(CatEngine, SetThatCannotBeSentInTimeIsWithdrawn) {
  TBench b(QStringLiteral("TS-2000"), TKind::Kenwood, 400);
  ASSERT_TRUE(b.StartOnline());
  b.radio->SetSilent(true);
  std::this_thread::sleep_for(milliseconds(150));  // a cycle is now waiting for a reply
  ASSERT_TRUE(b.rig.Online());
  b.radio->ClearReceived();
  EXPECT_FALSE(b.rig.SetFreqA(7000000));
  EXPECT_EQ(b.rig.SetState(), 3);
  b.radio->SetSilent(false);
  ASSERT_TRUE(ProcessUntil([&] { return b.rig.Online(); }));
  // Two more cycles give a late send every chance to show up before the check.
  ASSERT_TRUE(b.Cycles(2));
  EXPECT_FALSE(b.RadioReceived("FA00007000000;")) << "a withdrawn command must never be sent late";
  // The fake's VFO A keeps its default, so nothing reached it.
  EXPECT_EQ(b.radio->State().freqA, 14195000u);
}

TEST(CatEngine, ChangeOnTheRadioRaisesOnParamsChangeOnTheOwnerThread) {
  TBench b(QStringLiteral("TS-2000"), TKind::Kenwood, 500, 200);
  // Cleared until start-up has settled, so only the change caused below is recorded.
  b.rig.OnParamsChange = nullptr;
  ASSERT_TRUE(b.StartOnline());
  ProcessUntil([] { return false; }, 120);
  QThread* thread = nullptr;
  int rigNumber = 0;
  uint32_t seen = 0;
  b.rig.OnParamsChange = [&](TRig* sender, int n) {
    thread = QThread::currentThread();
    rigNumber = n;
    seen = sender->Freq();
  };
  TFakeRadio::TState s = b.radio->State();
  s.freqA = 28074000;
  b.radio->SetState(s);
  ASSERT_TRUE(ProcessUntil([&] { return seen == 28074000u; }));
  // The notice is raised on the application's main thread, not on the worker's.
  EXPECT_EQ(thread, QCoreApplication::instance()->thread());
  // 1 is the rig number the bench passes to TRig.
  EXPECT_EQ(rigNumber, 1);
}

// ---------------------------------------------------------------------------------------
// Start, stop, failures

TEST(CatEngine, StartAndStopRepeatWithoutLeakingAndStopIsPrompt) {
  // The 5 s time-out is far longer than any Stop below may take.
  TBench b(QStringLiteral("TS-2000"), TKind::Kenwood, 5000);
  const int threads = ThreadCount();
  for (int i = 0; i < 15; ++i) {
    ASSERT_TRUE(b.rig.Start());
    // Sleeps of 0, 10 and 20 ms in turn let Stop land at different points of start-up.
    std::this_thread::sleep_for(milliseconds(i % 3 * 10));
    const auto t = Clock::now();
    b.rig.Stop();
    EXPECT_LT(MsSince(t), 300) << i;
  }
  // Thread count is back where it began, so every worker thread has ended.
  EXPECT_EQ(ThreadCount(), threads);
  // A radio that never answers: Stop does not wait out the 5 s reply limit.
  b.radio->SetSilent(true);
  ASSERT_TRUE(b.rig.Start());
  std::this_thread::sleep_for(milliseconds(250));
  const auto t = Clock::now();
  b.rig.Stop();
  EXPECT_LT(MsSince(t), 300);
  EXPECT_FALSE(b.rig.Online());
  EXPECT_FALSE(b.rig.Active());
}

TEST(CatEngine, StartFailures) {
  TBench b(QStringLiteral("TS-2000"), TKind::Kenwood);
  // Collects the messages the rig raises. Only the port that cannot be opened is expected to raise
  // one.
  TMessageRecorder messages;
  b.rig.Port().SetPort(b.data.File(QStringLiteral("no-such-port")));
  EXPECT_FALSE(b.rig.Start());
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].text, QStringLiteral("CAT: Error open COM port: ") + b.data.File(QStringLiteral("no-such-port")));
  EXPECT_EQ(messages.Messages()[0].caption, QStringLiteral("Error"));

  b.rig.Port().SetPort(b.radio->Port());
  // "None" fails before the port is opened.
  b.rig.SetRadio(QStringLiteral("None"));
  EXPECT_FALSE(b.rig.Start());
  EXPECT_FALSE(b.rig.Port().Connected());
  // An unknown rig file fails after the port is opened, and raises no message of its own.
  b.rig.SetRadio(QStringLiteral("NoSuchRig"));
  EXPECT_FALSE(b.rig.Start());
  EXPECT_TRUE(b.rig.Port().Connected()) << "the port stays open until Stop";
  EXPECT_FALSE(b.rig.Active());
  EXPECT_EQ(messages.Messages().size(), 1u);
  b.rig.Stop();
  EXPECT_FALSE(b.rig.Port().Connected());
}

// ---------------------------------------------------------------------------------------
// Raw commands and the debug file

TEST(CatEngine, SendCustomSendsAllPiecesOrNothingAndLogsThem) {
  TBench b(QStringLiteral("TS-2000"), TKind::Kenwood);
  ASSERT_TRUE(b.rig.StartDebug(QStringLiteral("debug_rig1.txt")));
  ASSERT_TRUE(b.StartOnline());
  b.radio->ClearReceived();
  QString error;
  EXPECT_FALSE(b.rig.SendCustom(QStringLiteral("(MD3;)|4D44373Z"), QStringLiteral("|"), &error));
  // The error names the piece that failed, and nothing at all is sent.
  EXPECT_TRUE(error.contains(QStringLiteral("4D44373Z")));
  QList<QByteArray> sent;
  ASSERT_TRUE(b.rig.SendCustom(QStringLiteral("(MD3;)||4D44373B"), QStringLiteral("|"), &error, &sent));
  // The empty piece between "||" is skipped, so only two pieces go out.
  EXPECT_EQ(sent, (QList<QByteArray>{"MD3;", "MD7;"}));
  ASSERT_TRUE(ProcessUntil([&] { return b.radio->State().mode == TFakeRadio::kCWR; }));
  const QList<QByteArray> received = b.radio->Received();
  EXPECT_TRUE(received.contains("MD3;"));
  EXPECT_FALSE(received.contains("4D44373Z"));
  b.rig.Stop();

  const QStringList lines =
      QString::fromLocal8Bit(ReadWholeFile(b.data.File(QStringLiteral("debug_rig1.txt")))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // The header and each event block are framed by lines of 58 stars.
  const QString stars(58, QLatin1Char('*'));
  ASSERT_GE(lines.size(), 7);
  EXPECT_EQ(lines[0], stars);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^Debug started at \\S.*  \\d\\d:\\d\\d:\\d\\d Debug version = 1$")).match(lines[1]).hasMatch())
      << lines[1].toStdString();
  EXPECT_EQ(lines[2], stars);
  // Events: stars, "<time>   <text>", "<time>   <reply hex>", stars.
  const QRegularExpression text(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d   (.*)$"));
  // The first accepted status reply is framed by stars. It is followed by its reply as upper-case
  // hex, then stars again.
  const int first = static_cast<int>(lines.indexOf(QRegularExpression(QStringLiteral(".*Validate Status 0 command: True!"))));
  ASSERT_GT(first, 3);
  EXPECT_EQ(lines[first - 1], stars);
  const QString replyHex = text.match(lines[first + 1]).captured(1);
  EXPECT_TRUE(QByteArray::fromHex(replyHex.toLatin1()).startsWith("IF00014195000")) << replyHex.toStdString();
  EXPECT_EQ(replyHex, replyHex.toUpper());
  EXPECT_EQ(lines[first + 2], stars);
  EXPECT_TRUE(lines.filter(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d   PM_FREQ = 14195000$"))).size() > 0);
  EXPECT_TRUE(lines.filter(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d   Get status = \\$[0-9A-F]{8}$"))).size() > 0);
  // The text piece is logged once as a string.
  EXPECT_TRUE(lines.filter(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d: WriteStr = MD3;$"))).size() == 1);
  const int write = static_cast<int>(lines.indexOf(QRegularExpression(QStringLiteral("\\d\\d:\\d\\d:\\d\\d: Write = "))));
  ASSERT_GT(write, 0);
  // The hex piece is logged as a dump. Four bytes fill 12 of the 24 hex columns, so 12 spaces pad
  // the rest before the character column.
  EXPECT_EQ(lines.value(write + 1), QStringLiteral("0000: 4D 44 37 3B ") + QString(12, QLatin1Char(' ')) + QStringLiteral("    MD7;"));
}

// ---------------------------------------------------------------------------------------
// Two radios and their settings files

TEST(CatEngine, TvCatLoadsBothSettingsFilesAndRoutesChangesByRigNumber) {
  TTestDataFolder data;
  TKenwoodFakeRadio radio;
  WriteWholeFile(data.File(QStringLiteral("Rig2.ini")),
                 ("[RIGSetup]\r\nRadio=TS-590\r\nCOMPort=" + radio.Port().toUtf8() + "\r\nPollInterval=100\r\nTimeout=500\r\n"));
  std::vector<int> numbers;
  TTvCat cat([&](TRig* sender, int n) {
    // Each notice must come from the rig whose number it carries.
    EXPECT_EQ(sender->RigNumber(), n);
    numbers.push_back(n);
  });
  EXPECT_EQ(cat.Rig1().Radio(), QStringLiteral("None"));
  EXPECT_EQ(cat.Rig1().Port().Port(), QStringLiteral("COM1"));
  EXPECT_EQ(cat.Rig1().PollInterval(), 500u);
  EXPECT_EQ(cat.Rig1().Timeout(), 4000u);
  EXPECT_EQ(cat.Rig2().Timeout(), 500u);
  cat.StartAll();
  // Rig 1 still has radio "None", so StartAll leaves it stopped.
  EXPECT_FALSE(cat.Rig1().Active());
  ASSERT_TRUE(cat.Rig2().Active());
  ASSERT_TRUE(ProcessUntil([&] { return cat.Rig2().Freq() == 14195000u && !numbers.empty(); }));
  // Only rig 2 runs, so every notice carries the number 2.
  for (int n : numbers) EXPECT_EQ(n, 2);
  cat.StopAll();

  cat.Rig1().SetRadio(QStringLiteral("K3"));
  cat.Rig1().Port().SetBaudRate(9);
  // The saved file holds every key, including those left at their defaults.
  cat.Rig1().SaveSettings();
  const QString saved = QString::fromUtf8(ReadWholeFile(data.File(QStringLiteral("Rig1.ini"))));
  for (const char* key : {"Radio=K3", "COMPort=COM1", "BaudRate=9", "ByteSize=3", "Parity=0", "StopBits=0", "DTRControl=0",
                          "RTSControl=0", "PollInterval=500", "Timeout=4000"})
    EXPECT_TRUE(saved.contains(QString::fromLatin1(key))) << key;
}

// A 200 ms interval over 1.1 s allows 3 to 6 cycles. At 100, cycles run back to back, so there are
// more than twice as many.
TEST(CatEngine, PollIntervalPacesCyclesAndOneHundredMeansContinuous) {
  TBench paced(QStringLiteral("TS-2000"), TKind::Kenwood, 500, 200);
  ASSERT_TRUE(paced.rig.Start());
  std::this_thread::sleep_for(milliseconds(1100));
  const uint64_t pacedCycles = paced.rig.Cycles();
  paced.rig.Stop();
  EXPECT_GE(pacedCycles, 3u);
  EXPECT_LE(pacedCycles, 6u);

  TBench continuous(QStringLiteral("TS-2000"), TKind::Kenwood, 500, 100);
  ASSERT_TRUE(continuous.rig.Start());
  std::this_thread::sleep_for(milliseconds(1100));
  const uint64_t continuousCycles = continuous.rig.Cycles();
  continuous.rig.Stop();
  EXPECT_GT(continuousCycles, 2 * pacedCycles);
}

}  // namespace
