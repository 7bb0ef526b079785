// The TS-2000 rig file against an independent emulation: hamlib's rigctlcom with its dummy
// radio behind a socat pseudo-terminal pair. Only the FA and FB commands of that emulation
// are dependable, so only they are checked. Skipped when the programs are not installed.
#include "common/DataFolder.h"
#include "radio/ComPort.h"
#include "radio/RigCommands.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Kills a process still running when the scope ends and waits up to 2 s, so that an assertion
// failure leaves neither socat nor rigctlcom behind.
struct TProcess {
  QProcess p;
  ~TProcess() {
    if (p.state() != QProcess::NotRunning) {
      p.kill();
      p.waitForFinished(2000);
    }
  }
};

// Writes the command, then reads up to replyLength bytes, keeping only what arrives before the
// read timeout.
QByteArray Exchange(TComPort& port, const QByteArray& command, int replyLength) {
  port.WriteStr(command);
  if (replyLength <= 0) return {};
  QByteArray reply(replyLength, '\0');
  reply.truncate(port.Read(reply.data(), replyLength));
  return reply;
}

TEST(HamlibEmulator, Ts2000FileReadsAndSetsBothVfos) {
  const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
  const QString rigctlcom = QStandardPaths::findExecutable(QStringLiteral("rigctlcom"));
  if (socat.isEmpty() || rigctlcom.isEmpty()) GTEST_SKIP() << "socat or rigctlcom (libhamlib-utils) not installed";

  QTemporaryDir dir;
  const QString emulatorSide = dir.filePath(QStringLiteral("emulator"));
  const QString ourSide = dir.filePath(QStringLiteral("tovak"));
  TProcess pair;
  // socat links two raw, echo-free ptys to paths in the temporary directory: the emulator uses one
  // and the port the other.
  pair.p.start(socat, {QStringLiteral("pty,raw,echo=0,link=") + emulatorSide, QStringLiteral("pty,raw,echo=0,link=") + ourSide});
  ASSERT_TRUE(pair.p.waitForStarted(3000));
  // Waits up to 100 × 20 ms for both links to appear.
  for (int i = 0; i < 100 && !(QFileInfo::exists(emulatorSide) && QFileInfo::exists(ourSide)); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(QFileInfo::exists(ourSide));

  TProcess emulator;
  // The 9600 here matches baud index 6 set on the port below.
  emulator.p.start(rigctlcom, {QStringLiteral("-m"), QStringLiteral("1"), QStringLiteral("-R"), emulatorSide,
                               QStringLiteral("-S"), QStringLiteral("9600")});
  ASSERT_TRUE(emulator.p.waitForStarted(3000));

  TRigFile rig;
  ASSERT_TRUE(ReadRigIniFile(ProgramPath(QStringLiteral("Rigs/TS-2000.ini")), &rig));
  const TStatusCommand* fa = nullptr;
  const TStatusCommand* fb = nullptr;
  // The FA and FB status commands are found by their exact command text.
  for (const auto& st : rig.Commands.Status) {
    if (st.Command == "FA;") fa = &st;
    if (st.Command == "FB;") fb = &st;
  }
  ASSERT_TRUE(fa && fb);

  TComPort port;
  port.SetPort(ourSide);
  port.SetBaudRate(6);
  port.SetReadTimeout(1000);
  ASSERT_TRUE(port.Open(false));

  // The emulator needs a moment to open its side; poll until it answers.
  QByteArray reply;
  for (int i = 0; i < 20 && !fa->Validate.Matches(reply); ++i) reply = Exchange(port, fa->Command, fa->ReplyLength);
  ASSERT_TRUE(fa->Validate.Matches(reply)) << reply.toStdString();
  EXPECT_NE(DecodeRigValue(fa->Values[0], reply).Param, uint32_t(pmUnknown));

  const struct {
    uint32_t param;
    const TStatusCommand* status;
    int64_t hz;
  } steps[] = {{pmFreqA, fa, 14074000}, {pmFreqB, fb, 7050000}, {pmFreqA, fa, 3573000}};
  for (const auto& s : steps) {
    port.WriteStr(BuildSetCommand(rig.Commands.SetCommand(s.param), s.hz));
    TDecodedValue d;
    // Re-polls up to 20 times until the decoded value equals the frequency just set. d starts
    // default, so the first poll always runs.
    for (int i = 0; i < 20 && d.Value != s.hz; ++i) {
      reply = Exchange(port, s.status->Command, s.status->ReplyLength);
      ASSERT_TRUE(s.status->Validate.Matches(reply)) << reply.toStdString();
      d = DecodeRigValue(s.status->Values[0], reply);
    }
    // FA must decode as pmFreqA and FB as pmFreqB, carrying the frequency set in that step.
    EXPECT_EQ(d, (TDecodedValue{s.status == fa ? uint32_t(pmFreqA) : uint32_t(pmFreqB), static_cast<int32_t>(s.hz)}));
  }
}

}  // namespace
