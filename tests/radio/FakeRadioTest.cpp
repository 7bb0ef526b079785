// The shipped rig files against the fake radios, through the serial port: every status
// command is answered, validated and decoded the way the CAT engine will do it, and set
// commands change the radio.
#include "common/DataFolder.h"
#include "radio/ComPort.h"
#include "radio/RigCommands.h"
#include "support/FakeRadio.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>
#include <thread>

namespace {

// The result of one poll: decoded values keyed by parameter, the OR of all matched flag bits, and
// the number of replies that passed validation.
struct TPolled {
  QHash<uint32_t, int32_t> values;
  uint32_t flags = 0;
  int valid = 0;
};

// Sends a command and reads its reply of `replyLength` bytes (all that arrives when 0).
QByteArray Exchange(TComPort& port, const QByteArray& command, int replyLength) {
  // The reply is cut to what arrived before the read timeout, so a short or silent answer gives a
  // shorter or empty array.
  port.WriteStr(command);
  if (replyLength <= 0) return {};
  QByteArray reply(replyLength, '\0');
  reply.truncate(port.Read(reply.data(), replyLength));
  return reply;
}

// Sends each status command in rig-file order. A reply that fails validation fails the test and is
// not decoded. A parameter decoded twice keeps the later value.
TPolled PollAll(TComPort& port, const TRigFile& rig) {
  TPolled out;
  for (const TStatusCommand& st : rig.Commands.Status) {
    const QByteArray reply = Exchange(port, st.Command, st.ReplyLength);
    EXPECT_TRUE(st.Validate.Matches(reply)) << st.Section.toStdString() << " " << reply.toHex().toStdString();
    if (!st.Validate.Matches(reply)) continue;
    ++out.valid;
    for (const TRigValue& v : st.Values) {
      const TDecodedValue d = DecodeRigValue(v, reply);
      EXPECT_NE(d.Param, uint32_t(pmUnknown)) << st.Section.toStdString();
      out.values.insert(d.Param, d.Value);
    }
    for (const TFlag& f : st.Flags)
      if (f.Pattern.Matches(reply)) out.flags |= f.Param;
  }
  return out;
}

// Looks up the set command for param, encodes value into it, sends it, and checks the reply
// against the command's validation pattern.
void Set(TComPort& port, const TRigFile& rig, uint32_t param, int64_t value = 0) {
  const TSetCommand& cmd = rig.Commands.SetCommand(param);
  ASSERT_TRUE(cmd.Exists) << RigParamName(param).toStdString();
  const QByteArray reply = Exchange(port, BuildSetCommand(cmd, value), cmd.ReplyLength);
  EXPECT_TRUE(cmd.Validate.Matches(reply)) << RigParamName(param).toStdString() << " " << reply.toHex().toStdString();
}

template <typename F>
bool Eventually(F done) {
  for (int i = 0; i < 200 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return done();
}

struct TRigCase {
  const char* file;
  std::function<std::unique_ptr<TFakeRadio>()> make;
  uint32_t freqSet;  // the parameter that tunes the receiving VFO
};

// Lets gtest show a parameter by its rig file name.
void PrintTo(const TRigCase& c, std::ostream* os) { *os << c.file; }

class ShippedRig : public ::testing::TestWithParam<TRigCase> {};

TEST_P(ShippedRig, PollsAndSetsTheFakeRadio) {
  const TRigCase& c = GetParam();
  TRigFile rig;
  QString error;
  ASSERT_TRUE(ReadRigIniFile(ProgramPath(QStringLiteral("Rigs/")) + QLatin1String(c.file), &rig, &error))
      << error.toStdString();
  auto radio = c.make();
  TFakeRadio::TState s;
  s.freqA = 14195000;
  s.freqB = 14200000;
  s.mode = TFakeRadio::kCW;
  s.split = true;
  radio->SetState(s);
  radio->SetChunks(3, 5);  // replies trickle in, as from a real radio

  TComPort port;
  port.SetPort(radio->Port());
  port.SetReadTimeout(1000);
  ASSERT_TRUE(port.Open(false));
  // Init commands go out before polling; their replies are read but not checked.
  for (const TInitCommand& init : rig.Commands.Init) Exchange(port, init.Command, init.ReplyLength);

  TPolled p = PollAll(port, rig);
  EXPECT_EQ(p.valid, static_cast<int>(rig.Commands.Status.size()));
  // A rig file reports the frequency as either pmFreq or pmFreqA. The value is read from pmFreq,
  // falling back to pmFreqA.
  EXPECT_EQ(p.values.value(pmFreq, p.values.value(pmFreqA)), 14195000);
  // pmFreqB is checked only when the rig file can read it.
  if (rig.ReadableParams & pmFreqB) {
    EXPECT_EQ(p.values.value(pmFreqB), 14200000);
  }
  EXPECT_TRUE(p.flags & pmCW_U) << RigParamMaskNames(p.flags).toStdString();
  EXPECT_TRUE(p.flags & pmSplitOn) << RigParamMaskNames(p.flags).toStdString();
  EXPECT_TRUE(p.flags & pmRx);
  EXPECT_FALSE(p.flags & (pmSSB_U | pmTx | pmSplitOff));

  // The radio's state is checked with Eventually rather than read once, and then a second poll
  // must decode the new values.
  Set(port, rig, c.freqSet, 7074000);
  Set(port, rig, pmSSB_U);
  Set(port, rig, pmSplitOff);
  EXPECT_TRUE(Eventually([&] { return radio->State().freqA == 7074000u; })) << radio->State().freqA;
  EXPECT_TRUE(Eventually([&] { return radio->State().mode == TFakeRadio::kUSB && !radio->State().split; }));

  p = PollAll(port, rig);
  EXPECT_EQ(p.values.value(pmFreq, p.values.value(pmFreqA)), 7074000);
  EXPECT_TRUE(p.flags & pmSSB_U);
  EXPECT_TRUE(p.flags & pmSplitOff);
  EXPECT_FALSE(p.flags & (pmCW_U | pmSplitOn));
}

INSTANTIATE_TEST_SUITE_P(
    Rigs, ShippedRig,
    ::testing::Values(TRigCase{"TS-2000.ini", [] { return std::make_unique<TKenwoodFakeRadio>(); }, pmFreqA},
                      TRigCase{"TS-590.ini", [] { return std::make_unique<TKenwoodFakeRadio>(); }, pmFreqA},
                      TRigCase{"K3.ini", [] { return std::make_unique<TKenwoodFakeRadio>(); }, pmFreqA},
                      TRigCase{"IC-7300.ini", [] { return std::make_unique<TIcomFakeRadio>(); }, pmFreq}),
    [](const auto& info) {
      // The test name is the file name up to the first dot with dashes removed, so TS-2000.ini
      // becomes TS2000.
      std::string name = info.param.file;
      name = name.substr(0, name.find('.'));
      std::erase(name, '-');
      return name;
    });

// With echo on, the reply carries the 6-byte command followed by the 11-byte answer, 17 bytes in
// all.
TEST(FakeRadio, IcomEchoesEveryFrameAndScriptsOverride) {
  TIcomFakeRadio radio;
  TComPort port;
  port.SetPort(radio.Port());
  port.SetReadTimeout(300);
  ASSERT_TRUE(port.Open(false));
  const QByteArray cmd = QByteArray::fromHex("FEFE94E003FD");
  EXPECT_EQ(Exchange(port, cmd, 17).toHex().toUpper(), QByteArray("FEFE94E003FDFEFEE094030050191400FD"));

  // A frame for another address is echoed by the bus and not answered.
  const QByteArray other = QByteArray::fromHex("FEFE70E003FD");
  // Only the echo comes back: 17 bytes are asked for, and 6 arrive before the 300 ms timeout.
  EXPECT_EQ(Exchange(port, other, 17), other);

  radio.SetEcho(false);
  // The scripted reply replaces the normal answer, and with echo off only its 6 bytes come back.
  radio.Script(cmd, QByteArray::fromHex("FEFEE094FAFD"));
  EXPECT_EQ(Exchange(port, cmd, 6).toHex().toUpper(), QByteArray("FEFEE094FAFD"));
  // Both frames sent with cmd are counted; the one for the other address is not.
  EXPECT_EQ(radio.Received().size(), 2);  // frames addressed to it
}

TEST(FakeRadio, KenwoodSilenceAndUnknownCommands) {
  TKenwoodFakeRadio radio;
  TComPort port;
  port.SetPort(radio.Port());
  port.SetReadTimeout(200);
  ASSERT_TRUE(port.Open(false));
  EXPECT_EQ(Exchange(port, "ZZ;", 2), QByteArray("?;"));
  EXPECT_EQ(Exchange(port, "ID;", 6), QByteArray("ID019;"));
  // A silent radio answers nothing, so Exchange returns empty after the 200 ms timeout. Received
  // still logs all three commands.
  radio.SetSilent(true);
  EXPECT_TRUE(Exchange(port, "FA;", 14).isEmpty());
  EXPECT_EQ(radio.Received(), (QList<QByteArray>{"ZZ;", "ID;", "FA;"}));
}

}  // namespace
